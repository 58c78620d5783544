// The objects behind the Direct3D interfaces: the Direct3D object with its failure settings,
// the device front end with its state mirror and lock, textures, their levels and surfaces.
#pragma once
#include "platform/d3d8/Backend.h"
#include "platform/d3d8/D3D8.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace d3d8 {

// Failures and device properties set on purpose through BRIGHTMEADOW_DEVICE_FAIL, a comma list
// of tokens (see Direct3D.cpp). Zero HRESULTs mean "does not fail".
struct FailureConfig {
    bool create = false;
    bool displayMode = false;
    bool renderTarget = false;
    bool desc = false;
    bool noHwRaster = false;
    bool only16Bit = false;
    bool noDxt = false;
    bool noD24X8 = false;
    bool noMipmap = false;
    bool noGreaterEqual = false;
    bool noWBuffer = false;
    bool noCanBlt = false;
    HRESULT attempt[7] = {};  // by CreateDevice call, 1 to 6
    HRESULT hal = 0, sw = 0, ref = 0;
    HRESULT mixed = 0, hardware = 0, software = 0;
    D3DFORMAT backBuffer = D3DFMT_UNKNOWN;
    int lights = -1;
    int stages = -1;
    UINT desktopWidth = 0;
    UINT desktopHeight = 0;
    D3DFORMAT desktopFormat = D3DFMT_UNKNOWN;
    int lostBufferFrame = -1;
    int lostBufferLast = -1;
};

FailureConfig ParseFailureConfig(const char* text);
// The caps of a working device of that type, with the failure settings applied.
void FillCaps(D3DDEVTYPE type, const FailureConfig& fail, D3DCAPS8* caps);

class DeviceObject;
class TextureObject;

// One picture in system memory: a texture level or an image surface. DXT pictures are stored
// as A8R8G8B8 (premultiplied for DXT2 and DXT4); while such a level is locked the caller sees
// DXT blocks, coded from the picture at LockRect and decoded back at UnlockRect.
// Large pixel buffers kept when a picture or an upload lets them go, for the next one to take:
// a map load makes and drops textures of the same sizes as the one before, and memory already
// written costs no page faults. Any thread may give a buffer back (the render thread drops
// uploads); the buffers kept are bounded in bytes, and a buffer no picture or upload has taken
// for kIdlePresents frames goes back to the system (Presented).
namespace staging {
// A load or a burst of sprite-set loads takes back what the textures before it let go within a
// few frames; play after it takes nothing from here for minutes. About five seconds at 60 frames
// a second: no load lasts that long between letting the old pictures go and making the new ones,
// and the kept room leaves soon after, not minutes later.
constexpr uint64_t kIdlePresents = 300;
// A buffer of n bytes, its content undefined (zero when zeroed).
std::vector<BYTE> Take(size_t n, bool zeroed);
void Give(std::vector<BYTE>&& buffer);
// A copy of bytes for a back end, whose buffer comes back here when the last holder drops it.
std::shared_ptr<const std::vector<BYTE>> Copy(const std::vector<BYTE>& bytes);
// A device presented a frame: buffers idle for kIdlePresents frames are freed. Called outside
// the device's lock.
void Presented();
// For tests: called by a sweep that frees buffers, before it frees them; null removes it.
void SetSweepHookForTesting(void (*hook)());
// The bytes kept now.
size_t KeptBytes();
}  // namespace staging

struct Picture {
    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture() { staging::Give(std::move(bits)); }

    UINT width = 0;
    UINT height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;  // as the game sees it
    D3DFORMAT store = D3DFMT_UNKNOWN;   // as the bits hold it
    UINT pitch = 0;                     // of the bits
    std::vector<BYTE> bits;
    bool locked = false;
    bool lockReadOnly = false;
    std::vector<BYTE> blocks;  // DXT view while locked
    bool dirty = false;        // changed since the back end last got it

