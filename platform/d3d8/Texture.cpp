// Textures and surfaces of the device: pictures in system memory (every pool behaves as the
// managed one), their locks, and what the back end is sent of them.
#include "platform/d3d8/Formats.h"
#include "platform/d3d8/Objects.h"

#include <atomic>
#include <cstring>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace d3d8 {

// Records the size and both formats, then swaps in a zeroed buffer of pitch times height bytes.
// Block formats are held decoded as A8R8G8B8 texels, so the DXT blocks exist only while a lock is
// open. The old buffer goes back to the staging pool before the new one is taken, so a picture
// resized to a similar size can get its own memory back. The method returns false only when the
// allocation throws bad_alloc.
bool Picture::Allocate(UINT w, UINT h, D3DFORMAT f) {
    width = w;
    height = h;
    format = f;
    store = IsBlockFormat(f) ? D3DFMT_A8R8G8B8 : f;
    pitch = FormatPitch(store, w);
    try {
        staging::Give(std::move(bits));
        bits = staging::Take((size_t)pitch * h, true);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

namespace staging {

namespace {

// Smaller buffers are left to the allocator, which keeps them itself.
const size_t kSmallest = 64 * 1024;
// At most this much is kept: a map's textures and minimap pictures.
const size_t kMaxKept = 48u << 20;

// One pooled buffer, with the present count at which it came back; Presented measures its idle
// frames from that count.
struct Kept {
    std::vector<BYTE> buffer;
    uint64_t given = 0;  // the presents counted when it came back
};

// The lock guards every field. bytes is the sum of the capacities in kept and stays at or below
// kMaxKept, and presents counts the calls to Presented.
struct Pool {
    std::mutex lock;
    std::vector<Kept> kept;
    size_t bytes = 0;
    uint64_t presents = 0;
};

// Atomic, so a test thread can set it while another thread presents; Presented calls it after a
// sweep, before the swept buffers are freed.
std::atomic<void (*)()> sweepHook{nullptr};

// The pool is never deleted, so buffers given back by destructors that run at exit still find a
// live pool and mutex.
Pool& ThePool() {
    static Pool* pool = new Pool;  // outlives every device, also at exit
    return *pool;
}

// Freed buffers of this size were mapped on their own, but the allocator raises its threshold
// for that after freeing one, so the later ones came from its heap and stay in the process as
// free room until it is asked to give back what it holds free. Asked once a sweep, not a frame.
void GiveFreeRoomBack() {
#if defined(__GLIBC__)
    // Only on glibc; on other C libraries this does nothing.
    malloc_trim(0);
#endif
}

}  // namespace

// Requests of kSmallest bytes or more are served from the pool when a kept buffer fits; smaller
// requests, and any request nothing fits, get a new allocation.
std::vector<BYTE> Take(size_t n, bool zeroed) {
    std::vector<BYTE> out;
    if (n >= kSmallest) {
        Pool& pool = ThePool();
        std::lock_guard<std::mutex> guard(pool.lock);
        // The smallest that holds n, and none more than twice n, so that a small picture does
        // not hold on to a large buffer.
        size_t best = pool.kept.size();
        for (size_t i = 0; i < pool.kept.size(); ++i) {
            const size_t room = pool.kept[i].buffer.capacity();
            // A buffer qualifies when its capacity holds n and is at most twice n. For n =
            // 100,000, a 150,000 buffer qualifies (75,000 <= 100,000) but a 250,000 one does not
            // (125,000 > 100,000); the smallest qualifying buffer wins.
            if (room >= n && room / 2 <= n && (best == pool.kept.size() || room < pool.kept[best].buffer.capacity()))
                best = i;
        }
        if (best < pool.kept.size()) {
            out = std::move(pool.kept[best].buffer);
            pool.bytes -= out.capacity();
            // Removed by moving the last entry into its slot, so the order of kept is not
            // preserved.
            pool.kept[best] = std::move(pool.kept.back());
            pool.kept.pop_back();
        }
    }
    // A reused buffer already has capacity for n, so sizing it here does not reallocate; otherwise
    // this is where the new memory is allocated.
    if (zeroed)
        out.assign(n, 0);
    else
        out.resize(n);
    return out;
}

void Give(std::vector<BYTE>&& buffer) {
    // Moving into a local empties the caller's vector in every case; a buffer that is not kept is
    // freed when old goes out of scope.
    std::vector<BYTE> old = std::move(buffer);
    const size_t room = old.capacity();
    if (room < kSmallest)
        return;
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    // For example, with 40 MiB kept, a 10 MiB buffer would make 50 MiB, over the 48 MiB cap, so it
    // is freed instead.
    if (pool.bytes + room > kMaxKept)
        return;  // freed as old goes
    // clear sets the size to zero but keeps the capacity, and the capacity is what Take matches
    // against.
    old.clear();
    pool.bytes += room;
    // Stamped with the current present count, so its idle time starts now.
    pool.kept.push_back({std::move(old), pool.presents});
}

// The sweep waits until the oldest buffer has been idle kIdlePresents frames and then frees
// every buffer idle half as long with it: the buffers of one burst come back over a few frames
// and go in one sweep, and the allocator is asked to give its free room back at most once in
// kIdlePresents / 2 frames.
void Presented() {
    // Swept buffers are collected here so their memory is released only after the pool lock is
    // dropped.
    std::vector<Kept> freed;
    {
        Pool& pool = ThePool();
        std::lock_guard<std::mutex> guard(pool.lock);
        ++pool.presents;
        uint64_t oldest = pool.presents;
        for (const Kept& k : pool.kept)
            oldest = k.given < oldest ? k.given : oldest;
        // Nothing is swept until the oldest buffer has waited the full kIdlePresents; an empty
        // pool returns at once.
        if (pool.kept.empty() || pool.presents - oldest < kIdlePresents)
            return;
        for (size_t i = 0; i < pool.kept.size();) {
            // Once a sweep starts, any buffer idle at least half of kIdlePresents goes too, so
            // buffers from one burst leave together.
            if (pool.presents - pool.kept[i].given >= kIdlePresents / 2) {
                pool.bytes -= pool.kept[i].buffer.capacity();
                freed.push_back(std::move(pool.kept[i]));
                pool.kept[i] = std::move(pool.kept.back());
                pool.kept.pop_back();
            } else {
                ++i;
            }
        }
    }
    // The hook runs after the lock is released and before the swept buffers are destroyed.
    if (void (*hook)() = sweepHook.load())
        hook();
    freed.clear();  // outside the lock: a render thread giving an upload back does not wait
    // Runs after freed is cleared, so the memory of the swept buffers already counts as free room.
    GiveFreeRoomBack();
}

void SetSweepHookForTesting(void (*hook)()) { sweepHook.store(hook); }

size_t KeptBytes() {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    return pool.bytes;
}

// The copy's buffer comes from the pool. The custom deleter hands it back through Give when the
// last holder drops the pointer, so the back end keeps the bytes alive exactly as long as it needs
// them.
std::shared_ptr<const std::vector<BYTE>> Copy(const std::vector<BYTE>& bytes) {
    auto* copy = new std::vector<BYTE>(Take(bytes.size(), false));
    // An empty source is skipped, so memcpy is never called on the data pointer of an empty
    // vector.
    if (!bytes.empty())
        std::memcpy(copy->data(), bytes.data(), bytes.size());
    return std::shared_ptr<const std::vector<BYTE>>(copy, [](const std::vector<BYTE>* p) {
        // The vector was created non-const above, so casting away const to move its buffer out is
        // allowed.
        Give(std::move(*const_cast<std::vector<BYTE>*>(p)));
        delete p;
    });
}

}  // namespace staging

DWORD Picture::Get(UINT x, UINT y) const {
    // Callers always see straight alpha, even for formats stored premultiplied.
    DWORD v = ReadPixel(store, bits.data() + (size_t)y * pitch + (size_t)x * FormatUnitBytes(store));
    return IsPremultipliedFormat(format) ? Unpremultiply(v) : v;
}

void Picture::Put(UINT x, UINT y, DWORD argb) {
    if (format == D3DFMT_DXT1) {
        // One bit of alpha; a transparent texel is black.
        argb = (argb >> 24) >= 128 ? (argb | 0xFF000000u) : 0;
    } else if (IsPremultipliedFormat(format)) {
        argb = Premultiply(argb);
    }
    WritePixel(store, bits.data() + (size_t)y * pitch + (size_t)x * FormatUnitBytes(store), argb);
}

// A row is converted as one run: the format is looked at once a row, not once a texel.
void Picture::GetRow(UINT x, UINT y, UINT n, DWORD* out) const {
    ReadRow(store, bits.data() + (size_t)y * pitch + (size_t)x * FormatUnitBytes(store), n, out);
    if (IsPremultipliedFormat(format))
        for (UINT i = 0; i < n; ++i)
            out[i] = Unpremultiply(out[i]);
}

void Picture::PutRow(UINT x, UINT y, UINT n, const DWORD* in) {
    BYTE* row = bits.data() + (size_t)y * pitch + (size_t)x * FormatUnitBytes(store);
    // Formats that need neither the DXT1 alpha rule nor premultiplying are written by WriteRow in
    // one call.
    if (format != D3DFMT_DXT1 && !IsPremultipliedFormat(format)) {
        WriteRow(store, row, n, in);
        return;
    }
    // The DXT pictures are kept as A8R8G8B8; the format is asked once a row.
    if (format == D3DFMT_DXT1) {
        // One bit of alpha, from 128 up; a transparent texel is black. The top bit spread over
        // the texel keeps or clears it without a branch a texel.
        for (const DWORD* end = in + n; in != end; ++in, row += 4) {
            // The shift and negation turn the top bit into a mask. 0x80123456 gives the mask
            // 0xFFFFFFFF and the value 0xFF123456, and 0x7F123456 gives the mask 0 and the value
            // 0. This matches Put's threshold of 128.
            const DWORD v = (*in | 0xFF000000u) & (0u - (*in >> 31));
            std::memcpy(row, &v, 4);
        }
        return;
    }
    for (const DWORD* end = in + n; in != end; ++in, row += 4) {
        const DWORD v = Premultiply(*in);
        std::memcpy(row, &v, 4);
    }
}

static bool ValidRect(const RECT* rect, UINT width, UINT height) {
    // The rectangle must be non-empty and lie inside the picture, with right and bottom exclusive.
    // For a 64-wide picture, left 0 and right 64 pass, right 65 fails, and left 5 with right 5
    // fails. The earlier checks make right positive before it is cast to UINT.
    return rect->left >= 0 && rect->top >= 0 && rect->left < rect->right && rect->top < rect->bottom &&
           (UINT)rect->right <= width && (UINT)rect->bottom <= height;
}

HRESULT Picture::Lock(D3DLOCKED_RECT* out, const RECT* rect, DWORD flags) {
    // Only one lock at a time, and never on a picture without storage; a null rect means the whole
    // picture.
    if (!out || locked || bits.empty())
        return D3DERR_INVALIDCALL;
    RECT whole = {0, 0, (LONG)width, (LONG)height};
    if (!rect)
        rect = &whole;
    if (!ValidRect(rect, width, height))
        return D3DERR_INVALIDCALL;
    // The whole level is encoded on every lock, whatever the rect. pBits then points at the block
    // that holds the rect's top-left texel: left 9 and top 5 give block column 2 and block row 1.
    if (IsBlockFormat(format)) {
        // The caller sees DXT blocks: coded now from the picture, decoded again at unlock.
        UINT blockPitch = FormatPitch(format, width), rows = FormatRows(format, height), unit = FormatUnitBytes(format);
        try {
            blocks.assign((size_t)blockPitch * rows, 0);
        } catch (const std::bad_alloc&) {
            return D3DERR_OUTOFVIDEOMEMORY;
        }
        for (UINT by = 0; by < rows; ++by) {
            // The number of block columns is rounded up, so a 6-wide level has 2.
            for (UINT bx = 0; bx < (width + 3) / 4; ++bx) {
                DWORD texels[16];
                for (UINT i = 0; i < 16; ++i) {
                    UINT x = bx * 4 + (i & 3), y = by * 4 + i / 4;
                    // Texels outside a level smaller than a block repeat the edge.
                    if (x >= width) x = width - 1;
                    if (y >= height) y = height - 1;
                    // The stride is 4 because block formats are always stored as A8R8G8B8.
                    texels[i] = ReadPixel(store, bits.data() + (size_t)y * pitch + (size_t)x * 4);
                }
                EncodeBlock(format, texels, blocks.data() + (size_t)by * blockPitch + (size_t)bx * unit);
            }
        }
        out->Pitch = (INT)blockPitch;
        out->pBits = blocks.data() + (size_t)(rect->top / 4) * blockPitch + (size_t)(rect->left / 4) * unit;
    } else {
        out->Pitch = (INT)pitch;
        out->pBits = bits.data() + (size_t)rect->top * pitch + (size_t)rect->left * FormatUnitBytes(store);
    }
    locked = true;
    // Remembered so Unlock knows whether the caller's writes have to be taken back.
    lockReadOnly = (flags & D3DLOCK_READONLY) != 0;
    return D3D_OK;
}

HRESULT Picture::Unlock() {
    if (!locked)
        return D3DERR_INVALIDCALL;
    if (IsBlockFormat(format)) {
        // After a read-only lock nothing is decoded, so anything written into the blocks is
        // dropped.
        if (!lockReadOnly) {
            UINT blockPitch = FormatPitch(format, width), unit = FormatUnitBytes(format);
            for (UINT by = 0; by < FormatRows(format, height); ++by) {
                for (UINT bx = 0; bx < (width + 3) / 4; ++bx) {
                    DWORD texels[16];
                    DecodeBlock(format, blocks.data() + (size_t)by * blockPitch + (size_t)bx * unit, texels);
                    for (UINT i = 0; i < 16; ++i) {
                        UINT x = bx * 4 + (i & 3), y = by * 4 + i / 4;
                        // Texels padded past the level's edge are decoded but not stored.
                        if (x < width && y < height)
                            WritePixel(store, bits.data() + (size_t)y * pitch + (size_t)x * 4, texels[i]);
                    }
                }
            }
        }
        // Swapping with an empty vector releases the block memory, which clear alone would keep.
        std::vector<BYTE>().swap(blocks);
    }
    // Only a writable lock marks the picture, and SyncTexture uploads marked pictures.
    if (!lockReadOnly)
        dirty = true;
    locked = false;
    lockReadOnly = false;
    return D3D_OK;
}

void Picture::Describe(D3DSURFACE_DESC* desc, D3DPOOL pool, DWORD usage) const {
    desc->Format = format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = usage;
    desc->Pool = pool;
    // The size comes from the public format, so a DXT level reports its block bytes rather than
    // those of its A8R8G8B8 store.
    desc->Size = FormatPitch(format, width) * FormatRows(format, height);
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->Width = width;
    desc->Height = height;
}

// ---------------------------------------------------------------------------------------------

void DeviceObject::Submit(Command&& command) {
    // Once the device is closed, or if it has no back end, commands are dropped.
    if (open && backend)
        backend->Execute(std::move(command));
}

void DeviceObject::SyncTexture(TextureObject* texture) {
    if (!texture || !open)
        return;
    // CreateTexture is sent once per texture, using level 0's size and stored format, before any
    // upload.
    if (!texture->announced) {
        Command c;
        c.type = CommandType::CreateTexture;
        c.texture = texture->id;
        c.width = texture->levels[0]->width;
        c.height = texture->levels[0]->height;
        c.levels = (UINT)texture->levels.size();
        c.format = texture->levels[0]->store;
        Submit(std::move(c));
        texture->announced = true;
    }
    if (!texture->dirty)
        return;
    bool left = false;
    for (size_t i = 0; i < texture->levels.size(); ++i) {
        Picture& p = *texture->levels[i];
        if (!p.dirty)
            continue;
        // A level that is still locked stays dirty and keeps the texture dirty through left, so a
        // later sync sends it.
        if (p.locked) {  // the game is still writing it: sent after its unlock
            left = true;
            continue;
        }
        Command c;
        c.type = CommandType::UploadTextureLevel;
        c.texture = texture->id;
        c.stage = (DWORD)i;
        c.width = p.width;
        c.height = p.height;
        c.format = p.store;
        c.pitch = (INT)p.pitch;
        // A pooled copy, so the game can lock and change the picture again while the back end
        // still holds these bytes.
        c.pixels = staging::Copy(p.bits);
        Submit(std::move(c));
        p.dirty = false;
    }
    texture->dirty = left;
}

Picture* DeviceObject::PictureOf(SurfaceObject* surface) {
    // Render targets and depth stencils have no picture in system memory.
    if (!surface || surface->kind == SurfaceObject::RenderTarget || surface->kind == SurfaceObject::DepthStencil)
        return nullptr;
    return surface->picture;
}

bool DeviceObject::ReadSurface(SurfaceObject* surface, const RECT& rect, std::vector<DWORD>* pixels) {
    // The render target is read back from the back end. Other surfaces are read row by row from
    // their picture, which unpremultiplies where needed.
    if (surface->kind == SurfaceObject::RenderTarget) {
        if (!ValidRect(&rect, present.BackBufferWidth, present.BackBufferHeight))
            return false;
        return open && backend && backend->ReadRenderTarget(rect, pixels);
    }
    Picture* p = PictureOf(surface);
    if (!p || !ValidRect(&rect, p->width, p->height))
        return false;
    UINT w = (UINT)(rect.right - rect.left), h = (UINT)(rect.bottom - rect.top);
    pixels->resize((size_t)w * h);
    for (UINT y = 0; y < h; ++y)
        p->GetRow((UINT)rect.left, (UINT)rect.top + y, w, pixels->data() + (size_t)y * w);
    return true;
}

void DeviceObject::ReleaseResource() {
    // The count never goes below zero.
    if (resources > 0)
        --resources;
}

bool DeviceObject::DeleteIfUnused(std::unique_lock<std::recursive_mutex>& held) {
    if (open || refs > 0 || resources > 0)
        return false;
    // The mutex belongs to this device, so it is unlocked before the delete; after true, the
    // caller must not touch the device again.
    held.unlock();
    delete this;
    return true;
}

void DeviceObject::Shutdown() {
    // Each slot is cleared before its texture is released. Textures are released while open is
    // still true, so their ReleaseTexture commands reach the back end before Close.
    for (TextureObject*& t : textures) {
        if (t) {
            TextureObject* old = t;
            t = nullptr;
            old->DoRelease();
        }
    }
    if (backend)
        backend->Close();
    open = false;
}

HRESULT DeviceObject::DoCreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                      D3DPOOL pool, IDirect3DTexture8** out) {
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (width == 0 || height == 0 || width > caps.MaxTextureWidth || height > caps.MaxTextureHeight)
        return D3DERR_INVALIDCALL;
    // Only usage 0 and pools up to D3DPOOL_SYSTEMMEM are accepted, and the format must be one
    // IsTextureFormat allows.
    if (usage != 0 || pool > D3DPOOL_SYSTEMMEM || !IsTextureFormat(format))
        return D3DERR_INVALIDCALL;
    // fail.noDxt makes every block-format texture fail with D3DERR_NOTAVAILABLE.
    if (IsBlockFormat(format) && fail.noDxt)
        return D3DERR_NOTAVAILABLE;
    UINT full = FullChainLevels(width, height);
    // Zero levels asks for the full chain down to 1x1; more levels than that is rejected.
    if (levels == 0)
        levels = full;
    if (levels > full)
        return D3DERR_INVALIDCALL;

    TextureObject* t = new TextureObject;
    t->device = this;
    t->id = nextTextureId++;
    t->format = format;
    t->pool = pool;
    t->usage = usage;
    for (UINT i = 0; i < levels; ++i) {
        auto p = std::make_unique<Picture>();
        if (!p->Allocate(LevelSize(width, i), LevelSize(height, i), format)) {
            // Deleting t frees the pictures and surfaces made so far, which it owns through
            // unique_ptr. resources has not been counted yet, so it needs no undo.
            delete t;
            return D3DERR_OUTOFVIDEOMEMORY;
        }
        auto s = std::make_unique<SurfaceObject>();
        s->kind = SurfaceObject::Level;
        s->device = this;
        s->container = t;
        s->level = i;
        s->picture = p.get();
        t->levels.push_back(std::move(p));
        t->surfaces.push_back(std::move(s));
    }
    // resources counts live textures and images, and the device is not deleted while it is above
    // zero.
    ++resources;
    *out = t;
    return D3D_OK;
}

ULONG TextureObject::DoAddRef() {
    return ++refs;
}

// Under the device lock; the device itself is never deleted here.
ULONG TextureObject::DoRelease() {
    if (refs == 0)
        return 0;
    ULONG left = --refs;
    // d is saved because this is deleted before ReleaseResource. ReleaseTexture is sent only if
    // CreateTexture was.
    if (left == 0) {
        DeviceObject* d = device;
        if (announced) {
            Command c;
            c.type = CommandType::ReleaseTexture;
            c.texture = id;
            d->Submit(std::move(c));
        }
        delete this;
        d->ReleaseResource();
    }
    return left;
}

void TextureObject::MarkDirty(UINT level) {
    // Levels out of range are ignored.
    if (level < levels.size()) {
        levels[level]->dirty = true;
        dirty = true;
    }
}

ULONG SurfaceObject::DoAddRef() {
    // Level surfaces share their texture's count, images keep their own, and the render target and
    // depth stencil count on the device.
    switch (kind) {
    case Level:
        return container->DoAddRef();
    case Image:
        return ++refs;
    default:
        return ++device->refs;
    }
}

ULONG SurfaceObject::DoRelease() {
    switch (kind) {
    case Level:
        return container->DoRelease();
    case Image: {
        if (refs == 0)
            return 0;
        ULONG left = --refs;
        if (left == 0) {
            DeviceObject* d = device;
            delete this;
            d->ReleaseResource();
        }
        return left;
    }
    default:
        if (device->refs == 0)
            return 0;
        // When the device's count reaches zero it is shut down here; deleting it is left to
        // DeleteIfUnused in the caller.
        if (--device->refs == 0)
            device->Shutdown();
        return device->refs;
    }
}

}  // namespace d3d8

