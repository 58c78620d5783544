// The recording back end: keeps the command stream for inspection and a system-memory render
// target that Clear fills, so that start-up and screen captures run without a display.
#include "platform/d3d8/Recorder.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

namespace d3d8 {

namespace {

const size_t kMaxRecorded = 200000;
const size_t kChunkRecords = 4096;
const size_t kBlockBytes = 64 * 1024;

// A picture of the render target. A frame clears the whole target once and presents it, so a
// picture of one colour is kept as that colour alone: the clear and the present then copy no
// pixels. It takes its pixels when a clear covers only part of it.
struct Target {
    size_t size = 0;
    bool solid = true;
    DWORD color = 0;
    std::vector<DWORD> pixels;  // size values when not solid

    void Reset(size_t n) {
        size = n;
        solid = true;
        color = 0;
        pixels.clear();
    }
    void Paint(DWORD value) {
        solid = true;
        color = value;
    }
    DWORD* Pixels() {
        if (solid) {
            pixels.assign(size, color);
            solid = false;
        }
        return pixels.data();
    }
    void CopyFrom(const Target& other) {
        size = other.size;
        solid = other.solid;
        color = other.color;
        if (!solid)
            pixels = other.pixels;  // into the room this picture already has
    }
};

// Bytes handed out in blocks that never move once given: a reader may copy what a record
// points at while its writer takes more. Each piece starts 8-aligned. Reset keeps the blocks
// for the next round.
class Arena {
public:
    BYTE* Take(size_t n) {
        if (n == 0)
            return nullptr;
        n = (n + 7) & ~(size_t)7;
        if (m_block < m_blocks.size() && m_used + n <= m_blocks[m_block].size) {
            BYTE* p = m_blocks[m_block].bytes.get() + m_used;
            m_used += n;
            // The lines a few pieces on are asked for now: memory this far on was last
            // written a clear ago and is seldom in the cache any more.
            __builtin_prefetch(p + n + 512, 1);
            return p;
        }
        if (m_block < m_blocks.size() && m_used > 0)
            ++m_block;
        if (m_block == m_blocks.size() || m_blocks[m_block].size < n) {
            // A new block in this place; a smaller one kept stays for later rounds.
            const size_t size = std::max(n, kBlockBytes);
            m_blocks.insert(m_blocks.begin() + (std::ptrdiff_t)m_block, Block{std::unique_ptr<BYTE[]>(new BYTE[size]), size});
        }
        m_used = n;
        return m_blocks[m_block].bytes.get();
    }
    void Reset() {
        m_block = 0;
        m_used = 0;
    }

private:
    struct Block {
        std::unique_ptr<BYTE[]> bytes;
        size_t size;
    };
    std::vector<Block> m_blocks;
    size_t m_block = 0;  // the block being filled
    size_t m_used = 0;   // bytes of it given
};

// One recorded command: the fields a Command keeps in its head, and the rest of it (matrix,
// light, rectangles, vertices ...) in the chunk's bytes, laid out as Encode writes it.
// Kept small: a frame records thousands, and each is a write to memory not touched since the
// last clear.
struct Record {
    BYTE type = 0;   // a CommandType
    BYTE stage = 0;  // below the stage count, or a texture's level
    DWORD state = 0;
    DWORD value = 0;
    UINT texture = 0;
    const BYTE* data = nullptr;

