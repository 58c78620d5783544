// Decoding a 1024 x 1024 TXB picture of 32-bit pixels into an A8R8G8B8 level, against zlib alone
// inflating the same stream: what the decoder adds is its file read and its row conversion.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/graphics/TextureFile.h"

namespace {

// Side of the square picture in pixels; the buffers and the row pitch below derive from it.
const int kSize = 1024;

// A texture-like picture: smooth gradients with a little noise and a varying alpha, which
// compresses about as well as the painted textures of the data folders do.
std::string MakePixels() {
    // Four bytes a pixel in B, G, R, A order: 1024 * 1024 * 4 = 4,194,304 bytes.
    std::string pixels(static_cast<size_t>(kSize) * kSize * 4, '\0');
    uint32_t seed = 12345;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // A fixed seed gives every run the same picture; the noise taken from each step is 0
            // to 3.
            seed = seed * 1103515245u + 12345u;
            uint32_t noise = (seed >> 16) & 3;
            char* p = &pixels[(static_cast<size_t>(y) * kSize + x) * 4];
            // The & 0xFF lets a channel wrap: at x = 1023, 255 plus a noise of 3 gives 258, which
            // is stored as 2.
            p[0] = static_cast<char>((x / 4 + noise) & 0xFF);            // B
            p[1] = static_cast<char>((y / 4 + noise) & 0xFF);            // G
            p[2] = static_cast<char>(((x + y) / 8 + (noise >> 1)) & 0xFF);  // R
            // The left half is opaque, and the right half's alpha repeats 0 to 255 down the rows.
            p[3] = static_cast<char>(x < kSize / 2 ? 0xFF : (y & 0xFF));  // A
        }
    }
    return pixels;
}

struct BenchPicture {
    std::string path;
    std::string stream;
    size_t pixelBytes = 0;

    BenchPicture() {
        std::string pixels = MakePixels();
        pixelBytes = pixels.size();
        // compressBound gives room for the worst case; the second resize trims the stream to the
        // size that compress2 wrote back.
        uLongf packedSize = compressBound(static_cast<uLong>(pixels.size()));
        stream.resize(packedSize);
        compress2(reinterpret_cast<Bytef*>(stream.data()), &packedSize, reinterpret_cast<const Bytef*>(pixels.data()),
                  static_cast<uLong>(pixels.size()), Z_BEST_COMPRESSION);
        stream.resize(packedSize);

        // The file header is the tag, then width and height as little-endian 16-bit values (1024
        // goes out as 0x00, 0x04), then the type byte and 23 zero bytes: 32 bytes before the
        // stream.
        std::string file = "TXB ";
        file += static_cast<char>(kSize & 0xFF);
        file += static_cast<char>(kSize >> 8);
        file += static_cast<char>(kSize & 0xFF);
        file += static_cast<char>(kSize >> 8);
        file += static_cast<char>(TXB_TYPE_32BIT);
        file.append(23, '\0');
        file += stream;
        // The file is removed again by the destructor when the program exits.
        path = (std::filesystem::temp_directory_path() / "bm_txb_decode_bench.txb").string();
        FILE* f = fopen(path.c_str(), "wb");
        if (f) {
            fwrite(file.data(), 1, file.size(), f);
            fclose(f);
        }
    }
    ~BenchPicture() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

BenchPicture& Picture() {
    // Built once, by the first benchmark that asks for it, so neither benchmark times the making
    // of the picture.
    static BenchPicture picture;
    return picture;
}

void BM_DecodeTxb32IntoA8R8G8B8(benchmark::State& state) {
    BenchPicture& picture = Picture();
    std::vector<BYTE> fileBuffer(TXB_WORK_BUFFER_BYTES), inflateBuffer(TXB_WORK_BUFFER_BYTES);
    std::vector<BYTE> level(static_cast<size_t>(kSize) * kSize * 4);
    TxbHeader header;
    // The header is read once, outside the loop, so each timed iteration measures DecodeTXB alone.
    if (!ReadTXBHeader(picture.path.c_str(), &header)) {
        state.SkipWithError("no picture file");
        return;
    }
    for (auto _ : state) {
        int width = 0, height = 0;
        // The pitch kSize * 4 is 4,096 bytes: one tightly packed row of 1024 pixels at 4 bytes
        // each.
        int result = DecodeTXB(picture.path.c_str(), &header, level.data(), D3DFMT_A8R8G8B8, kSize * 4, &width,
                               &height, fileBuffer.data(), inflateBuffer.data());
        if (result != 1) {
            state.SkipWithError("decode failed");
            return;
        }
        // Keeps the decoded level counted as used, so the writes into it are not optimised away.
        benchmark::DoNotOptimize(level.data());
        benchmark::ClobberMemory();
    }
    // Throughput counts the decoded pixel bytes, as the inflate benchmark does, so the two rates
    // compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(picture.pixelBytes));
    state.counters["stream_bytes"] = static_cast<double>(picture.stream.size());
}
BENCHMARK(BM_DecodeTxb32IntoA8R8G8B8)->Unit(benchmark::kMillisecond);

void BM_InflateOnly(benchmark::State& state) {
    BenchPicture& picture = Picture();
    std::vector<BYTE> inflateBuffer(TXB_WORK_BUFFER_BYTES);
    for (auto _ : state) {
        // Zeroed so that zalloc, zfree and opaque are null and zlib uses its default allocator.
        z_stream stream;
        memset(&stream, 0, sizeof stream);
        stream.next_in = reinterpret_cast<Bytef*>(picture.stream.data());
        stream.avail_in = static_cast<uInt>(picture.stream.size());
        if (inflateInit(&stream) != Z_OK) {
            state.SkipWithError("inflateInit failed");
            return;
        }
        stream.next_out = inflateBuffer.data();
        // A single Z_FINISH call must reach the end of the stream, so the run fails unless this
        // buffer holds all 4,194,304 pixel bytes.
        stream.avail_out = TXB_WORK_BUFFER_BYTES;
        int result = inflate(&stream, Z_FINISH);
        inflateEnd(&stream);
        if (result != Z_STREAM_END) {
            state.SkipWithError("inflate failed");
            return;
        }
        benchmark::DoNotOptimize(inflateBuffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(picture.pixelBytes));
}
BENCHMARK(BM_InflateOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