using namespace d3d8;

static TextureObject* Tex(IDirect3DBaseTexture8* p) {
    // The cast goes through IDirect3DTexture8 so the pointer is adjusted along the path
    // TextureObject inherits.
    return static_cast<TextureObject*>(static_cast<IDirect3DTexture8*>(p));
}
static SurfaceObject* Surf(IDirect3DSurface8* p) { return static_cast<SurfaceObject*>(p); }

// ---------------------------------------------------------------------------------------------
// IDirect3DBaseTexture8 and IDirect3DTexture8.

ULONG IDirect3DBaseTexture8::AddRef() {
    TextureObject* t = Tex(this);
    std::lock_guard<std::recursive_mutex> guard(t->device->lock);
    return t->DoAddRef();
}

ULONG IDirect3DBaseTexture8::Release() {
    TextureObject* t = Tex(this);
    DeviceObject* d = t->device;
    // A unique_lock, so DeleteIfUnused can unlock the device's own mutex before deleting it; d is
    // read first because t may be gone after DoRelease.
    std::unique_lock<std::recursive_mutex> held(d->lock);
    ULONG left = t->DoRelease();
    d->DeleteIfUnused(held);
    return left;
}

DWORD IDirect3DBaseTexture8::GetLevelCount() {
    TextureObject* t = Tex(this);
    std::lock_guard<std::recursive_mutex> guard(t->device->lock);
    return (DWORD)t->levels.size();
}