    CommandType Type() const { return (CommandType)type; }
};
static_assert(sizeof(Record) <= 24, "a record stays small");

using Pixels = std::shared_ptr<const std::vector<BYTE>>;

// The heads of the types whose rest is more than one structure.
struct ClearData {
    D3DCOLOR color;
    float z;
    DWORD stencil;
    size_t rects;  // D3DRECTs that follow
};
struct PresentData {
    bool hasSource;
    bool hasDest;
    RECT source;
    RECT dest;
    HWND window;
};
struct alignas(8) DrawData {
    D3DPRIMITIVETYPE primitive;
    UINT primitiveCount;
    UINT vertexCount;
    UINT minIndex;
    UINT stride;
    UINT indices;        // indices that follow, as the game gave them
    UINT indexBytes;     // of one of them: 2 or 4 (widened to 32 bits when read)
    size_t vertexBytes;  // bytes that follow them
};
struct alignas(8) TextureData {
    UINT width;
    UINT height;
    UINT levels;
    D3DFORMAT format;
    INT pitch;
};
// An upload's pixels are held by a Pixels made in the chunk's bytes after its TextureData,
// ended when the chunk is reused.
Pixels* UploadPixels(const Record& r) {
    return reinterpret_cast<Pixels*>(const_cast<BYTE*>(r.data) + sizeof(TextureData));
}

template <typename T>
BYTE* Put(BYTE* at, const T& value) {
    std::memcpy(at, &value, sizeof(T));
    return at + sizeof(T);
}
template <typename T>
const BYTE* Get(const BYTE* at, T* value) {
    std::memcpy(value, at, sizeof(T));
    return at + sizeof(T);
}
template <typename T>
const BYTE* GetArray(const BYTE* at, size_t n, std::vector<T>* out) {
    out->resize(n);
    if (n > 0)
        std::memcpy(out->data(), at, n * sizeof(T));
    return at + n * sizeof(T);
}

// Commands in the order they were recorded, a record each. A chunk that a back end owns is
// written by that back end alone, with no lock: it fills the next record and then publishes the
// count, which readers take under the store's lock and read no further than. A chunk that none
// owns is written, read and reused under the lock only.
struct Chunk {
    std::unique_ptr<Record[]> records{new Record[kChunkRecords]};
    std::atomic<size_t> published{0};
    size_t hidden = 0;            // leading records a clear or the bound took away (lock)
    const void* owner = nullptr;  // the back end appending to it (lock)
    Arena bytes;                  // the owner's while it has one
    // A clear hid every record of this owned chunk; its owner starts it over at its next record
    // (set and cleared under the lock, read by the owner without it).
    std::atomic<bool> cleared{false};

    void Reset() {
        const size_t n = published.load(std::memory_order_relaxed);
        for (size_t i = 0; i < n; ++i)
            if (records[i].Type() == CommandType::UploadTextureLevel)
                UploadPixels(records[i])->~Pixels();
        published.store(0, std::memory_order_relaxed);
        hidden = 0;
        owner = nullptr;
        bytes.Reset();
        cleared.store(false, std::memory_order_relaxed);
    }
};

// The recorded stream: chunks oldest first, of every recording device in call order, and the
// render target. A recording device alone appends to a chunk of its own; while two or more are
// open, each appends to the newest chunk under the lock, so that their commands keep the order
// of their calls. Chunks that leave keep their room for the next ones, so that once the store
// has grown, recording a command allocates nothing.
struct Store {
    std::mutex lock;
    std::vector<std::unique_ptr<Chunk>> chunks;
    std::vector<std::unique_ptr<Chunk>> spare;
    std::atomic<Chunk*> newest{nullptr};  // written under the lock
    std::atomic<int> open{0};             // recording back ends open; written under the lock

    // Under the lock: a chunk for owner after every other.
    Chunk* StartChunk(const void* owner) {
        std::unique_ptr<Chunk> chunk;
        if (spare.empty()) {
            chunk = std::make_unique<Chunk>();
        } else {
            chunk = std::move(spare.back());
            spare.pop_back();
        }
        chunk->owner = owner;
        chunks.push_back(std::move(chunk));
        newest.store(chunks.back().get(), std::memory_order_relaxed);
        Trim();
        return chunks.back().get();
    }

    void Recycle(std::vector<std::unique_ptr<Chunk>>::iterator at) {
        (*at)->Reset();
        spare.push_back(std::move(*at));
        chunks.erase(at);
    }

    // Chunks wholly older than the newest kMaxRecorded commands go (an owned one is emptied
    // instead: its owner may be writing it).
    void Trim() {
        size_t total = 0;
        for (const auto& c : chunks)
            total += c->published.load(std::memory_order_acquire) - c->hidden;
        size_t excess = total > kMaxRecorded ? total - kMaxRecorded : 0;
        for (auto it = chunks.begin(); it != chunks.end() && excess > 0;) {
            Chunk& c = **it;
            const size_t visible = c.published.load(std::memory_order_acquire) - c.hidden;
            if (visible > excess)
                break;
            excess -= visible;
            if (c.owner == nullptr) {
                Recycle(it);
            } else {
                c.hidden += visible;
                ++it;
            }
        }
    }

