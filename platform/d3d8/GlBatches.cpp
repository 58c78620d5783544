// The GL renderer's gathering of draws into batches and the vertex and index buffers the
// batches share: a draw's vertices converted as it arrives, batches drawn in order with the
// states they were gathered under, the buffers mapped, let go, started over and grown.
#include "platform/d3d8/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/d3d8/GlCountedCalls.h"

namespace d3d8 {

namespace {

GLenum PrimitiveOf(D3DPRIMITIVETYPE type) {
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

}  // namespace

void GlRenderer::OpenStreams() {
    const char* stream = std::getenv("BRIGHTMEADOW_GL_STREAM");
    m_stream = m_batch && m_gl.streamBuffers && !(stream && std::strcmp(stream, "0") == 0);
    m_vertexStream = Stream();
    m_vertexStream.target = GL_ARRAY_BUFFER;
    m_indexStream = Stream();
    m_indexStream.target = GL_ELEMENT_ARRAY_BUFFER;
    if (m_stream) {
        m_gl.GenBuffers(1, &m_vertexStream.name);
        m_gl.GenBuffers(1, &m_indexStream.name);
        Restart(m_vertexStream, kFirstVertexStreamBytes);
        Restart(m_indexStream, kFirstIndexStreamBytes);
    }
    m_streamFrames = 0;
    m_streamWindowSeen = false;
}

void GlRenderer::ReadRoom(uint64_t* vertexBytes, uint64_t* indexBytes, uint64_t* batchBytes) const {
    *vertexBytes = m_vertexStream.name ? m_vertexStream.size : 0;
    *indexBytes = m_indexStream.name ? m_indexStream.size : 0;
    *batchBytes = 0;
    for (const Batch& b : m_batchPool)
        *batchBytes += b.vertices.capacity() * sizeof(float) + b.indices.capacity() * sizeof(UINT);
}

void GlRenderer::EndFrame() {
    const bool windowEnds = ++m_streamFrames >= kGiveBackFrames;
    if (windowEnds) {
        m_streamFrames = 0;
        m_streamWindowSeen = true;
        // Nothing waits at a present: the batches' own memory, grown to the largest draws of
        // the window, starts again from nothing where it holds more than a few quads' worth.
        for (Batch& b : m_batchPool) {
            if (b.vertices.capacity() * sizeof(float) > kKeptBatchBytes)
                std::vector<float>().swap(b.vertices);
            if (b.indices.capacity() * sizeof(UINT) > kKeptBatchBytes)
                std::vector<UINT>().swap(b.indices);
        }
    }
    if (m_stream) {
        EndStreamFrame(m_vertexStream, windowEnds);
        EndStreamFrame(m_indexStream, windowEnds);
    }
}

void GlRenderer::CloseStreams() {
    if (m_vertexStream.name || m_indexStream.name) {
        UnmapStreams();
        m_cache.BindBuffer(GL_ARRAY_BUFFER, 0);
        m_cache.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        const GLuint buffers[2] = {m_vertexStream.name, m_indexStream.name};
        m_gl.DeleteBuffers(2, buffers);
        m_vertexStream.name = m_indexStream.name = 0;
    }
    m_stream = false;
}

// ---------------------------------------------------------------------------------------------
// Drawing.

GlRenderer::VertexLayout GlRenderer::LayoutOf(DWORD fvf) {
    VertexLayout l;
    UINT offset;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: offset = 12; break;
    case D3DFVF_XYZRHW: offset = 16; l.transformed = true; break;
    default: return l;
    }
    if (fvf & D3DFVF_NORMAL) {
        l.normal = (int)offset;
        offset += 12;
    }
    if (fvf & D3DFVF_PSIZE)
        offset += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        l.diffuse = (int)offset;
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        l.specular = (int)offset;
        offset += 4;
    }
    l.texSets = std::min<UINT>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, 8);
    if (l.texSets)
        l.texCoord = (int)offset;
    offset += ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) * 8;
    l.size = offset;
    l.valid = true;
    return l;
}

