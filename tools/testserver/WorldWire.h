// The pieces of the world's messages that its parts share (World.cpp, Together.cpp): in-game
// messages and their blocks, the little-endian writers, names, chat lines, item slots and the
// record's words. Inside the test server only.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tools/testserver/World.h"

namespace testserver::worldwire {

// The party list's ten rows of 36 bytes after its 4-byte head; the guild record's 30 rows of 20
// bytes after its 8.
constexpr size_t kPartyRows = 10, kPartyRowBytes = 36;
constexpr size_t kGuildRows = 30, kGuildRowBytes = 20;

// An in-game message: its code and payload.
Bytes InGame(uint32_t code, const Bytes& payload = {});
// A top-level message 51 carrying in-game messages back to back.
Outgoing Block(const std::vector<Bytes>& messages, const std::string& note);
void Put16(uint8_t* at, uint16_t v);
void Put32(uint8_t* at, uint32_t v);
// A name in a 16-byte field: at most 15 bytes and a terminator.
void PutName(uint8_t* at, const std::string& name);
// A ground coordinate as the wire has it, clamped to 0..65535.
uint16_t Coord(float v);
// 220: a chat line of a kind from an actor.
Bytes ChatMessage(int kind, uint16_t id, const std::string& name, const std::string& text);
Bytes U32Message(uint32_t code, uint32_t value);
// 213: an NPC standing at a point, facing (radians x 100), drawn with a model.
Bytes NpcAppearMessage(uint16_t id, const std::string& name, float x, float y, uint16_t facing, uint16_t model);

// The sample catalogue's item of that number with a count (an empty slot for a number it lacks),
// its name ("item" for one it lacks), and whether it lies in stacks.
ItemSlot CatalogueItem(int id, uint16_t count);
const char* ItemName(uint16_t id);
bool Stacks(const ItemSlot& s);
// The 8 bytes of an item slot.
void PutItem(Bytes& out, const ItemSlot& s);
// 265 and 266: n entries of {slot, two bytes, the item}, n and the more-to-follow flag as given.
Bytes SlotListMessage(uint32_t code, const std::vector<std::pair<uint16_t, ItemSlot>>& entries, uint16_t n, uint16_t more);
Bytes SlotListMessage(uint32_t code, const std::vector<std::pair<uint16_t, ItemSlot>>& entries);

// Numbers as the record's blank-separated words.
std::string Words(std::initializer_list<long long> values);
// A refused request: a grey line tells the player why; the record names the reason.
Outgoing Refusal(const std::string& what, const std::string& reason, const std::string& line);

}  // namespace testserver::worldwire