    // Under the lock: f for each of the newest kMaxRecorded commands, oldest first.
    template <typename F>
    void ForEach(F&& f) const {
        struct Span {
            const Chunk* chunk;
            size_t begin, end;
        };
        std::vector<Span> spans;
        size_t total = 0;
        for (const auto& c : chunks) {
            const size_t end = c->published.load(std::memory_order_acquire);
            spans.push_back(Span{c.get(), c->hidden, end});
            total += end - c->hidden;
        }
        size_t skip = total > kMaxRecorded ? total - kMaxRecorded : 0;
        for (const Span& s : spans) {
            for (size_t i = s.begin; i < s.end; ++i) {
                if (skip > 0) {
                    --skip;
                    continue;
                }
                f(s.chunk->records[i]);
            }
        }
    }

    // The chunks keep their room: a frame's clear costs nothing whatever the store's size.
    void Clear() {
        for (auto it = chunks.begin(); it != chunks.end();) {
            if ((*it)->owner == nullptr) {
                Recycle(it);
            } else {
                (*it)->hidden = (*it)->published.load(std::memory_order_acquire);
                (*it)->cleared.store(true, std::memory_order_relaxed);
                ++it;
            }
        }
        newest.store(chunks.empty() ? nullptr : chunks.back().get(), std::memory_order_relaxed);
    }

    bool haveTarget = false;
    UINT width = 0;
    UINT height = 0;
    Target back;
    Target front;
};

Store& TheStore() {
    static Store* store = new Store;  // outlives every device, also at exit
    return *store;
}

// The Command a record keeps.
Command Decode(const Record& r) {
    Command c;
    c.type = r.Type();
    c.stage = r.stage;
    c.state = r.state;
    c.value = r.value;
    c.texture = r.texture;
    const BYTE* at = r.data;
    switch (r.Type()) {
    case CommandType::Transform: Get(at, &c.matrix); break;
    case CommandType::Material: Get(at, &c.material); break;
    case CommandType::Light: Get(at, &c.light); break;
    case CommandType::Viewport: Get(at, &c.viewport); break;
    case CommandType::ClipPlane: Get(at, &c.plane); break;
    case CommandType::Clear: {
        ClearData d;
        at = Get(at, &d);
        c.color = d.color;
        c.z = d.z;
        c.stencil = d.stencil;
        GetArray(at, d.rects, &c.rects);
        break;
    }
    case CommandType::Present: {
        PresentData d;
        Get(at, &d);
        c.hasSource = d.hasSource;
        c.hasDest = d.hasDest;
        c.source = d.source;
        c.dest = d.dest;
        c.window = d.window;
        break;
    }
    case CommandType::DrawPrimitive:
    case CommandType::DrawIndexedPrimitive: {
        DrawData d;
        at = Get(at, &d);
        c.primitive = d.primitive;
        c.primitiveCount = d.primitiveCount;
        c.vertexCount = d.vertexCount;
        c.minIndex = d.minIndex;
        c.stride = d.stride;
        if (d.indexBytes == 2) {
            std::vector<WORD> narrow;
            at = GetArray(at, d.indices, &narrow);
            c.indices.assign(narrow.begin(), narrow.end());
        } else {
            at = GetArray(at, d.indices, &c.indices);
        }
        GetArray(at, d.vertexBytes, &c.vertices);
        break;
    }
    case CommandType::CreateTexture:
    case CommandType::UploadTextureLevel: {
        TextureData d;
        Get(at, &d);
        c.width = d.width;
        c.height = d.height;
        c.levels = d.levels;
        c.format = d.format;
        c.pitch = d.pitch;
        if (r.Type() == CommandType::UploadTextureLevel)
            c.pixels = *UploadPixels(r);
        break;
    }
    default: break;
    }
    return c;
}

bool ReadPicture(const Target& picture, UINT width, UINT height, const RECT& rect,
                 std::vector<DWORD>* pixels) {
    if (rect.left < 0 || rect.top < 0 || rect.right <= rect.left || rect.bottom <= rect.top ||
        (UINT)rect.right > width || (UINT)rect.bottom > height)
        return false;
    UINT w = (UINT)(rect.right - rect.left), h = (UINT)(rect.bottom - rect.top);
    if (picture.solid) {
        pixels->assign((size_t)w * h, picture.color);
        return true;
    }
    pixels->resize((size_t)w * h);
    for (UINT y = 0; y < h; ++y)
        std::copy_n(picture.pixels.begin() + (size_t)(rect.top + y) * width + rect.left, w,
                    pixels->begin() + (size_t)y * w);
    return true;
}

// Every call comes under the device's lock, so a back end's own fields need no other; the
// store's lock is taken for a new chunk, the render target (Clear, Present, reads) and Open.
class RecordBackend : public Backend {
public:
    ~RecordBackend() override { Close(); }

