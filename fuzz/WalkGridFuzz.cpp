// The walk grid as the map load reads it: the input is the file "Map\Fuzz.blk" below the
// harness's folder (the client's folder stand-in), read by LoadWalkGrid. A refused file must
// leave no grid; a loaded one holds the cells the file holds, up to its size, and is looked up as
// the ground cursor and the walking do: cells at the corners, along the edges, just outside, far
// outside and at coordinates that are no numbers, and walk lines across the grid and out of it;
// a cell the file does not hold is blocked. The grid is freed after each input.
#include <cmath>
#include <cstdint>
#include <limits>

#include "FuzzFile.h"
#include "GameFolder.h"
#include "world/MapLoad.h"
#include "world/MapState.h"
#include "world/Movement.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    gamefolder::ArtifactsWhereStarted(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzfile::Write("Map/Fuzz.blk", data, size);
    int loaded;
    {
        gamefolder::InGameFolder in;
        loaded = LoadWalkGrid("Fuzz");
    }
    if (!loaded) {
        if (g_pWalkGrid != nullptr || g_iWalkGridWidth != 0 || g_iWalkGridHeight != 0) __builtin_trap();
        return 0;
    }
    const uint64_t cells = (uint64_t)g_iWalkGridWidth * g_iWalkGridHeight;
    const uint64_t inFile = size - 8;
    if (g_pWalkGrid == nullptr || cells > 0xFFFFFFFFull - 8) __builtin_trap();
    const uint64_t held = cells - g_dwWalkGridCellsLacking;
    if (held != (cells < inFile ? cells : inFile)) __builtin_trap();
    // The last cell the file holds, and the first it does not, where the grid has them.
    if (held > 0 && g_iWalkGridWidth > 0) {
        const DWORD last = held - 1;
        const float x = (float)(last % g_iWalkGridWidth) + 0.5f, y = (float)(last / g_iWalkGridWidth) + 0.5f;
        if ((last % g_iWalkGridWidth) < (1u << 22) && (last / g_iWalkGridWidth) < (1u << 22) &&
            IsWalkGridOpen(x, y) != (data[8 + last] == 1))
            __builtin_trap();
    }
    if (held < cells && g_iWalkGridWidth > 0) {
        const DWORD next = held;
        const DWORD cx = next % g_iWalkGridWidth, cy = next / g_iWalkGridWidth;
        if (cx < (1u << 22) && cy < (1u << 22) && IsWalkGridOpen((float)cx + 0.5f, (float)cy + 0.5f)) __builtin_trap();
    }

    const float w = (float)g_iWalkGridWidth, h = (float)g_iWalkGridHeight;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each coordinate from a set of places in and around the grid, in every pairing.
    const float xs[] = {0.0f, 0.5f, -0.5f, -1.0f, w - 0.5f, w - 0.001f, w, w + 0.5f, w * 0.5f, 1e30f, -inf, nan};
    const float ys[] = {0.0f, 0.5f, -0.5f, -1.0f, h - 0.5f, h - 0.001f, h, h + 0.5f, h * 0.5f, 1e30f, inf, nan};
    int open = 0;
    for (float x : xs)
        for (float y : ys) open += IsWalkGridOpen(x, y);

    // Lines between the corners, along the edges, from the middle to the outside, and ones that
    // are no numbers.
    const float c[][4] = {{0.5f, 0.5f, w - 0.5f, h - 0.5f},     {w - 0.5f, 0.5f, 0.5f, h - 0.5f},
                          {0.0f, 0.0f, w, 0.0f},                {0.0f, h - 0.001f, 0.0f, 0.0f},
                          {w * 0.5f, h * 0.5f, w + 3.0f, -2.0f}, {w * 0.5f, h * 0.5f, w * 0.5f, h * 0.5f},
                          {0.5f, 0.5f, 0.5f, h + 1.0f},         {0.25f, 0.75f, w - 0.75f, 0.25f},
                          {nan, 0.5f, 1.5f, 1.5f},              {0.5f, 0.5f, inf, 1e30f}};
    for (const auto& line : c) {
        float length = -1.0f;
        open += (int)CheckWalkLine(line[0], line[1], line[2], line[3], &length);
    }
    volatile int sink = open;
    (void)sink;
    FreeWalkGrid();
    if (g_pWalkGrid != nullptr || g_iWalkGridWidth != 0 || g_iWalkGridHeight != 0) __builtin_trap();
    return 0;
}