HRESULT IDirect3DTexture8::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    TextureObject* t = Tex(this);
    std::lock_guard<std::recursive_mutex> guard(t->device->lock);
    if (level >= t->levels.size() || !desc)
        return D3DERR_INVALIDCALL;
    t->levels[level]->Describe(desc, t->pool, t->usage);
    return D3D_OK;
}

HRESULT IDirect3DTexture8::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) {
    TextureObject* t = Tex(this);
    std::lock_guard<std::recursive_mutex> guard(t->device->lock);
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level >= t->levels.size())
        return D3DERR_INVALIDCALL;
    // The reference goes on the texture, since its level surfaces share its count.
    t->DoAddRef();
    *surface = t->surfaces[level].get();
    return D3D_OK;
}

HRESULT IDirect3DTexture8::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    TextureObject* t = Tex(this);
    std::lock_guard<std::recursive_mutex> guard(t->device->lock);
    if (level >= t->levels.size())
        return D3DERR_INVALIDCALL;
    return t->levels[level]->Lock(locked, rect, flags);
}

HRESULT IDirect3DTexture8::UnlockRect(UINT level) {
    TextureObject* t = Tex(this);
    std::lock_guard<std::recursive_mutex> guard(t->device->lock);
    if (level >= t->levels.size())
        return D3DERR_INVALIDCALL;
    HRESULT hr = t->levels[level]->Unlock();
    // The texture is marked whenever the level is, so SyncTexture looks at its levels.
    if (t->levels[level]->dirty)
        t->dirty = true;
    return hr;
}

