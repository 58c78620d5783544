// The per-character settings: the whisper names, the shortcut slots and the skill levels of the
// selected character, under "Software\Orba\Brightmeadow\<server>\<character>".
#pragma once
#include <cstddef>

void LoadCharacterSettings();
void SaveCharacterSettings();
void DeleteCharacterSettings();

// The per-character key path "Software\Orba\Brightmeadow\<server>\<character>" (reader form)
// or the subkey "Orba\Brightmeadow\<server>\<character>" (writer form) for the selected server
// and character; both names are escaped so that they stay one key level each.
void BuildCharacterKeyPath(char* out, size_t size, bool readerForm);
