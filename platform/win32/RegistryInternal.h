// What the registry store offers its tests beyond the registry calls: where a root's file lies
// and forgetting what was loaded, so the next call reads the files afresh.
#pragma once
#include <cstdint>
#include <string>

#include "platform/win32/Registry.h"

namespace platform_test {
// The store file of a predefined root under the current XDG_CONFIG_HOME (or ~/.config).
std::string RegistryStorePath(HKEY root);
// Drops every loaded root; open handles stay usable and see the reloaded content.
void DropRegistryCache();
// The text a rewrite of the root's store would write now, in *text (the root loaded first if
// need be).
void RegistryStoreText(HKEY root, std::string* text);
// How many store files have been written since the start.
uint64_t RegistryStoreWrites();
}  // namespace platform_test