HRESULT IDirect3DTexture8::AddDirtyRect(const RECT* rect) {
    // Every change reaches the back end anyway; only the rectangle is checked.
    TextureObject* t = Tex(this);
    std::lock_guard<std::recursive_mutex> guard(t->device->lock);
    // Level 0 always exists, because DoCreateTexture makes at least one level.
    if (rect && !ValidRect(rect, t->levels[0]->width, t->levels[0]->height))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT IDirect3DTexture8::GetDevice(IDirect3DDevice8** device) {
    TextureObject* t = Tex(this);
    std::lock_guard<std::recursive_mutex> guard(t->device->lock);
    if (!device)
        return D3DERR_INVALIDCALL;
    if (!t->device->open) {
        *device = nullptr;
        return D3DERR_INVALIDCALL;
    }
    // A device reference is handed out only while the device is open.
    ++t->device->refs;
    *device = t->device;
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------
// IDirect3DSurface8.

ULONG IDirect3DSurface8::AddRef() {
    SurfaceObject* s = Surf(this);
    std::lock_guard<std::recursive_mutex> guard(s->device->lock);
    return s->DoAddRef();
}

ULONG IDirect3DSurface8::Release() {
    SurfaceObject* s = Surf(this);
    DeviceObject* d = s->device;
    std::unique_lock<std::recursive_mutex> held(d->lock);
    ULONG left = s->DoRelease();
    d->DeleteIfUnused(held);
    return left;
}

HRESULT IDirect3DSurface8::GetDesc(D3DSURFACE_DESC* desc) {
    SurfaceObject* s = Surf(this);
    DeviceObject* d = s->device;
    std::lock_guard<std::recursive_mutex> guard(d->lock);
    if (!desc)
        return D3DERR_INVALIDCALL;
    switch (s->kind) {
    case SurfaceObject::Level:
        s->picture->Describe(desc, s->container->pool, s->container->usage);
        return D3D_OK;
    case SurfaceObject::Image:
        s->picture->Describe(desc, D3DPOOL_SYSTEMMEM, 0);
        return D3D_OK;
    case SurfaceObject::RenderTarget:
        // fail.desc makes the render target's description fail.
        if (d->fail.desc)
            return D3DERR_INVALIDCALL;
        desc->Format = d->backBufferFormat;
        desc->Usage = D3DUSAGE_RENDERTARGET;
        break;
    case SurfaceObject::DepthStencil:
        desc->Format = d->present.AutoDepthStencilFormat;
        desc->Usage = D3DUSAGE_DEPTHSTENCIL;
        break;
    }
    desc->Type = D3DRTYPE_SURFACE;
    desc->Pool = D3DPOOL_DEFAULT;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->Width = d->present.BackBufferWidth;
    desc->Height = d->present.BackBufferHeight;
    // The render target and depth stencil report the back buffer's size, with Size taken from
    // their format's pitch.
    desc->Size = FormatPitch(desc->Format, desc->Width) * desc->Height;
    return D3D_OK;
}

HRESULT IDirect3DSurface8::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    SurfaceObject* s = Surf(this);
    DeviceObject* d = s->device;
    std::lock_guard<std::recursive_mutex> guard(d->lock);
    if (s->kind == SurfaceObject::DepthStencil)
        return D3DERR_INVALIDCALL;
    if (s->kind == SurfaceObject::RenderTarget) {
        // Only a lockable back buffer, and as a copy: what is written into it is not shown.
        if (!(d->present.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER))
            return D3DERR_INVALIDCALL;
        // Only one lock of the back buffer may be open at a time.
        if (s->own && s->own->locked)
            return D3DERR_INVALIDCALL;
        UINT w = d->present.BackBufferWidth, h = d->present.BackBufferHeight;
        std::vector<DWORD> pixels;
        RECT whole = {0, 0, (LONG)w, (LONG)h};
        // The whole back buffer is read and converted into a private Picture in the back buffer's
        // format, whatever rect is asked for.
        if (!d->ReadSurface(s, whole, &pixels))
            return D3DERR_INVALIDCALL;
        auto copy = std::make_unique<Picture>();
        if (!copy->Allocate(w, h, d->backBufferFormat) || FormatUnitBytes(d->backBufferFormat) == 0)
            return D3DERR_INVALIDCALL;
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x)
                copy->Put(x, y, pixels[(size_t)y * w + x]);
        // Writes into this copy are never sent back to the render target.
        s->own = std::move(copy);
        return s->own->Lock(locked, rect, flags);
    }
    return s->picture->Lock(locked, rect, flags);
}

