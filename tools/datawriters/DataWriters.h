// Writers of the game's own file formats, for the sample data and for test fixtures.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace datawriters {

// Compresses bytes as one zlib stream, at zlib's level 0 to 9 (9 smallest, slowest).
std::string ZlibCompress(const std::string& bytes, int level = 9);
// Writes bytes to a file, creating its folders; returns false on failure.
bool WriteFile(const std::string& path, const std::string& bytes);
// The text of a message catalogue: every line followed by CR LF. A line break inside a line is
// written as backslash-n.
std::string CatalogueText(const std::vector<std::string>& lines);
// A whole catalogue file: CatalogueText compressed as one zlib stream.
bool WriteCatalogue(const std::string& path, const std::vector<std::string>& lines);

// One vertex of a terrain mesh: position, normal, texture and light-map coordinates (40 bytes
// in the file).
struct Me2VertexData {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 1;
    float tu = 0, tv = 0;
    float lu = 0, lv = 0;
};

// One floor or object of a ".me2" map.
struct Me2MeshData {
    uint32_t flags = 1;  // 1 floor piece, 2 bump-mapped, 4 specular, 8 alpha-blended, 16 full-bright
    uint32_t texture = 0;  // number in the texture list, 0xFFFF none
    std::vector<Me2VertexData> vertices;
    std::vector<std::array<uint32_t, 3>> faces;
    // The bounding sphere; computed from the vertices when radius is below 0. Each face's sphere
    // is always computed from its three vertices.
    float center[3] = {0, 0, 0};
    float radius = -1.0f;
    // When 0 or above, written in the record in place of the arrays' sizes (damaged files).
    int64_t vertexCount = -1;
    int64_t faceCount = -1;
};

// A whole ".me2" map: the texture list (file paths; an empty text is an entry of length 0),
// the floors, then the objects.
struct Me2MapData {
    std::vector<std::string> textures;
    std::vector<Me2MeshData> floors;
    std::vector<Me2MeshData> objects;
    // When 0 or above, written in the header in place of the lists' sizes (damaged files).
    int64_t textureCount = -1;
    int64_t floorCount = -1;
    int64_t objectCount = -1;
};

// The inflated data of a ".me2" file, and the file itself (that data as one zlib stream, at
// zlib's default level: a map's megabytes of vertices take many times longer at the smallest).
std::string Me2Data(const Me2MapData& map);
std::string Me2File(const Me2MapData& map);

// A walk grid (".blk"): u32 width, u32 height, then the cells row by row (1 walkable). The cells
// are written as given, so a test can write fewer or more than width x height.
std::string WalkGridFile(uint32_t width, uint32_t height, const std::vector<uint8_t>& cells);

}  // namespace datawriters