    bool Open(const BackendSetup& setup) override {
        Store& s = TheStore();
        std::lock_guard<std::mutex> guard(s.lock);
        if (!m_open) {
            m_open = true;
            s.open.store(s.open.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        }
        s.haveTarget = true;
        s.width = setup.width;
        s.height = setup.height;
        s.back.Reset((size_t)setup.width * setup.height);
        s.front.Reset((size_t)setup.width * setup.height);
        m_viewport = D3DVIEWPORT8{0, 0, setup.width, setup.height, 0.0f, 1.0f};
        return true;
    }

    void SetState(CommandType type, DWORD stage, DWORD state, DWORD value) override {
        const bool texture = type == CommandType::Texture;
        Head(type, stage, state, texture ? 0 : value, texture ? value : 0);
        Publish();
    }

    void SetTransform(DWORD state, const D3DMATRIX& matrix) override {
        Record& r = Head(CommandType::Transform, 0, state, 0, 0);
        BYTE* at = Bytes(r, sizeof matrix);
        Put(at, matrix);
        Publish();
    }

    void Draw(const DrawCall& draw) override {
        Record& r = Head(draw.type, 0, 0, draw.fvf, 0);
        const size_t vertexBytes = (size_t)draw.vertexCount * draw.stride;
        const UINT indexBytes = draw.indices16 ? 2 : 4;
        const size_t allIndexBytes = (size_t)draw.indexCount * indexBytes;
        BYTE* at = Bytes(r, sizeof(DrawData) + allIndexBytes + vertexBytes);
        // Made in place (the bytes are 8-aligned): a copy from the stack would read back the
        // head's fields as one wide load just after they were stored apart, and wait for them.
        new (at) DrawData{draw.primitive, draw.primitiveCount, draw.vertexCount, draw.minIndex, draw.stride,
                          draw.indexCount, indexBytes, vertexBytes};
        at += sizeof(DrawData);
        if (allIndexBytes > 0)
            std::memcpy(at, draw.indices, allIndexBytes);
        at += allIndexBytes;
        if (vertexBytes > 0)
            std::memcpy(at, draw.vertices, vertexBytes);
        Publish();
    }

    void Execute(Command&& command) override {
        Target(command);
        Record& r = Head(command.type, command.stage, command.state, command.value, command.texture);
        switch (command.type) {
        case CommandType::Transform: Put(Bytes(r, sizeof command.matrix), command.matrix); break;
        case CommandType::Material: Put(Bytes(r, sizeof command.material), command.material); break;
        case CommandType::Light: Put(Bytes(r, sizeof command.light), command.light); break;
        case CommandType::Viewport: Put(Bytes(r, sizeof command.viewport), command.viewport); break;
        case CommandType::ClipPlane: Put(Bytes(r, sizeof command.plane), command.plane); break;
        case CommandType::Clear: {
            const size_t n = command.rects.size();
            BYTE* at = Bytes(r, sizeof(ClearData) + n * sizeof(D3DRECT));
            at = Put(at, ClearData{command.color, command.z, command.stencil, n});
            if (n > 0)
                std::memcpy(at, command.rects.data(), n * sizeof(D3DRECT));
            break;
        }
        case CommandType::Present:
            Put(Bytes(r, sizeof(PresentData)),
                PresentData{command.hasSource, command.hasDest, command.source, command.dest, command.window});
            break;
        case CommandType::DrawPrimitive:
        case CommandType::DrawIndexedPrimitive: {
            const size_t n = command.indices.size(), vertexBytes = command.vertices.size();
            BYTE* at = Bytes(r, sizeof(DrawData) + n * sizeof(UINT) + vertexBytes);
            at = Put(at, DrawData{command.primitive, command.primitiveCount, command.vertexCount, command.minIndex,
                                  command.stride, (UINT)n, (UINT)sizeof(UINT), vertexBytes});
            if (n > 0)
                std::memcpy(at, command.indices.data(), n * sizeof(UINT));
            if (vertexBytes > 0)
                std::memcpy(at + n * sizeof(UINT), command.vertices.data(), vertexBytes);
            break;
        }
        case CommandType::CreateTexture:
        case CommandType::UploadTextureLevel: {
            const bool upload = command.type == CommandType::UploadTextureLevel;
            BYTE* at = Bytes(r, sizeof(TextureData) + (upload ? sizeof(Pixels) : 0));
            at = Put(at, TextureData{command.width, command.height, command.levels, command.format, command.pitch});
            if (upload)
                new (at) Pixels(std::move(command.pixels));
            break;
        }
        default: break;
        }
        Publish();
        command.vertices.clear();
        command.indices.clear();
        command.rects.clear();
        command.pixels.reset();
    }

    bool ReadRenderTarget(const RECT& rect, std::vector<DWORD>* pixels) override {
        Store& s = TheStore();
        std::lock_guard<std::mutex> guard(s.lock);
        return ReadPicture(s.back, s.width, s.height, rect, pixels);
    }

    bool ReadFrontBuffer(const RECT& rect, std::vector<DWORD>* pixels) override {
        Store& s = TheStore();
        std::lock_guard<std::mutex> guard(s.lock);
        return ReadPicture(s.front, s.width, s.height, rect, pixels);
    }

    void Close() override {
        if (!m_open)
            return;
        Store& s = TheStore();
        std::lock_guard<std::mutex> guard(s.lock);
        m_open = false;
        s.open.store(s.open.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
        LeaveChunk();
    }

private:
    // The place of the next record: in this back end's own chunk while it is the only one open
    // (a new one when it is full or when another recorded since), else in the newest chunk that
    // none owns, with the store's lock held until Publish makes the record readable.
    Record& Next() {
        Store& s = TheStore();
        if (m_chunk && m_used < kChunkRecords && s.open.load(std::memory_order_relaxed) == 1 &&
            s.newest.load(std::memory_order_relaxed) == m_chunk) {
            if (m_chunk->cleared.load(std::memory_order_relaxed)) {
                // The records a clear hid are ended now, with the pixels their uploads hold,
                // rather than when the chunk fills: a headless run that clears after every frame
                // keeps no frame's textures past the next.
                std::lock_guard<std::mutex> guard(s.lock);
                m_chunk->cleared.store(false, std::memory_order_relaxed);
                if (m_chunk->hidden == m_used) {
                    m_chunk->Reset();
                    m_chunk->owner = this;
                    m_used = 0;
                }
            }
            m_target = m_chunk;
            __builtin_prefetch(&m_chunk->records[0] + std::min(m_used + 16, kChunkRecords - 1), 1);
            return m_chunk->records[m_used];
        }
        std::unique_lock<std::mutex> held(s.lock);
        LeaveChunk();
        if (s.open.load(std::memory_order_relaxed) <= 1) {
            m_chunk = s.StartChunk(this);
            m_used = 0;
            m_target = m_chunk;
            return m_chunk->records[0];
        }
        Chunk* c = s.newest.load(std::memory_order_relaxed);
        if (!c || c->owner || c->published.load(std::memory_order_relaxed) == kChunkRecords)
            c = s.StartChunk(nullptr);
        m_target = c;
        m_held = std::move(held);
        return c->records[c->published.load(std::memory_order_relaxed)];
    }
    void Publish() {
        if (m_target == m_chunk) {
            m_chunk->published.store(++m_used, std::memory_order_release);
        } else {
            m_target->published.store(m_target->published.load(std::memory_order_relaxed) + 1,
                                      std::memory_order_release);
            m_held.unlock();
        }
    }
    // Under the store's lock: this back end's chunk left to the store.
    void LeaveChunk() {
        if (m_chunk)
            m_chunk->owner = nullptr;
        m_chunk = nullptr;
        m_used = 0;
    }

    Record& Head(CommandType type, DWORD stage, DWORD state, DWORD value, UINT texture) {
        Record& r = Next();
        r.type = (BYTE)type;
        r.stage = (BYTE)stage;
        r.state = state;
        r.value = value;
        r.texture = texture;
        r.data = nullptr;
        return r;
    }
    // n bytes of the record's rest, in its chunk.
    BYTE* Bytes(Record& r, size_t n) {
        BYTE* at = m_target->bytes.Take(n);
        r.data = at;
        return at;
    }

    // What a command does to the render target and to the viewport a clear is cut to.
    void Target(const Command& command) {
        if (command.type == CommandType::Viewport) {
            m_viewport = command.viewport;
        } else if (command.type == CommandType::Clear && (command.value & D3DCLEAR_TARGET)) {
            Store& s = TheStore();
            std::lock_guard<std::mutex> guard(s.lock);
            Fill(s, command);
        } else if (command.type == CommandType::Present) {
            Store& s = TheStore();
            std::lock_guard<std::mutex> guard(s.lock);
            s.front.CopyFrom(s.back);
        }
    }

    // Clear covers the viewport, or the given rectangles cut to it.
    void Fill(Store& s, const Command& command) {
        LONG vx0 = (LONG)std::min<DWORD>(m_viewport.X, s.width), vy0 = (LONG)std::min<DWORD>(m_viewport.Y, s.height);
        LONG vx1 = (LONG)std::min<UINT>(m_viewport.X + m_viewport.Width, s.width);
        LONG vy1 = (LONG)std::min<UINT>(m_viewport.Y + m_viewport.Height, s.height);
        std::vector<D3DRECT> rects = command.rects;
        if (rects.empty())
            rects.push_back(D3DRECT{vx0, vy0, vx1, vy1});
        for (const D3DRECT& r : rects) {
            LONG x0 = std::max(r.x1, vx0), y0 = std::max(r.y1, vy0);
            LONG x1 = std::min(r.x2, vx1), y1 = std::min(r.y2, vy1);
            if (x0 >= x1 || y0 >= y1)
                continue;
            if (x0 == 0 && y0 == 0 && (UINT)x1 == s.width && (UINT)y1 == s.height) {
                s.back.Paint(command.color);
                continue;
            }
            DWORD* back = s.back.Pixels();
            for (LONG y = y0; y < y1; ++y)
                std::fill(back + (size_t)y * s.width + x0, back + (size_t)y * s.width + x1, command.color);
        }
    }

    D3DVIEWPORT8 m_viewport = {};
    bool m_open = false;
    Chunk* m_chunk = nullptr;   // the chunk this back end owns, if any
    size_t m_used = 0;          // records of it filled
    Chunk* m_target = nullptr;  // the chunk of the record being filled
    std::unique_lock<std::mutex> m_held;  // the store's lock while it is a chunk none owns
};

}  // namespace

std::unique_ptr<Backend> CreateRecordBackend() {
    return std::make_unique<RecordBackend>();
}

std::vector<Command> RecordedCommands() {
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    std::vector<Command> out;
    s.ForEach([&out](const Record& r) { out.push_back(Decode(r)); });
    return out;
}

std::vector<Command> RecordedCommands(CommandType type) {
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    std::vector<Command> out;
    s.ForEach([&out, type](const Record& r) {
        if (r.Type() == type)
            out.push_back(Decode(r));
    });
    return out;
}

void ClearRecording() {
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    s.Clear();
}

bool RecordedRenderTarget(std::vector<DWORD>* pixels, UINT* width, UINT* height) {
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.haveTarget)
        return false;
    if (pixels) {
        if (s.back.solid)
            pixels->assign(s.back.size, s.back.color);
        else
            *pixels = s.back.pixels;
    }
    if (width)
        *width = s.width;
    if (height)
        *height = s.height;
    return true;
}

}  // namespace d3d8