    bool Allocate(UINT w, UINT h, D3DFORMAT f);
    // A8R8G8B8 of a texel, colours not premultiplied.
    DWORD Get(UINT x, UINT y) const;
    // Writes an A8R8G8B8 texel the way the format keeps it (1-bit alpha, premultiplied ...).
    void Put(UINT x, UINT y, DWORD argb);
    // Get and Put of n texels of row y from column x on (inside the picture), A8R8G8B8.
    void GetRow(UINT x, UINT y, UINT n, DWORD* out) const;
    void PutRow(UINT x, UINT y, UINT n, const DWORD* in);
    HRESULT Lock(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT Unlock();
    void Describe(D3DSURFACE_DESC* desc, D3DPOOL pool, DWORD usage) const;
};

class SurfaceObject : public IDirect3DSurface8 {
public:
    enum Kind { Level, RenderTarget, DepthStencil, Image };

    Kind kind = Level;
    DeviceObject* device = nullptr;
    TextureObject* container = nullptr;  // levels only
    UINT level = 0;
    Picture* picture = nullptr;          // levels and image surfaces
    std::unique_ptr<Picture> own;        // image surfaces; the render target's lock copy
    ULONG refs = 0;                      // image surfaces only; the others count with their owner

    ULONG DoAddRef();
    ULONG DoRelease();
};

class TextureObject : public IDirect3DTexture8 {
public:
    DeviceObject* device = nullptr;
    ULONG refs = 1;
    UINT id = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    D3DPOOL pool = D3DPOOL_MANAGED;
    DWORD usage = 0;
    std::vector<std::unique_ptr<Picture>> levels;
    std::vector<std::unique_ptr<SurfaceObject>> surfaces;
    bool announced = false;  // CreateTexture sent to the back end
    bool dirty = false;      // some level is dirty

    ULONG DoAddRef();
    ULONG DoRelease();
    void MarkDirty(UINT level);
};

struct LightSlot {
    D3DLIGHT8 light = {};
    BOOL enabled = FALSE;
    bool set = false;
};

class DeviceObject : public IDirect3DDevice8 {
public:
    std::recursive_mutex lock;
    ULONG refs = 1;           // the game's references (and the render target's)
    ULONG resources = 0;      // textures and image surfaces still alive
    bool open = true;         // false once the game's last reference went
    std::unique_ptr<Backend> backend;

    FailureConfig fail;
    D3DDEVTYPE type = D3DDEVTYPE_HAL;
    D3DCAPS8 caps = {};
    D3DPRESENT_PARAMETERS present = {};
    D3DDISPLAYMODE displayMode = {};
    D3DFORMAT backBufferFormat = D3DFMT_X8R8G8B8;  // as reported
    HWND window = nullptr;

    DWORD renderStates[BM_D3DRS_COUNT] = {};
    DWORD stageStates[BM_D3D_STAGE_COUNT][BM_D3DTSS_COUNT] = {};
    TextureObject* textures[BM_D3D_STAGE_COUNT] = {};
    D3DMATRIX transforms[BM_D3DTS_COUNT] = {};
    D3DMATERIAL8 material = {};
    std::map<DWORD, LightSlot> lights;
    D3DVIEWPORT8 viewport = {};
    float clipPlanes[6][4] = {};
    DWORD fvf = 0;
    bool inScene = false;
    BOOL cursorShown = FALSE;
    UINT nextTextureId = 1;

    SurfaceObject renderTarget;
    SurfaceObject depthStencil;

    void Submit(Command&& command);
    // Sends the back end what it lacks of a texture before a draw uses it.
    void SyncTexture(TextureObject* texture);
    // A rectangle of any surface as A8R8G8B8, top row first; false when it cannot be read.
    bool ReadSurface(SurfaceObject* surface, const RECT& rect, std::vector<DWORD>* pixels);
    // The surface's picture, or null for the render target and the depth buffer.
    static Picture* PictureOf(SurfaceObject* surface);
    void ReleaseResource();
    HRESULT DoCreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                            D3DPOOL pool, IDirect3DTexture8** out);
    // Ends the device when the game's references and the resources are all gone; returns true
    // when the object was deleted.
    bool DeleteIfUnused(std::unique_lock<std::recursive_mutex>& held);
    void Shutdown();
};

class Direct3DObject : public IDirect3D8 {
public:
    std::mutex lock;
    ULONG refs = 1;
    FailureConfig fail;
    int attempts = 0;
};

}  // namespace d3d8
