// Writers of the game's own file formats, for the sample data and for test fixtures.
#include "tools/datawriters/DataWriters.h"

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace datawriters {

// Sizes the buffer with compressBound so compress2 cannot run out of room; on any zlib error it
// returns an empty string, which WriteCatalogue treats as failure.
std::string ZlibCompress(const std::string& bytes, int level) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), level) != Z_OK) {
        return std::string();
    }
    // compress2 has replaced size with the real compressed length, so the unused tail of the
    // buffer is cut off.
    out.resize(size);
    return out;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::path p(path);
    // The error_code overload keeps a failed folder creation from throwing; if the folder is still
    // missing, the open below fails and the function returns false.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    // trunc makes a shorter write replace an older, longer file completely.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

// Only '\n' is escaped; '\r' and backslashes pass through as they are. Example: {"a\nb", "c"}
// gives the bytes a, backslash, n, b, CR, LF, c, CR, LF, and an empty list gives an empty text.
std::string CatalogueText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        for (char c : line) {
            if (c == '\n') {
                text += "\\n";
            } else {
                text += c;
            }
        }
        text += "\r\n";
    }
    return text;
}

bool WriteCatalogue(const std::string& path, const std::vector<std::string>& lines) {
    std::string packed = ZlibCompress(CatalogueText(lines));
    // The short-circuit leaves the file untouched when compression failed.
    return !packed.empty() && WriteFile(path, packed);
}

namespace {

void PutU32(std::string& out, uint32_t v) {
    // Low byte first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutF32(std::string& out, float f) {
    uint32_t v;
    // Copies the float's bit pattern rather than converting its value: 1.0f is 0x3F800000, written
    // as 00 00 80 3F.
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}

uint32_t CountOr(int64_t given, size_t actual) {
    // A negative count means the real size is used. A given of -1 with 5 vertices writes 5; a
    // given of 7 writes 7 whatever the vector holds.
    return given >= 0 ? static_cast<uint32_t>(given) : static_cast<uint32_t>(actual);
}

// The centre of the bounding box and the distance of the farthest vertex from it; indices past
// the vertices are
// passed over (a damaged file may name them).
void Sphere(const std::vector<Me2VertexData>& vertices, const uint32_t* indices, size_t count, float* center,
            float* radius) {
    // If no index is valid, lo and hi stay at zero, so the centre is the origin and the radius is
    // 0.
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool any = false;
    for (size_t i = 0; i < count; ++i) {
        // With no index array, the first count vertices are taken in order.
        const uint32_t k = indices ? indices[i] : static_cast<uint32_t>(i);
        if (k >= vertices.size()) continue;
        const float p[3] = {vertices[k].x, vertices[k].y, vertices[k].z};
        for (int c = 0; c < 3; ++c) {
            if (!any || p[c] < lo[c]) lo[c] = p[c];
            if (!any || p[c] > hi[c]) hi[c] = p[c];
        }
        any = true;
    }
    // The centre of the box is not the centroid. For x values 0 and 4 the centre is 2, and the
    // radius is at least 2.
    for (int c = 0; c < 3; ++c) center[c] = 0.5f * (lo[c] + hi[c]);
    float r2 = 0;
    // A second pass keeps the largest squared distance; the square root is taken only once, at the
    // end.
    for (size_t i = 0; i < count; ++i) {
        const uint32_t k = indices ? indices[i] : static_cast<uint32_t>(i);
        if (k >= vertices.size()) continue;
        const float d[3] = {vertices[k].x - center[0], vertices[k].y - center[1], vertices[k].z - center[2]};
        const float d2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (d2 > r2) r2 = d2;
    }
    *radius = std::sqrt(r2);
}

void PutMesh(std::string& out, const Me2MeshData& m) {
    // The record is 32 zero bytes, both counts, texture, flags, then the sphere as five floats:
    // the centre, the radius and the radius squared. Each vertex follows as 10 floats (40 bytes),
    // and each face as five sphere floats plus three u32 indices (32 bytes).
    out += std::string(32, '\0');
    PutU32(out, CountOr(m.vertexCount, m.vertices.size()));
    PutU32(out, CountOr(m.faceCount, m.faces.size()));
    PutU32(out, m.texture);
    PutU32(out, m.flags);
    float center[3] = {m.center[0], m.center[1], m.center[2]};
    float radius = m.radius;
    // Only a negative radius (the default -1) recomputes the sphere; any radius of 0 or more is
    // written with the given centre unchanged.
    if (radius < 0) Sphere(m.vertices, nullptr, m.vertices.size(), center, &radius);
    for (float c : center) PutF32(out, c);
    PutF32(out, radius);
    PutF32(out, radius * radius);
    for (const Me2VertexData& v : m.vertices) {
        for (float f : {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.tu, v.tv, v.lu, v.lv}) PutF32(out, f);
    }
    for (const auto& face : m.faces) {
        float fc[3], fr;
        // Indices past the vertices are skipped inside Sphere, so a face naming none valid gets a
        // centre at the origin and a radius of 0.
        Sphere(m.vertices, face.data(), 3, fc, &fr);
        for (float c : fc) PutF32(out, c);
        PutF32(out, fr);
        PutF32(out, fr * fr);
        for (uint32_t index : face) PutU32(out, index);
    }
}

}  // namespace

std::string Me2Data(const Me2MapData& map) {
    // A 40-byte header: the tag, three counts and six zero floats. Then each texture path as a u32
    // length plus its bytes with no terminator, then floor records, then object records.
    std::string out;
    // Written little-endian by PutU32, like every other field.
    PutU32(out, 0x32454D00u);
    PutU32(out, CountOr(map.textureCount, map.textures.size()));
    PutU32(out, CountOr(map.floorCount, map.floors.size()));
    PutU32(out, CountOr(map.objectCount, map.objects.size()));
    for (int i = 0; i < 6; ++i) PutF32(out, 0.0f);
    for (const std::string& t : map.textures) {
        PutU32(out, static_cast<uint32_t>(t.size()));
        out += t;
    }
    for (const Me2MeshData& m : map.floors) PutMesh(out, m);
    for (const Me2MeshData& m : map.objects) PutMesh(out, m);
    return out;
}

// The default level is used here instead of ZlibCompress's default of 9.
std::string Me2File(const Me2MapData& map) { return ZlibCompress(Me2Data(map), Z_DEFAULT_COMPRESSION); }

std::string WalkGridFile(uint32_t width, uint32_t height, const std::vector<uint8_t>& cells) {
    // Not compressed; 2 x 3 with six cells gives 8 + 6 = 14 bytes.
    std::string out;
    PutU32(out, width);
    PutU32(out, height);
    out.append(reinterpret_cast<const char*>(cells.data()), cells.size());
    return out;
}

}  // namespace datawriters
