// The two sample maps of our own: for each a ".me2" terrain (floors, scenery objects and a pond
// where the map's water lies), its light map, walk grid and two minimap pictures, and the
// terrain textures they name, all generated here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sampledata {

// A place on a sample map in walk-grid cells, which are world units along the ground.
struct SampleMapPoint {
    int x, y;
};

// One sample map: its row of the client's map table, the side of its square walk grid, a start
// point on open ground, and the place of the gate that leads to the other map (open ground
// between two stone pillars); the gate itself is placed by the server.
struct SampleMapInfo {
    int number;
    const char* stem;
    int size;
    SampleMapPoint start;
    SampleMapPoint gate;
};

// The first map: green grass, dirt roads crossing at the start, a pond to the north-east.
constexpr SampleMapInfo kFirstSampleMap = {32, "32ThinFogForest", 256, {136, 136}, {184, 136}};
// The second map: golden meadow, a flagstone square at the start, a pond to the north-west, a
// red road west to its gate and a hut.
constexpr SampleMapInfo kSecondSampleMap = {31, "31SunshineForest", 320, {168, 120}, {72, 120}};
constexpr SampleMapInfo kSampleMaps[] = {kFirstSampleMap, kSecondSampleMap};

// Every file the map writer makes, below the client folder ("Map/32ThinFogForest.me2",
// "Map/Textures/Grass.txb" ...).
std::vector<std::string> SampleMapFileList();
// The walk grid of a sample map as written, row by row (1 walkable, 0 blocked); empty for a
// number that is not a sample map.
std::vector<uint8_t> SampleWalkGrid(int mapNumber);
// Writes every map file below root; false, with a line on standard error, on a failed write.
bool WriteSampleMaps(const std::string& root);

}  // namespace sampledata
