// The recording back end: keeps the command stream for inspection and a system-memory render
// target that Clear fills, so that start-up and screen captures run without a display.
#include "platform/d3d8/Recorder.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include <sys/mman.h>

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

// The store's memory: its records and bytes, in pieces of 2 MB that the kernel is asked to back
// with huge pages. A round of recording sweeps over megabytes of it between clears, beside the
// game's own memory; on pages of 4 KB every sixteen or so draws would start a page whose
// translation has left the TLB. Never given back: the store lives as long as the process and
// keeps its room for the next rounds. Any thread may take some (a back end filling its own
// chunk takes blocks without the store's lock).
class StoreMemory {
public:
    static BYTE* Take(size_t n) {
        static StoreMemory* memory = new StoreMemory;
        return memory->Give(n);
    }

private:
    static constexpr size_t kPiece = 2 * 1024 * 1024;

    BYTE* Give(size_t n) {
        n = (n + 63) & ~(size_t)63;
        if (n > kPiece / 4)
            return Piece(n);  // a piece of its own
        std::lock_guard<std::mutex> guard(m_lock);
        if (n > m_room) {
            m_next = Piece(kPiece);
            m_room = kPiece;
        }
        BYTE* p = m_next;
        m_next += n;
        m_room -= n;
        return p;
    }
    // 2 MB-aligned, so that huge pages can back it. From the allocator, not mapped apart: what
    // the store's memory points at (an upload's pixels) stays reachable for leak checks.
    static BYTE* Piece(size_t n) {
        const size_t size = (n + kPiece - 1) & ~(kPiece - 1);
        void* p = std::aligned_alloc(kPiece, size);
        if (!p)
            throw std::bad_alloc();
        madvise(p, size, MADV_HUGEPAGE);  // a kernel without them keeps small pages
        return static_cast<BYTE*>(p);
    }

    std::mutex m_lock;
    BYTE* m_next = nullptr;  // of the newest piece
    size_t m_room = 0;
};

// Bytes handed out in blocks that never move once given: a reader may copy what a record
// points at while its writer takes more. Each piece starts 8-aligned. Reset keeps the blocks
// for the next round.
class Arena {
public:
    // n > 0 bytes.
    [[gnu::always_inline]] BYTE* Take(size_t n) {
        return Fits(n) ? TakeHere(n) : TakeBlock(n);
    }
    // Whether the block being filled has room for n bytes, and then n bytes of it.
    [[gnu::always_inline]] bool Fits(size_t n) const { return Rounded(n) <= m_room; }
    [[gnu::always_inline]] BYTE* TakeHere(size_t n) {
        n = Rounded(n);
        BYTE* p = m_next;
        m_next += n;
        m_room -= n;
        return p;
    }
    void Reset() {
        m_block = 0;
        Enter(0);
    }

private:
    static size_t Rounded(size_t n) { return (n + 7) & ~(size_t)7; }
    [[gnu::noinline]] BYTE* TakeBlock(size_t n) {
        n = Rounded(n);
        if (m_block < m_blocks.size() && m_next != m_blocks[m_block].bytes)
            ++m_block;
        if (m_block == m_blocks.size() || m_blocks[m_block].size < n) {
            // A new block in this place; a smaller one kept stays for later rounds.
            const size_t size = std::max(n, kBlockBytes);
            m_blocks.insert(m_blocks.begin() + (std::ptrdiff_t)m_block, Block{StoreMemory::Take(size), size});
        }
        Enter(m_block);
        return TakeHere(n);
    }
    // The block at i filled from its start (none past the last).
    void Enter(size_t i) {
        if (i < m_blocks.size()) {
            m_next = m_blocks[i].bytes;
            m_room = m_blocks[i].size;
        } else {
            m_next = nullptr;
            m_room = 0;
        }
    }

    struct Block {
        BYTE* bytes;  // of the store's memory
        size_t size;
    };
    std::vector<Block> m_blocks;
    size_t m_block = 0;         // the block being filled
    BYTE* m_next = nullptr;     // its first byte not given
    size_t m_room = 0;          // its bytes from there on
};

