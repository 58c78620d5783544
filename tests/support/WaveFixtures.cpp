// Writers of RIFF WAVE files for the sound tests.
#include "tests/support/WaveFixtures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace wavefixtures {

namespace {

// Appends the low 16 bits of v as two bytes, low byte first, as RIFF stores its numbers; higher
// bits are dropped, so 0x12345 gives 0x45 then 0x23.
void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// Four little-endian bytes made from two Put16 calls, low half first: 0x11223344 is written as 44
// 33 22 11.
void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The size field is `declared`, not the body's measured length, so a caller can make a chunk claim
// more or fewer bytes than it holds; id must point to at least four characters.
void PutChunk(std::string& out, const char* id, const std::string& body, uint32_t declared) {
    out.append(id, 4);
    Put32(out, declared);
    out += body;
    // Chunks start on even offsets.
    if (body.size() % 2 != 0) out += '\0';
}

}  // namespace

std::string WaveFile(const WaveShape& shape) {
    std::string fmt;
    // A zero blockAlign is derived in integer arithmetic: 2 channels of 16 bits give 4, 1 channel
    // of 12 bits gives 1.
    uint16_t blockAlign = shape.blockAlign != 0 ? shape.blockAlign
                                                : static_cast<uint16_t>(shape.channels * shape.bitsPerSample / 8);
    Put16(fmt, shape.formatTag);
    Put16(fmt, shape.channels);
    Put32(fmt, shape.samplesPerSec);
    // Average bytes per second is rate times block align, e.g. 22050 * 4 = 88200.
    Put32(fmt, shape.samplesPerSec * blockAlign);
    Put16(fmt, blockAlign);
    Put16(fmt, shape.bitsPerSample);
    Put16(fmt, 0);  // no extra format bytes
    // The 18 bytes built so far are cut or zero-filled to fmtBytes: 16 drops the trailing size
    // word, 20 adds two zero bytes.
    fmt.resize(shape.fmtBytes, '\0');

    std::string body;
    if (shape.extraChunkBeforeFmt) PutChunk(body, "LIST", "INFOsome", 8);
    if (shape.withFmt) PutChunk(body, "fmt ", fmt, static_cast<uint32_t>(fmt.size()));
    // The length argument keeps the embedded zero bytes, where the string would otherwise stop at
    // the first one.
    if (shape.extraChunkBeforeData) PutChunk(body, "fact", std::string("\x10\0\0\0", 4), 4);
    // A negative declaredDataBytes stands for the stored length; any other value goes into the
    // 32-bit size field.
    uint32_t declared = shape.declaredDataBytes < 0 ? static_cast<uint32_t>(shape.samples.size())
                                                    : static_cast<uint32_t>(shape.declaredDataBytes);
    // Written by hand rather than through PutChunk, since the padding depends on whether the size
    // was declared.
    if (shape.withData) {
        body.append("data", 4);
        Put32(body, declared);
        body += shape.samples;
        // A truncated file simply ends; a whole one is padded to an even length.
        if (shape.declaredDataBytes < 0 && shape.samples.size() % 2 != 0) body += '\0';
    }

    std::string file = "RIFF";
    // The RIFF size counts what the chunks claim, as a file cut short after writing would.
    // (at most what the size field holds).
    int64_t riffBytes = 4 + static_cast<int64_t>(body.size());
    // A declared size shifts the RIFF size by claim minus stored bytes: 100 stored with 1000
    // declared adds 900.
    if (shape.withData && shape.declaredDataBytes >= 0) {
        riffBytes += static_cast<int64_t>(declared) - static_cast<int64_t>(shape.samples.size());
    }
    Put32(file, static_cast<uint32_t>(std::min<int64_t>(riffBytes, 0xFFFFFFFF)));
    // Only the first four characters of formType are written, so it must hold at least four.
    file.append(shape.formType, 4);
    file += body;
    return file;
}

// A failure to create the folders lands in ec and is not reported itself; the open below then
// fails and gives false.
bool WriteWave(const std::string& path, const WaveShape& shape) {
    std::error_code ec;
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    std::string bytes = WaveFile(shape);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream state after the write is the result, so a failed or short write also gives false.
    return static_cast<bool>(out);
}

// Frame i is amplitude * sin(2π·hz·i/rate), rounded: with hz 441 and rate 44100, frame 25 is a
// quarter period and takes the full amplitude.
std::string Sine16(int frames, int channels, double hz, uint32_t rate, int amplitude) {
    std::string out;
    for (int i = 0; i < frames; ++i) {
        double v = amplitude * std::sin(2.0 * 3.14159265358979 * hz * i / rate);
        int16_t s = static_cast<int16_t>(std::lround(v));
        // The cast keeps the two's complement bits, so -1 is written as FF FF.
        for (int c = 0; c < channels; ++c) Put16(out, static_cast<uint16_t>(s));
    }
    return out;
}

std::string Ramp8(int count, uint8_t start) {
    std::string out;
    // The uint8_t cast wraps: start 250 with count 10 gives 250 to 255, then 0 to 3.
    for (int i = 0; i < count; ++i) out += static_cast<char>(static_cast<uint8_t>(start + i));
    return out;
}

}  // namespace wavefixtures