// A D3DCOLOR (B, G, R, A in memory) as R, G, B, A bytes.
static void ToRgba(const BYTE* src, BYTE* dst) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
    dst[3] = src[3];
}

bool IsList(D3DPRIMITIVETYPE type) {
    return type == D3DPT_POINTLIST || type == D3DPT_LINELIST || type == D3DPT_TRIANGLELIST;
}

const D3DRENDERSTATETYPE GlRenderer::kKeyState[kKeyStates] = {
    D3DRS_ZENABLE,  D3DRS_ZFUNC,           D3DRS_ZWRITEENABLE, D3DRS_ALPHATESTENABLE, D3DRS_ALPHAFUNC,
    D3DRS_ALPHAREF, D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,     D3DRS_DESTBLEND};

bool GlRenderer::IsKeyState(DWORD state) {
    for (D3DRENDERSTATETYPE k : kKeyState)
        if ((DWORD)k == state)
            return true;
    return false;
}

GlRenderer::BatchKey GlRenderer::CurrentKey() const {
    BatchKey key;
    for (int i = 0; i < kKeyStates; ++i)
        key.rs[i] = m_rs[kKeyState[i]];
    key.texture = m_stageTexture[0];
    return key;
}

void GlRenderer::SetKey(const BatchKey& key) {
    for (int i = 0; i < kKeyStates; ++i) {
        DWORD& value = m_rs[kKeyState[i]];
        if (value != key.rs[i]) {
            value = key.rs[i];
            m_rasterDirty = true;
        }
    }
    if (m_stageTexture[0] != key.texture) {
        m_stageTexture[0] = key.texture;
        m_stagesDirty = true;
    }
}

