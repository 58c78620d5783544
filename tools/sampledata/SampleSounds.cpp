// Writes the sample sounds: generated 16-bit mono beeps for a few sound-effect slots and the
// title tune, each a RIFF WAVE file with a 16-byte "fmt " chunk.
#include "tools/sampledata/SampleSounds.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include "tools/datawriters/DataWriters.h"

namespace sampledata {

// Each entry pairs a sound-effect slot with its file name; slot 70 has no case of its own in
// SoundOfSlot, so it gets the default three-note chime.
const SampleSound kSampleSounds[] = {
    {0, "System01.wav"},  // the interface click
    {1, "System02.wav"}, {2, "System03.wav"}, {3, "System04.wav"}, {4, "System05.wav"},
    {10, "Hit01.wav"},    {21, "Swd01.wav"},  {70, "Event01.wav"},
};
const int kSampleSoundCount = static_cast<int>(std::size(kSampleSounds));

namespace {

constexpr double kPi = 3.14159265358979;

// One tone: a frequency sliding from startHz to endHz, with a short attack and a linear fade.
struct Tone {
    double startHz;
    double endHz;
    int ms;
    double level;     // 0 to 1
    double overtone;  // share of the second harmonic
};

void AddTone(std::vector<double>& out, const Tone& tone) {
    // kSampleSoundRate is unsigned, so this is unsigned integer arithmetic: a 25 ms tone gives
    // 22050 * 25 / 1000 = 551 frames.
    const int frames = static_cast<int>(kSampleSoundRate * tone.ms / 1000);
    // 22050 / 400 = 55 frames.
    const int attack = static_cast<int>(kSampleSoundRate / 400);  // 2.5 ms
    double phase = 0.0;
    for (int i = 0; i < frames; ++i) {
        // t runs from 0 toward 1 across the tone and drives both the frequency slide and the fade.
        double t = static_cast<double>(i) / frames;
        double hz = tone.startHz + (tone.endHz - tone.startHz) * t;
        // Accumulating the phase step by step keeps the wave continuous while the frequency
        // slides; sin(2 pi f t) with a changing f would jump.
        phase += 2.0 * kPi * hz / kSampleSoundRate;
        // The envelope ramps up linearly over the attack frames, then follows 1 - t down to near
        // zero at the tone's end.
        double envelope = i < attack ? static_cast<double>(i) / attack : 1.0 - t;
        double v = std::sin(phase) + tone.overtone * std::sin(2.0 * phase);
        // The two sines can add up to 1 + overtone, so dividing by that keeps each sample within
        // plus or minus level.
        out.push_back(tone.level * envelope * v / (1.0 + tone.overtone));
    }
}

std::string WaveFile16(const std::vector<double>& samples) {
    std::string data;
    for (double v : samples) {
        // Clamping before scaling keeps the int16_t cast in range; 32000 leaves headroom below
        // 32767.
        if (v > 1.0) v = 1.0;
        if (v < -1.0) v = -1.0;
        int16_t s = static_cast<int16_t>(std::lround(v * 32000.0));
        // Low byte first, as WAVE stores its samples.
        data += static_cast<char>(s & 0xFF);
        data += static_cast<char>((s >> 8) & 0xFF);
    }
    auto put16 = [](std::string& out, uint32_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    };
    auto put32 = [&](std::string& out, uint32_t v) {
        put16(out, v & 0xFFFF);
        put16(out, v >> 16);
    };
    std::string file = "RIFF";
    // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk header (8) and
    // body (16), the data chunk header (8) and the samples.
    put32(file, static_cast<uint32_t>(4 + 8 + 16 + 8 + data.size()));
    file += "WAVEfmt ";
    put32(file, 16);
    put16(file, 1);  // PCM
    put16(file, 1);  // mono
    put32(file, kSampleSoundRate);
    // This is the byte rate, 22050 * 2 = 44100 for mono 16-bit; the block align (2) and bits per
    // sample (16) follow.
    put32(file, kSampleSoundRate * 2);
    put16(file, 2);
    put16(file, 16);
    file += "data";
    put32(file, static_cast<uint32_t>(data.size()));
    file += data;
    return file;
}

std::vector<double> SoundOfSlot(int slot) {
    std::vector<double> out;
    switch (slot) {
    case 0: AddTone(out, {1400, 1300, 25, 0.5, 0.2}); break;
    // Slots 1 and 2 use the same two notes in opposite order, one rising and one falling.
    case 1: AddTone(out, {660, 660, 40, 0.4, 0.3}); AddTone(out, {880, 880, 60, 0.4, 0.3}); break;
    case 2: AddTone(out, {880, 880, 40, 0.4, 0.3}); AddTone(out, {660, 660, 60, 0.4, 0.3}); break;
    case 3: AddTone(out, {400, 1200, 250, 0.4, 0.4}); break;
    case 4: AddTone(out, {600, 150, 400, 0.5, 0.5}); break;
    case 10: AddTone(out, {220, 120, 90, 0.7, 0.8}); break;
    case 21: AddTone(out, {2000, 700, 120, 0.35, 0.6}); break;
    default:
        AddTone(out, {784, 784, 90, 0.4, 0.3});
        AddTone(out, {988, 988, 90, 0.4, 0.3});
        AddTone(out, {1175, 1175, 220, 0.4, 0.3});
        break;
    }
    return out;
}

// A short phrase in a major pentatonic scale that ends where it starts, so that it loops.
std::vector<double> TitleTune() {
    struct Note {
        int semitone;  // above A3 (220 Hz); -99 = rest
        int eighths;
    };
    static const Note kNotes[] = {
        {3, 2}, {7, 1}, {10, 1}, {12, 2}, {10, 2}, {7, 1}, {5, 1}, {3, 2}, {-99, 2},
        {5, 2}, {7, 1}, {10, 1}, {7, 2}, {5, 2}, {3, 1}, {0, 1}, {3, 4},
    };
    std::vector<double> out;
    for (const Note& note : kNotes) {
        // Each eighth lasts 250 ms; the phrase totals 28 eighths, so it runs 7 seconds.
        int ms = note.eighths * 250;
        if (note.semitone == -99) {
            // A rest of two eighths inserts 500 ms of silence, 11025 zero samples.
            out.insert(out.end(), kSampleSoundRate * ms / 1000, 0.0);
            continue;
        }
        // This is equal temperament from A3: semitone 3 gives 220 * 2^(3/12), about 261.6 Hz.
        double hz = 220.0 * std::pow(2.0, note.semitone / 12.0);
        AddTone(out, {hz, hz, ms, 0.35, 0.35});
    }
    return out;
}

}  // namespace

bool WriteSampleSounds(const std::string& root) {
    for (const SampleSound& sound : kSampleSounds) {
        // The loop stops at the first failed write, and neither the later sounds nor the tune are
        // written.
        if (!datawriters::WriteFile(root + "/Sound/" + sound.name, WaveFile16(SoundOfSlot(sound.slot)))) {
            return false;
        }
    }
    return datawriters::WriteFile(root + "/BGM/" + kTitleTuneSource, WaveFile16(TitleTune()));
}

}  // namespace sampledata
