// The sample sounds: short generated beeps for a few sound-effect slots and the title tune that
// the demo turns into the title music, all 16-bit PCM WAVE files of our own.
#pragma once
#include <string>

namespace sampledata {

struct SampleSound {
    int slot;          // the sound-effect slot the file belongs to
    const char* name;  // its file name in the "Sound" folder, as the sound table has it
};

// The slots that get a sound, with their names.
extern const SampleSound kSampleSounds[];
extern const int kSampleSoundCount;

// The title music's file in the "BGM" folder and the WAVE file it is encoded from.
constexpr const char* kTitleMusicFile = "00.mp3";
constexpr const char* kTitleTuneSource = "00.wav";
constexpr unsigned kSampleSoundRate = 22050;

// Writes the sounds below root/Sound and the tune source below root/BGM; false on a failed write.
bool WriteSampleSounds(const std::string& root);

}  // namespace sampledata