GlRenderer::Footprint GlRenderer::FootprintOf(const Command& c, const VertexLayout& layout, size_t first,
                                              size_t end) {
    Footprint f;
    const size_t stride = c.stride;
    const BYTE* v = c.vertices.data();
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    if (layout.transformed) {
        for (size_t i = first; i < end; ++i) {
            float p[4];
            std::memcpy(p, v + i * stride, 16);
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]) || !std::isfinite(p[3]) ||
                !(p[3] > 0.0f)) {
                f.everywhere = true;
                return f;
            }
            // Pixel centres at whole coordinates: a pixel's edges are half a pixel either side.
            x0 = std::min(x0, (double)p[0] + 0.5);
            x1 = std::max(x1, (double)p[0] + 0.5);
            y0 = std::min(y0, (double)p[1] + 0.5);
            y1 = std::max(y1, (double)p[1] + 0.5);
        }
    } else {
        if (!m_footprintMatrixValid) {
            double a[4][4], b[4][4];
            auto load = [](const D3DMATRIX& m, double out[4][4]) {
                const float* e = &m._11;
                for (int r = 0; r < 4; ++r)
                    for (int k = 0; k < 4; ++k)
                        out[r][k] = e[r * 4 + k];
            };
            auto multiply = [](const double l[4][4], const double r[4][4], double out[4][4]) {
                for (int i = 0; i < 4; ++i)
                    for (int k = 0; k < 4; ++k)
                        out[i][k] = l[i][0] * r[0][k] + l[i][1] * r[1][k] + l[i][2] * r[2][k] + l[i][3] * r[3][k];
            };
            load(m_world, a);
            load(m_view, b);
            double wv[4][4];
            multiply(a, b, wv);
            load(m_projection, a);
            multiply(wv, a, m_footprintMatrix);
            m_footprintMatrixValid = true;
        }
        const double(*m)[4] = m_footprintMatrix;
        // The viewport as the GL is given it (ApplyViewport), top-left origin.
        const double vx = (double)std::min<DWORD>(m_viewport.X, 65535);
        const double vw = (double)std::min<DWORD>(m_viewport.Width, 65535);
        const double vh = (double)std::min<DWORD>(m_viewport.Height, 65535);
        const double top = (double)std::min<int64_t>((int64_t)m_viewport.Y + m_viewport.Height, 65535);
        for (size_t i = first; i < end; ++i) {
            float p[3];
            std::memcpy(p, v + i * stride, 12);
            const double x = p[0], y = p[1], z = p[2];
            const double cx = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
            const double cy = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
            const double cw = x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3];
            // A vertex behind the eye, or so near its plane that the GL's rounding could put it
            // behind, makes the primitive's picture unbounded by its vertices' projections.
            const double scale = std::fabs(x * m[0][3]) + std::fabs(y * m[1][3]) + std::fabs(z * m[2][3]) +
                                 std::fabs(m[3][3]);
            if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(scale) || !(cw > 1e-5 * scale)) {
                f.everywhere = true;
                return f;
            }
            const double wx = vx + (cx / cw + 1.0) * 0.5 * vw;
            const double wy = top - (cy / cw + 1.0) * 0.5 * vh;
            if (!std::isfinite(wx) || !std::isfinite(wy)) {
                f.everywhere = true;
                return f;
            }
            x0 = std::min(x0, wx);
            x1 = std::max(x1, wx);
            y0 = std::min(y0, wy);
            y1 = std::max(y1, wy);
        }
    }
    if (!(x0 <= x1) || !(y0 <= y1))
        return f;  // no vertex: nothing drawn
    // Pixels whose area the rectangle meets, grown for the rasteriser's rules and the edge nudge.
    const double margin = 2.0, w = (double)m_setup.width, h = (double)m_setup.height;
    const double px0 = std::floor(x0 - margin), px1 = std::floor(x1 + margin);
    const double py0 = std::floor(y0 - margin), py1 = std::floor(y1 + margin);
    if (px1 < 0.0 || py1 < 0.0 || px0 >= w || py0 >= h)
        return f;  // wholly off the target
    const int ix0 = (int)std::max(px0, 0.0), ix1 = (int)std::min(px1, w - 1.0);
    const int iy0 = (int)std::max(py0, 0.0), iy1 = (int)std::min(py1, h - 1.0);
    f.x0 = ix0 / kTileSize;
    f.x1 = ix1 / kTileSize + 1;
    f.y0 = iy0 / kTileSize;
    f.y1 = iy1 / kTileSize + 1;
    return f;
}

