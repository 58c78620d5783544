// Writers of RIFF WAVE files for the sound tests: any format tag and layout, a "fmt " chunk of 16
// or 18 bytes, chunks in between, and a data chunk that may claim more bytes than the file holds.
#pragma once
#include <cstdint>
#include <string>

namespace wavefixtures {

struct WaveShape {
    uint16_t formatTag = 1;  // 1 = PCM
    uint16_t channels = 1;
    uint32_t samplesPerSec = 22050;
    uint16_t bitsPerSample = 8;
    // 0 = computed from the channels and the sample size.
    uint16_t blockAlign = 0;
    // 16 = the short form without the size word, 18 = with it; anything else is written as
    // that many bytes (missing ones cut, extra ones zero).
    uint32_t fmtBytes = 18;
    std::string samples;        // the data chunk's bytes as stored
    int64_t declaredDataBytes = -1;  // the data chunk's size field; -1 = the real size
    bool extraChunkBeforeFmt = false;   // a "LIST" chunk between the RIFF header and "fmt "
    bool extraChunkBeforeData = false;  // a "fact" chunk between "fmt " and "data"
    bool withFmt = true;
    bool withData = true;
    const char* formType = "WAVE";
};

// The whole file.
std::string WaveFile(const WaveShape& shape);
// Writes the file, creating its folders; false on failure.
bool WriteWave(const std::string& path, const WaveShape& shape);

// count frames of a sine tone as 16-bit little-endian samples, the same in every channel.
std::string Sine16(int frames, int channels, double hz, uint32_t rate, int amplitude);
// count bytes of 8-bit samples rising by one from start (wrapping).
std::string Ramp8(int count, uint8_t start);

}  // namespace wavefixtures