// One recorded command: the fields a Command keeps in its head, and the rest of it (matrix,
// light, rectangles, vertices ...) in the chunk's bytes, laid out as Execute writes it.
// Kept small: a frame records thousands, and each is a write to memory not touched since the
// last clear.
//
// A draw handed over as a DrawCall keeps its fields in the record's own (a draw's stage, state
// and texture are zero): primitive in stage, primitiveCount in state, stride in texture, the
// vertex format in value; its bytes hold a CallData, the indices as the game gave them and the
// vertices.
struct Record {
    BYTE type = 0;   // a CommandType, with kDrawCall and kWideIndices for a DrawCall's draw
    BYTE stage = 0;  // below the stage count, or a texture's level
    DWORD state = 0;
    DWORD value = 0;
    UINT texture = 0;
    const BYTE* data = nullptr;

    CommandType Type() const { return (CommandType)(type & kTypeBits); }
    static constexpr BYTE kDrawCall = 0x80;
    static constexpr BYTE kWideIndices = 0x40;  // 32-bit indices, else 16-bit
    static constexpr BYTE kTypeBits = 0x3F;
};
static_assert((BYTE)CommandType::ShowCursor <= Record::kTypeBits, "every type fits beside the flags");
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
// A draw handed over as a Command.
struct alignas(8) DrawData {
    D3DPRIMITIVETYPE primitive;
    UINT primitiveCount;
    UINT vertexCount;
    UINT minIndex;
    UINT stride;
    UINT indices;        // UINTs that follow
    size_t vertexBytes;  // bytes that follow them
};
// A DrawCall's draw: the vertices are vertexCount * stride bytes after the indices.
struct CallData {
    UINT vertexCount;
    UINT minIndex;
    UINT indices;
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

// Copies of up to kSmallCopy bytes are made in line, in moves of 16 bytes (the last one
// overlapping the one before), or for fewer than 16 bytes two overlapping moves of the largest
// size that fits: a draw's vertices are a few hundred bytes to a few kilobytes, for which a call
// to the library's copy and its choice of method cost more than the moves (the frame of the
// crowd records less of its time in copies of 4 KB made so than in the library's), and the
// call's saved registers are stores too. Larger copies go to the library.
constexpr size_t kSmallCopy = 8192;

template <size_t kSize>
[[gnu::always_inline]] inline void MoveTwo(BYTE* to, const BYTE* in, size_t n) {
    BYTE first[kSize], last[kSize];
    std::memcpy(first, in, kSize);
    std::memcpy(last, in + n - kSize, kSize);
    std::memcpy(to, first, kSize);
    std::memcpy(to + n - kSize, last, kSize);
}

[[gnu::always_inline]] inline void CopySmall(BYTE* to, const void* from, size_t n) {
    const BYTE* in = static_cast<const BYTE*>(from);
    if (n >= 16) {
        for (size_t i = 0; i + 16 < n; i += 16) {
            BYTE piece[16];
            std::memcpy(piece, in + i, 16);
            std::memcpy(to + i, piece, 16);
        }
        BYTE last[16];
        std::memcpy(last, in + n - 16, 16);
        std::memcpy(to + n - 16, last, 16);
    } else if (n >= 8) {
        MoveTwo<8>(to, in, n);
    } else if (n >= 4) {
        MoveTwo<4>(to, in, n);
    } else if (n >= 2) {
        MoveTwo<2>(to, in, n);
    } else if (n == 1) {
        *to = *in;
    }
}

inline void CopyBytes(BYTE* to, const void* from, size_t n) {
    if (n > kSmallCopy)
        std::memcpy(to, from, n);
    else
        CopySmall(to, from, n);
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
    Record* const records = new (StoreMemory::Take(kChunkRecords * sizeof(Record))) Record[kChunkRecords];
    std::atomic<size_t> published{0};
    size_t hidden = 0;            // leading records a clear or the bound took away (lock)
    const void* owner = nullptr;  // the back end appending to it (lock)
    Arena bytes;                  // the owner's while it has one
    size_t uploads = 0;           // UploadTextureLevel records in it, whose pixels Reset ends
    // A clear hid every record of this owned chunk; its owner starts it over at its next record
    // (set and cleared under the lock, read by the owner without it).
    std::atomic<bool> cleared{false};

    void Reset() {
        const size_t n = published.load(std::memory_order_relaxed);
        for (size_t i = 0; i < n && uploads > 0; ++i)
            if (records[i].Type() == CommandType::UploadTextureLevel) {
                UploadPixels(records[i])->~Pixels();
                --uploads;
            }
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
        if (r.type & Record::kDrawCall) {
            CallData d;
            at = Get(at, &d);
            c.stage = 0;
            c.state = 0;
            c.texture = 0;
            c.primitive = (D3DPRIMITIVETYPE)r.stage;
            c.primitiveCount = r.state;
            c.stride = r.texture;
            c.vertexCount = d.vertexCount;
            c.minIndex = d.minIndex;
            if (r.type & Record::kWideIndices) {
                at = GetArray(at, d.indices, &c.indices);
            } else {
                c.indices.resize(d.indices);
                for (UINT i = 0; i < d.indices; ++i, at += 2) {
                    WORD index;
                    std::memcpy(&index, at, 2);
                    c.indices[i] = index;
                }
            }
            GetArray(at, (size_t)d.vertexCount * c.stride, &c.vertices);
            break;
        }
        DrawData d;
        at = Get(at, &d);
        c.primitive = d.primitive;
        c.primitiveCount = d.primitiveCount;
        c.vertexCount = d.vertexCount;
        c.minIndex = d.minIndex;
        c.stride = d.stride;
        at = GetArray(at, d.indices, &c.indices);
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

    // The frequent calls have a way of their own for a record in this back end's own chunk
    // with room in its block, that calls nothing; the rest goes the general way.
    void SetState(CommandType type, DWORD stage, DWORD state, DWORD value) override {
        const bool texture = type == CommandType::Texture;
        const DWORD v = texture ? 0 : value, t = texture ? value : 0;
        if (MayOwn()) {
            Fill(&m_chunk->records[m_used], (BYTE)type, stage, state, v, t, nullptr);
            PublishOwn();
            return;
        }
        StateAnyWay((BYTE)type, stage, state, v, t);
    }
    [[gnu::noinline]] void StateAnyWay(BYTE type, DWORD stage, DWORD state, DWORD value, UINT texture) {
        Fill(Next(), type, stage, state, value, texture, nullptr);
        Publish();
    }

    void SetTransform(DWORD state, const D3DMATRIX& matrix) override {
        Record* r = Next();
        BYTE* at = m_target->bytes.Take(sizeof matrix);
        Fill(r, (BYTE)CommandType::Transform, 0, state, 0, 0, at);
        Put(at, matrix);
        Publish();
    }

    // The front end has checked the draw: its primitive is one of the D3DPT_ values, all below
    // 256, and its counts fit what it copies.
    void Draw(const DrawCall& draw) override {
        const size_t indexBytes = (size_t)draw.indexCount << (draw.indices16 ? 1 : 2);
        const size_t vertexBytes = (size_t)draw.vertexCount * draw.stride;
        const size_t n = sizeof(CallData) + indexBytes + vertexBytes;
        if (indexBytes <= kSmallCopy && vertexBytes <= kSmallCopy && MayOwn() && m_chunk->bytes.Fits(n)) {
            PutDraw(&m_chunk->records[m_used], m_chunk->bytes.TakeHere(n), draw, indexBytes, vertexBytes, CopySmall);
            PublishOwn();
            return;
        }
        DrawAnyWay(draw, indexBytes, vertexBytes);
    }
    [[gnu::noinline]] void DrawAnyWay(const DrawCall& draw, size_t indexBytes, size_t vertexBytes) {
        Record* r = Next();
        PutDraw(r, m_target->bytes.Take(sizeof(CallData) + indexBytes + vertexBytes), draw, indexBytes, vertexBytes,
                CopyBytes);
        Publish();
    }
    template <typename Copy>
    [[gnu::always_inline]] static void PutDraw(Record* r, BYTE* at, const DrawCall& draw, size_t indexBytes,
                                               size_t vertexBytes, Copy copy) {
        Fill(r, (BYTE)((BYTE)draw.type | Record::kDrawCall | (draw.indices16 ? 0 : Record::kWideIndices)),
             (DWORD)draw.primitive, draw.primitiveCount, draw.fvf, draw.stride, at);
        // Made in place (the bytes are 8-aligned): a copy from the stack would read back the
        // fields as one wide load just after they were stored apart, and wait for them.
        new (at) CallData{draw.vertexCount, draw.minIndex, draw.indexCount};
        at += sizeof(CallData);
        copy(at, draw.indices, indexBytes);
        copy(at + indexBytes, draw.vertices, vertexBytes);
    }

    void Execute(Command&& command) override {
        Target(command);
        Record& r = *Next();
        Fill(&r, (BYTE)command.type, command.stage, command.state, command.value, command.texture, nullptr);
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
                                  command.stride, (UINT)n, vertexBytes});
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
            if (upload) {
                new (at) Pixels(std::move(command.pixels));
                ++m_target->uploads;
            }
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
    // none owns, with the store's lock held until Publish makes the record readable. m_target
    // is the chunk of that record.
    [[gnu::always_inline]] Record* Next() { return MayOwn() ? &m_chunk->records[m_used] : NextSlow(); }
    // Whether the next record goes into this back end's own chunk, at m_used.
    [[gnu::always_inline]] bool MayOwn() const {
        return m_used < m_end && m_store.open.load(std::memory_order_relaxed) == 1 &&
               m_store.newest.load(std::memory_order_relaxed) == m_chunk &&
               !m_chunk->cleared.load(std::memory_order_relaxed);
    }
    [[gnu::noinline]] Record* NextSlow() {
        std::unique_lock<std::mutex> held(m_store.lock);
        if (m_chunk && m_chunk->cleared.load(std::memory_order_relaxed)) {
            // The records a clear hid are ended now, with the pixels their uploads hold, rather
            // than when the chunk fills: a headless run that clears after every frame keeps no
            // frame's textures past the next.
            m_chunk->cleared.store(false, std::memory_order_relaxed);
            if (m_chunk->hidden == m_used && m_store.open.load(std::memory_order_relaxed) == 1 &&
                m_store.newest.load(std::memory_order_relaxed) == m_chunk) {
                m_chunk->Reset();
                m_chunk->owner = this;
                m_used = 0;
                m_target = m_chunk;
                return &m_chunk->records[0];
            }
        }
        LeaveChunk();
        if (m_store.open.load(std::memory_order_relaxed) <= 1) {
            m_chunk = m_store.StartChunk(this);
            m_end = kChunkRecords;
            m_target = m_chunk;
            return &m_chunk->records[0];
        }
        Chunk* c = m_store.newest.load(std::memory_order_relaxed);
        if (!c || c->owner || c->published.load(std::memory_order_relaxed) == kChunkRecords)
            c = m_store.StartChunk(nullptr);
        m_target = c;
        m_held = std::move(held);
        return &c->records[c->published.load(std::memory_order_relaxed)];
    }
    [[gnu::always_inline]] void PublishOwn() { m_chunk->published.store(++m_used, std::memory_order_release); }
    [[gnu::always_inline]] void Publish() {
        if (!m_held.owns_lock()) {
            PublishOwn();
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
        m_end = 0;
    }

    static void Fill(Record* r, BYTE type, DWORD stage, DWORD state, DWORD value, UINT texture, const BYTE* data) {
        r->type = type;
        r->stage = (BYTE)stage;
        r->state = state;
        r->value = value;
        r->texture = texture;
        r->data = data;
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

    Store& m_store = TheStore();
    D3DVIEWPORT8 m_viewport = {};
    bool m_open = false;
    Chunk* m_chunk = nullptr;   // the chunk this back end owns, if any
    size_t m_used = 0;          // records of it filled
    size_t m_end = 0;           // kChunkRecords while it owns one, else 0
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