void GlRenderer::Draw(const Command& c) {
    const VertexLayout layout = LayoutOf(c.value);
    const uint64_t count = ElementCount(c.primitive, c.primitiveCount);
    const size_t n = c.vertexCount, stride = c.stride;
    // Everything the draw reads is checked against what the command carries.
    if (!layout.valid || count == 0 || n == 0 || stride < layout.size || c.vertices.size() < n * stride)
        return;
    const bool indexed = c.type == CommandType::DrawIndexedPrimitive;
    // The vertices the draw reads: [lowest, highest].
    size_t lowest = 0, highest = count - 1;
    if (indexed) {
        if (c.indices.size() < count)
            return;
        lowest = n;
        highest = 0;
        for (uint64_t i = 0; i < count; ++i) {
            const UINT index = c.indices[i];
            if (index >= n)
                return;
            lowest = std::min<size_t>(lowest, index);
            highest = std::max<size_t>(highest, index);
        }
    } else if (count > n) {
        return;
    }
    // Lists and strips keep only the vertices drawn; indexed draws all they were given.
    const size_t kept = indexed ? n : (size_t)count;
    // At most the vertices at the widest, one more for the start of a vertex, and the indices.
    if (m_stream && !ReserveStreams((kept + 1) * kMaxWide * sizeof(float), indexed ? count * sizeof(UINT) : 0))
        StopStreaming();
    BatchKey key = CurrentKey();
    key.fvf = c.value;
    key.primitive = c.primitive;
    key.indexed = indexed ? 1 : 0;
    const uint64_t hash = key.Hash();

    Batch* batch = nullptr;
    if (m_pendingCount == 1 && m_batchPool[m_pending[0]].hash == hash && m_batchPool[m_pending[0]].key == key) {
        // Nothing can move before the oldest batch, so what it covers is never asked.
        batch = &m_batchPool[m_pending[0]];
    } else if (m_pendingCount > 0) {
        const Footprint f = FootprintOf(c, layout, lowest, highest + 1);
        // The latest batch that drew where this draw does: it may join only that one or later.
        uint64_t after = 0;
        if (f.everywhere) {
            after = m_batchSeq;
        } else if (f.x0 < f.x1 && f.y0 < f.y1) {
            after = m_everywhereSeq;
            for (int ty = f.y0; ty < f.y1; ++ty) {
                const uint64_t* row = m_tiles.data() + (size_t)ty * m_tilesX;
                for (int tx = f.x0; tx < f.x1; ++tx)
                    after = std::max(after, row[tx]);
            }
        }
        for (int i = m_pendingCount - 1; i >= 0; --i) {
            Batch& b = m_batchPool[m_pending[i]];
            if (b.seq < after)
                break;
            if (b.hash == hash && b.key == key) {
                batch = &b;
                break;
            }
        }
        if (!batch) {
            if (m_pendingCount == kMaxBatches)
                FlushOldest();
            batch = &OpenBatch(key, hash, layout);
        }
        if (f.everywhere) {
            m_everywhereSeq = batch->seq;
        } else {
            for (int ty = f.y0; ty < f.y1; ++ty) {
                uint64_t* row = m_tiles.data() + (size_t)ty * m_tilesX;
                for (int tx = f.x0; tx < f.x1; ++tx)
                    row[tx] = batch->seq;
            }
        }
    } else {
        batch = &OpenBatch(key, hash, layout);
    }

    Batch& b = *batch;
    if (m_stream) {
        const size_t bytes = b.wide * sizeof(float), cursor = m_vertexStream.cursor;
        const size_t vertexBytes = (cursor + bytes - 1) / bytes * bytes - cursor + kept * bytes;
        if (!MapStreams(vertexBytes, indexed ? count * sizeof(UINT) : 0)) {
            // What waits is drawn from the buffers; this draw and those after it keep their own.
            StopStreaming();
            Draw(c);
            return;
        }
    }
    GLint first;
    if (indexed) {
        const UINT base = AppendVertices(b, c, layout, n);
        UINT* out;
        if (m_stream) {
            Stream& s = m_indexStream;
            first = (GLint)(s.cursor / sizeof(UINT));
            out = reinterpret_cast<UINT*>(s.map + (s.cursor - s.mapOffset));
            s.cursor += count * sizeof(UINT);
            s.frameBytes += count * sizeof(UINT);
        } else {
            if (b.indices.size() < b.indexCount + count)
                b.indices.resize(std::max(b.indices.size() * 2, (size_t)(b.indexCount + count)));
            first = (GLint)b.indexCount;
            out = b.indices.data() + b.indexCount;
            b.indexCount += count;
        }
        for (uint64_t i = 0; i < count; ++i)
            out[i] = c.indices[i] + base;
    } else {
        first = (GLint)AppendVertices(b, c, layout, count);
    }
    // A list continues the batch's last run when it follows it in the buffer.
    if (IsList(c.primitive) && !b.counts.empty() && b.firsts.back() + b.counts.back() == first) {
        b.counts.back() += (GLsizei)count;
    } else {
        b.firsts.push_back(first);
        b.counts.push_back((GLsizei)count);
    }
    if (!m_batch)
        Flush();
}

