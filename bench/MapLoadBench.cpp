// Loading the first sample map, against zlib alone inflating the same streams. The client is
// started in a sample folder on the record back end; the map load is measured whole (walk grid,
// both minimap pictures, the ".me2" terrain with its textures and light map) and as the
// terrain's own ".me2" load; zlib inflates, from memory, the ".me2" stream alone and then every
// stream the load inflates (the ".me2", the terrain textures it names, the light map and the two
// minimap pictures). What the loads add to zlib is their work buffers, their file reads, the
// parsing and copying of the meshes, the texture conversions and the device's texture uploads.
// Each figure is the mean, median and spread over repetitions; "faults" counts the page faults
// per load (the first write to each page the system hands out).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "bench/SampleClient.h"
#include "engine/graphics/Terrain.h"
#include "engine/graphics/TextureFile.h"
#include "engine/graphics/UITextures.h"
#include "platform/d3d8/Recorder.h"
#include "tools/sampledata/SampleMaps.h"
#include "world/MapLoad.h"
#include "world/MapState.h"

namespace {

const sampledata::SampleMapInfo& kMap = sampledata::kFirstSampleMap;

// One zlib stream of a file the load reads, and how large it inflates.
struct Stream {
    std::string file;
    std::string bytes;   // the stream alone
    size_t inflated = 0;
};

std::vector<Stream> g_streams;  // the ".me2" first
std::vector<BYTE> g_out;        // room for the largest

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Inflates one whole stream into out (g_out when null); the bytes it gave, 0 on a failure.
size_t Inflate(const std::string& bytes, BYTE* out = nullptr, size_t room = 0) {
    z_stream z;
    memset(&z, 0, sizeof z);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = out ? out : g_out.data();
    z.avail_out = static_cast<uInt>(out ? room : g_out.size());
    if (inflateInit(&z) != Z_OK) return 0;
    const int rc = inflate(&z, Z_FINISH);
    const size_t given = z.total_out;
    inflateEnd(&z);
    return rc == Z_STREAM_END ? given : 0;
}

uint32_t Le32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

// The stream of a TXB file: after the header, and after the palette of a paletted picture.
bool AddTxbStream(const std::string& file) {
    const std::string whole = ReadWhole(file);
    if (whole.size() <= TXB_HEADER_BYTES) return false;
    const size_t at = static_cast<uint8_t>(whole[8]) == TXB_TYPE_PALETTE ? TXB_HEADER_BYTES + TXB_PALETTE_BYTES
                                                                         : TXB_HEADER_BYTES;
    if (whole.size() <= at) return false;
    g_streams.push_back({file, whole.substr(at), 0});
    return true;
}

// The file names the inflated ".me2" lists as its textures, as the terrain turns them into files
// of its texture folder (the folders and the extension dropped).
std::vector<std::string> Me2TextureFiles(const BYTE* data, size_t bytes) {
    std::vector<std::string> files;
    if (bytes < 40) return files;
    const std::string d(reinterpret_cast<const char*>(data), bytes);
    const uint32_t n = Le32(d, 4);
    size_t at = 40;
    for (uint32_t i = 0; i < n && at + 4 <= bytes; ++i) {
        const int32_t length = static_cast<int32_t>(Le32(d, at));
        at += 4;
        if (length <= 0) continue;
        if (at + static_cast<size_t>(length) > bytes) break;
        std::string entry = d.substr(at, static_cast<size_t>(length));
        at += static_cast<size_t>(length);
        entry = entry.c_str();  // up to its terminator
        const size_t slash = entry.find_last_of("\\/:");
        if (slash != std::string::npos) entry = entry.substr(slash + 1);
        const size_t dot = entry.rfind('.');
        if (dot != std::string::npos) entry = entry.substr(0, dot);
        files.push_back(entry);
    }
    return files;
}

bool Fail(const char* what) { return benchclient::Fail("MapLoadBench", what); }

bool CollectStreams() {
    g_out.assign(16u << 20, 0);
    const std::string stem = kMap.stem;
    const std::string me2 = "Map/" + stem + ".me2";
    g_streams.push_back({me2, ReadWhole(me2), 0});
    if (g_streams[0].bytes.empty()) return Fail("no .me2 file");
    const size_t me2Bytes = Inflate(g_streams[0].bytes);
    if (me2Bytes == 0) return Fail("the .me2 does not inflate");
    std::set<std::string> seen;
    for (const std::string& name : Me2TextureFiles(g_out.data(), me2Bytes)) {
        if (!seen.insert(name).second) continue;
        if (!AddTxbStream("Map/Textures/" + name + "." + g_szTexExt)) return Fail("a terrain texture is missing");
    }
    const size_t textures = g_streams.size() - 1;
    for (const char* suffix : {"Shadow", "", "Original"})
        if (!AddTxbStream("Map/" + stem + suffix + "." + g_szTexExt)) return Fail("a map picture is missing");
    size_t packed = 0, unpacked = 0;
    for (Stream& s : g_streams) {
        s.inflated = Inflate(s.bytes);
        if (s.inflated == 0) return Fail("a stream does not inflate");
        packed += s.bytes.size();
        unpacked += s.inflated;
    }
    fprintf(stderr,
            "MapLoadBench: %s: .me2 %zu bytes inflating to %zu; %zu terrain textures, the light map and two "
            "minimap pictures; %zu streams, %zu bytes inflating to %zu\n",
            stem.c_str(), g_streams[0].bytes.size(), g_streams[0].inflated, textures, g_streams.size(), packed,
            unpacked);
    return true;
}

bool Start() {
    if (!benchclient::StartSampleClient("MapLoadBench")) return false;
    g_iMapNo = kMap.number;
    if (!LoadMap()) return Fail("the sample map does not load");
    fprintf(stderr, "MapLoadBench: %u floors, %u objects, %u textures\n", g_pTerrain->m_iFloorNum,
            g_pTerrain->m_iObjectNum, g_pTerrain->m_iTexNum);
    d3d8::ClearRecording();
    return CollectStreams();
}

// The page faults of this thread so far: the first write to a page the system has just given
// costs one, and what one costs depends much on the machine.
size_t MinorFaults() {
    rusage r;
    getrusage(RUSAGE_THREAD, &r);
    return static_cast<size_t>(r.ru_minflt);
}

// Streams and bytes inflated per load, for the rate zlib reaches, and the page faults per load
// since faultsBefore.
void CountBytes(benchmark::State& state, size_t first, size_t count, size_t faultsBefore) {
    const size_t faults = MinorFaults() - faultsBefore;
    state.counters["faults"] =
        benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
    size_t out = 0;
    for (size_t i = first; i < first + count; ++i) out += g_streams[i].inflated;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out));
    state.counters["streams"] = static_cast<double>(count);
}