HRESULT IDirect3DSurface8::UnlockRect() {
    SurfaceObject* s = Surf(this);
    std::lock_guard<std::recursive_mutex> guard(s->device->lock);
    if (s->kind == SurfaceObject::RenderTarget) {
        if (!s->own)
            return D3DERR_INVALIDCALL;
        HRESULT hr = s->own->Unlock();
        // The copy is dropped at unlock, so the next lock reads the back buffer again.
        s->own.reset();
        return hr;
    }
    if (s->kind == SurfaceObject::DepthStencil)
        return D3DERR_INVALIDCALL;
    HRESULT hr = s->picture->Unlock();
    // The picture's dirty mark is passed on to the texture so SyncTexture uploads the level.
    if (s->kind == SurfaceObject::Level && s->picture->dirty)
        s->container->dirty = true;
    return hr;
}

HRESULT IDirect3DSurface8::GetDevice(IDirect3DDevice8** device) {
    SurfaceObject* s = Surf(this);
    std::lock_guard<std::recursive_mutex> guard(s->device->lock);
    if (!device)
        return D3DERR_INVALIDCALL;
    if (!s->device->open) {
        *device = nullptr;
        return D3DERR_INVALIDCALL;
    }
    ++s->device->refs;
    *device = s->device;
    return D3D_OK;
}