GlRenderer::Batch& GlRenderer::OpenBatch(const BatchKey& key, uint64_t hash, const VertexLayout& layout) {
    // The pool's free batches are those not pending.
    bool used[kMaxBatches] = {};
    for (int i = 0; i < m_pendingCount; ++i)
        used[m_pending[i]] = true;
    int slot = 0;
    while (used[slot])
        ++slot;
    Batch& b = m_batchPool[slot];
    b.key = key;
    b.hash = hash;
    b.seq = ++m_batchSeq;
    b.layout = layout;
    // The stage states stay as they are while the batch waits (a change draws it first). A unit
    // reads the pair in the low word of its TEXCOORDINDEX; generated coordinates are not offered.
    const int active = ActiveStageCount();
    int units = 0;
    for (int s = 0; s < m_units; ++s) {
        const UINT set = m_tss[s][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
        b.coord[s] = s < active && set < layout.texSets ? layout.texCoord + (int)set * 8 : -1;
        if (b.coord[s] >= 0)
            units = s + 1;
    }
    b.wide = 10 + 2 * (size_t)units;
    m_pending[m_pendingCount++] = slot;
    return b;
}

void GlRenderer::Flush() {
    if (m_pendingCount == 0)
        return;
    const BatchKey current = CurrentKey();
    for (int i = 0; i < m_pendingCount; ++i) {
        Batch& b = m_batchPool[m_pending[i]];
        SetKey(b.key);
        FlushBatch(b);
    }
    m_pendingCount = 0;
    SetKey(current);
}

void GlRenderer::FlushOldest() {
    if (m_pendingCount == 0)
        return;
    const BatchKey current = CurrentKey();
    Batch& b = m_batchPool[m_pending[0]];
    SetKey(b.key);
    FlushBatch(b);
    std::memmove(m_pending, m_pending + 1, sizeof(int) * (size_t)(m_pendingCount - 1));
    --m_pendingCount;
    SetKey(current);
}

int GlRenderer::ActiveStageCount() const {
    int active = 0;
    while (active < m_units && m_tss[active][D3DTSS_COLOROP] != D3DTOP_DISABLE && m_tss[active][D3DTSS_COLOROP] != 0)
        ++active;
    return active;
}

UINT GlRenderer::AppendVertices(Batch& b, const Command& c, const VertexLayout& layout, size_t n) {
    const size_t wide = b.wide, stride = c.stride;
    UINT first;
    float* out;
    if (m_stream) {
        // The batch's pointers are at the buffer's start: its vertices begin on a whole vertex
        // of its layout, and their indices count from there.
        Stream& s = m_vertexStream;
        const size_t bytes = wide * sizeof(float);
        const size_t start = (s.cursor + bytes - 1) / bytes * bytes;
        first = (UINT)(start / bytes);
        out = reinterpret_cast<float*>(s.map + (start - s.mapOffset));
        s.frameBytes += start + n * bytes - s.cursor;
        s.cursor = start + n * bytes;
    } else {
        first = b.vertexCount;
        if (b.vertices.size() < (first + n) * wide)
            b.vertices.resize(std::max(b.vertices.size() * 2, (first + n) * wide));
        out = b.vertices.data() + first * wide;
        b.vertexCount += (UINT)n;
    }
    const int* coord = b.coord;
    const BYTE* base = c.vertices.data();
    for (size_t i = 0; i < n; ++i, out += wide) {
        const BYTE* v = base + i * stride;
        if (layout.transformed) {
            float p[4];
            std::memcpy(p, v, 16);
            const float w = p[3] > 0.0f && std::isfinite(p[3]) ? 1.0f / p[3] : 1.0f;
            out[0] = p[0] * w;
            out[1] = p[1] * w;
            out[2] = p[2] * w;
            out[3] = w;
        } else {
            std::memcpy(out, v, 12);
            out[3] = 1.0f;
        }
        if (layout.normal >= 0)
            std::memcpy(out + 4, v + layout.normal, 12);
        if (layout.diffuse >= 0)
            ToRgba(v + layout.diffuse, reinterpret_cast<BYTE*>(out + 7));
        if (layout.specular >= 0) {
            ToRgba(v + layout.specular, reinterpret_cast<BYTE*>(out + 8));
            out[9] = 1.0f - (float)v[layout.specular + 3] / 255.0f;
        }
        for (int s = 0; s < m_units; ++s)
            if (coord[s] >= 0)
                std::memcpy(out + 10 + 2 * s, v + coord[s], 8);
    }
    return first;
}

bool GlRenderer::ReserveStreams(size_t vertexBytes, size_t indexBytes) {
    const bool vertices = m_vertexStream.cursor + vertexBytes <= m_vertexStream.size;
    const bool indices = m_indexStream.cursor + indexBytes <= m_indexStream.size;
    if (vertices && indices)
        return true;
    if (vertexBytes > kMaxStreamBytes / 2 || indexBytes > kMaxStreamBytes / 2)
        return false;
    // The batches waiting read the storage about to be let go.
    Flush();
    // Grown when this frame so far would fill more than half of it.
    auto grown = [](const Stream& s, size_t more) {
        size_t size = s.size;
        while (size < 2 * (s.frameBytes + more) && size < kMaxStreamBytes)
            size *= 2;
        return size;
    };
    if (!vertices)
        Restart(m_vertexStream, grown(m_vertexStream, vertexBytes));
    if (!indices)
        Restart(m_indexStream, grown(m_indexStream, indexBytes));
    return true;
}

void GlRenderer::EndStreamFrame(Stream& s, bool windowEnds) {
    const size_t frame = s.frameBytes;
    s.frameBytes = 0;
    s.peak = std::max(s.peak, frame);
    if (windowEnds) {
        s.lastPeak = s.peak;
        s.peak = 0;
    }
    if (s.size - s.cursor < frame + frame / 4) {
        size_t size = s.size;
        while (size < 2 * frame && size < kMaxStreamBytes)
            size *= 2;
        Restart(s, size);
        return;
    }
    const size_t first = s.target == GL_ARRAY_BUFFER ? kFirstVertexStreamBytes : kFirstIndexStreamBytes;
    const size_t need = std::max(s.peak, s.lastPeak);
    if (!m_streamWindowSeen || s.size <= first || need >= s.size / kGiveBackShare)
        return;
    size_t size = first;
    while (size < 2 * need && size < s.size)
        size *= 2;
    Restart(s, size);
}

void GlRenderer::Restart(Stream& s, size_t size) {
    // What the storage holds goes; a loss reported as it does still costs the frame, whose
    // earlier draws read it.
    if (!Unmap(s))
        LoseFrame();
    s.cursor = 0;
    if (size == s.size) {
        // The same room again, as at the end of nearly every lap: the next mapping lets go of
        // the contents, and the GL keeps them for the draws given them or waits for those. A
        // new storage each lap would have the driver allocate and free megabytes several times
        // a second, whose holes its other allocations fill, so that its heap keeps growing.
        s.discard = true;
        ++t_glTally.bufferRewinds;
        return;
    }
    // New storage: the GL keeps the old one until the draws given it have read it.
    m_cache.BindBuffer(s.target, s.name);
    m_gl.BufferData(s.target, (GLsizeiptr)size, nullptr, GL_STREAM_DRAW);
    ++t_glTally.bufferStorages;
    s.size = size;
    s.discard = false;
}

bool GlRenderer::MapStreams(size_t vertexBytes, size_t indexBytes) {
    auto map = [this](Stream& s, size_t bytes) {
        if (s.cursor + bytes > s.size)
            return false;
        if (s.map)
            return true;
        // Nothing given to the GL in this lap reads past the cursor, so the mapping need not
        // wait for it; the lap's first mapping lets go of the last lap's contents.
        m_cache.BindBuffer(s.target, s.name);
        const GLbitfield access = s.discard ? GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT
                                            : GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT |
                                                  GL_MAP_INVALIDATE_RANGE_BIT;
        s.map = static_cast<BYTE*>(m_gl.MapBufferRange(s.target, (GLintptr)s.cursor,
                                                       (GLsizeiptr)(s.size - s.cursor), access));
        s.mapOffset = s.cursor;
        if (s.map)
            s.discard = false;
        return s.map != nullptr;
    };
    return map(m_vertexStream, vertexBytes) && (indexBytes == 0 || map(m_indexStream, indexBytes));
}

bool GlRenderer::Unmap(Stream& s) {
    if (!s.map)
        return true;
    // False only when the storage was lost (as to a mode change).
    m_cache.BindBuffer(s.target, s.name);
    bool kept = m_gl.UnmapBuffer(s.target) == GL_TRUE;
    s.map = nullptr;
    if (s.target == GL_ARRAY_BUFFER && m_setup.lostBufferFrame >= 0 && m_frames >= (uint64_t)m_setup.lostBufferFrame &&
        m_frames <= (uint64_t)m_setup.lostBufferLast && m_lossMadeIn != (int64_t)m_frames) {
        m_lossMadeIn = (int64_t)m_frames;
        kept = false;
    }
    return kept;
}

bool GlRenderer::UnmapStreams() {
    const bool vertices = Unmap(m_vertexStream);
    const bool indices = Unmap(m_indexStream);
    return vertices && indices;
}

void GlRenderer::LoseFrame() {
    for (int i = 0; i < m_pendingCount; ++i)
        ClearRuns(m_batchPool[m_pending[i]]);
    if (!m_frameLost)
        std::fprintf(stderr, "GL device: a vertex buffer's storage was lost; the frame's draws so far are dropped\n");
    m_frameLost = true;
    // Nothing waits on either storage now.
    if (m_vertexStream.name)
        Restart(m_vertexStream, m_vertexStream.size);
    if (m_indexStream.name)
        Restart(m_indexStream, m_indexStream.size);
}

void GlRenderer::StopStreaming() {
    Flush();
    if (!UnmapStreams())
        LoseFrame();
    // Their storage is not used again: the GL keeps it only for the draws already given it.
    CloseStreams();
}

const void* GlRenderer::IndexStart(const Batch& b, GLint first) const {
    if (m_stream)
        return reinterpret_cast<const void*>((uintptr_t)first * sizeof(UINT));
    return b.indices.data() + first;
}

void GlRenderer::ClearRuns(Batch& b) {
    b.vertexCount = 0;
    b.indexCount = 0;
    b.firsts.clear();
    b.counts.clear();
}

void GlRenderer::FlushBatch(Batch& b) {
    if (b.counts.empty())
        return;  // opened for a draw that went elsewhere, or dropped with a lost storage
    // The GL draws nothing from a buffer that is mapped.
    if (m_stream && !UnmapStreams()) {
        LoseFrame();
        return;
    }
    const VertexLayout& layout = b.layout;
    const bool transformed = layout.transformed;
    const int mode = transformed ? 1 : 0;
    if (mode != m_lastMode) {
        m_viewportDirty = m_transformDirty = m_lightsDirty = m_clipDirty = m_materialDirty = true;
        m_lastMode = mode;
    }
    if (m_rasterDirty) {
        ApplyRaster();
        m_rasterDirty = false;
    }
    if (m_viewportDirty) {
        ApplyViewport(transformed);
        m_viewportDirty = false;
    }
    if (transformed) {
        if (m_transformDirty) {
            ApplyTransforms(true);
            m_transformDirty = false;
        }
        if (m_clipDirty) {
            for (int i = 0; i < 6; ++i)
                glDisable(GL_CLIP_PLANE0 + i);
            m_clipDirty = false;
        }
    } else if (m_transformDirty || m_lightsDirty || m_clipDirty) {
        ApplyTransforms(false);
        m_transformDirty = false;
    }
    if (m_materialDirty || m_colorMaterialUsed || m_lastLayout != b.key.fvf) {
        ApplyLighting(transformed, layout);
        m_materialDirty = false;
    }
    m_lastLayout = b.key.fvf;
    const bool fogFromSpecular = ApplyFog(transformed, layout);
    if (m_stagesDirty) {
        m_activeStages = ApplyStages();
        m_stagesDirty = false;
    }

    const GLsizei stride = (GLsizei)(b.wide * sizeof(float));
    // A field's place: an offset into the shared buffer, or an address in the batch's own.
    auto field = [&](size_t floats) -> const void* {
        if (m_stream)
            return reinterpret_cast<const void*>(floats * sizeof(float));
        return b.vertices.data() + floats;
    };
    if (m_stream)
        t_cache->BindBuffer(GL_ARRAY_BUFFER, m_vertexStream.name);
    glVertexPointer(transformed ? 4 : 3, GL_FLOAT, stride, field(0));
    if (layout.normal >= 0 && !transformed) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, field(4));
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
        glNormal3f(0.0f, 0.0f, 0.0f);
    }
    if (layout.diffuse >= 0) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, field(7));
    } else {
        // Vertices without a colour are opaque white.
        glDisableClientState(GL_COLOR_ARRAY);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    // The vertices' specular colour is added after texturing where lighting does not make one.
    const bool addSpecular = layout.specular >= 0 && m_rs[D3DRS_SPECULARENABLE] && m_gl.SecondaryColorPointer &&
                             (transformed || !m_rs[D3DRS_LIGHTING]);
    if (addSpecular) {
        glEnable(GL_COLOR_SUM);
        glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
        t_cache->SecondaryColorPointer(3, GL_UNSIGNED_BYTE, stride, field(8));
    } else {
        glDisable(GL_COLOR_SUM);
        if (m_gl.SecondaryColorPointer)
            glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
    }
    if (fogFromSpecular) {
        glEnableClientState(GL_FOG_COORD_ARRAY);
        t_cache->FogCoordPointer(GL_FLOAT, stride, field(9));
    } else if (m_gl.FogCoordPointer) {
        glDisableClientState(GL_FOG_COORD_ARRAY);
    }
    for (int s = 0; s < m_units; ++s) {
        const bool use = b.coord[s] >= 0;
        const unsigned bit = 1u << s;
        if (!use && !(m_coordArrays & bit))
            continue;
        t_cache->ClientActiveTexture(GL_TEXTURE0 + s);
        if (use) {
            if (!(m_coordArrays & bit))
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, stride, field(10 + 2 * (size_t)s));
            m_coordArrays |= bit;
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            m_coordArrays &= ~bit;
        }
    }
    t_cache->ClientActiveTexture(GL_TEXTURE0);

    // A batch's runs are drawn side by side in one call.
    const GLenum primitive = PrimitiveOf(b.key.primitive);
    const size_t runs = b.counts.size();
    if (b.key.indexed) {
        if (m_stream)
            t_cache->BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexStream.name);
        if (runs == 1) {
            glDrawElements(primitive, b.counts[0], GL_UNSIGNED_INT, IndexStart(b, b.firsts[0]));
        } else {
            m_indexStarts.resize(runs);
            for (size_t i = 0; i < runs; ++i)
                m_indexStarts[i] = IndexStart(b, b.firsts[i]);
            if (m_gl.MultiDrawElements) {
                ++t_glTally.draws;
                m_gl.MultiDrawElements(primitive, b.counts.data(), GL_UNSIGNED_INT, m_indexStarts.data(),
                                       (GLsizei)runs);
            } else {
                for (size_t i = 0; i < runs; ++i)
                    glDrawElements(primitive, b.counts[i], GL_UNSIGNED_INT, m_indexStarts[i]);
            }
        }
    } else if (runs == 1) {
        glDrawArrays(primitive, b.firsts[0], b.counts[0]);
    } else if (m_gl.MultiDrawArrays) {
        ++t_glTally.draws;
        m_gl.MultiDrawArrays(primitive, b.firsts.data(), b.counts.data(), (GLsizei)runs);
    } else {
        for (size_t i = 0; i < runs; ++i)
            glDrawArrays(primitive, b.firsts[i], b.counts[i]);
    }
    // The batch's own buffer is reused from its start: the GL has read the vertices by now.
    ClearRuns(b);
}

}  // namespace d3d8