// The map load as the world entry runs it. Outside the measured time the recording is emptied
// and the map's pictures are let go, as the world entry lets them go before the next map (the
// map pictures' group, 2), so that each load starts where a map change starts.
void BM_LoadMap(benchmark::State& state) {
    const size_t faults = MinorFaults();
    for (auto _ : state) {
        if (!LoadMap()) {
            state.SkipWithError("LoadMap failed");
            break;
        }
        state.PauseTiming();
        d3d8::ClearRecording();
        g_pUITextures->ReleaseGroup(2);
        state.ResumeTiming();
    }
    CountBytes(state, 0, g_streams.size(), faults);
}

// The terrain's ".me2" load as LoadMap calls it: the map's stream, its textures and light map.
void BM_TerrainLoadFromMe2(benchmark::State& state) {
    const size_t faults = MinorFaults();
    const std::string me2 = std::string("Map\\") + kMap.stem + ".me2";
    const std::string lightMap = std::string(kMap.stem) + "Shadow." + g_szTexExt;
    for (auto _ : state) {
        if (!g_pTerrain->LoadFromMe2(me2.c_str(), "Map\\Textures", g_szTexExt, lightMap.c_str(), "Map", 0, 1)) {
            state.SkipWithError("LoadFromMe2 failed");
            break;
        }
        state.PauseTiming();
        d3d8::ClearRecording();
        state.ResumeTiming();
    }
    CountBytes(state, 0, g_streams.size() - 2, faults);
}

// zlib alone: the ".me2" stream.
void BM_InflateMe2(benchmark::State& state) {
    const size_t faults = MinorFaults();
    for (auto _ : state) benchmark::DoNotOptimize(Inflate(g_streams[0].bytes));
    CountBytes(state, 0, 1, faults);
}

// zlib alone on the ".me2" stream, with the four 16 MB work blocks the terrain's load takes for
// each map and gives back after it (the file read into one, the map inflated into another):
// the cost of the fresh pages a load writes, which the allocator gets from the system again
// each time since the blocks are given back together.
void BM_InflateMe2FreshBuffers(benchmark::State& state) {
    const std::string& me2 = g_streams[0].bytes;
    const size_t faults = MinorFaults();
    for (auto _ : state) {
        BYTE* blocks[4];
        for (BYTE*& block : blocks) block = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, TERRAIN_WORK_BUFFER_BYTES));
        memcpy(blocks[0], me2.data(), me2.size());
        const std::string file(reinterpret_cast<const char*>(blocks[0]), me2.size());
        benchmark::DoNotOptimize(Inflate(file, blocks[1], ME2_INFLATE_ROOM));
        for (BYTE* block : blocks) GlobalFree(block);
    }
    CountBytes(state, 0, 1, faults);
}

// zlib alone: the streams of the terrain's load (the ".me2", its textures, the light map).
void BM_InflateTerrainStreams(benchmark::State& state) {
    const size_t faults = MinorFaults();
    for (auto _ : state)
        for (size_t i = 0; i + 2 < g_streams.size(); ++i) benchmark::DoNotOptimize(Inflate(g_streams[i].bytes));
    CountBytes(state, 0, g_streams.size() - 2, faults);
}

// zlib alone: every stream of the whole map load (the above and the two minimap pictures).
void BM_InflateMapStreams(benchmark::State& state) {
    const size_t faults = MinorFaults();
    for (auto _ : state)
        for (const Stream& s : g_streams) benchmark::DoNotOptimize(Inflate(s.bytes));
    CountBytes(state, 0, g_streams.size(), faults);
}

}  // namespace

BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TerrainLoadFromMe2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_InflateMe2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_InflateMe2FreshBuffers)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_InflateTerrainStreams)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_InflateMapStreams)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const bool started = Start();
    if (started) benchmark::RunSpecifiedBenchmarks();
    benchclient::StopSampleClient();
    benchmark::Shutdown();
    return started ? 0 : 1;
}
