// The device front end: any thread may call it (one recursive lock per device). It keeps a
// mirror of every state for the Get calls, checks the arguments, and turns each state change
// and draw into a command for the back end, in call order.
#include "platform/d3d8/Formats.h"
#include "platform/d3d8/Objects.h"

#include <atomic>
#include <cstring>

namespace d3d8 {

// Reinterprets the float's four bytes as a DWORD, the form in which float-valued render states
// such as fog end and fog density are held. memcpy is used because a pointer cast between float
// and DWORD would break the aliasing rules.
static DWORD FloatBits(float f) {
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

// Returns the default value of a render state. depthBuffer only decides whether depth testing
// starts on. Every state without a case here defaults to 0, so a state whose default is not zero
// needs its own case.
DWORD DefaultRenderState(D3DRENDERSTATETYPE state, bool depthBuffer) {
    switch (state) {
    case D3DRS_ZENABLE: return depthBuffer ? D3DZB_TRUE : D3DZB_FALSE;
    case D3DRS_FILLMODE: return D3DFILL_SOLID;
    case D3DRS_SHADEMODE: return D3DSHADE_GOURAUD;
    case D3DRS_ZWRITEENABLE: return TRUE;
    case D3DRS_LASTPIXEL: return TRUE;
    case D3DRS_SRCBLEND: return D3DBLEND_ONE;
    case D3DRS_DESTBLEND: return D3DBLEND_ZERO;
    case D3DRS_CULLMODE: return D3DCULL_CCW;
    case D3DRS_ZFUNC: return D3DCMP_LESSEQUAL;
    case D3DRS_ALPHAFUNC: return D3DCMP_ALWAYS;
    case D3DRS_FOGEND: return FloatBits(1.0f);
    case D3DRS_FOGDENSITY: return FloatBits(1.0f);
    case D3DRS_TEXTUREFACTOR: return 0xFFFFFFFFu;
    case D3DRS_CLIPPING: return TRUE;
    case D3DRS_LIGHTING: return TRUE;
    case D3DRS_COLORVERTEX: return TRUE;
    case D3DRS_LOCALVIEWER: return TRUE;
    case D3DRS_DIFFUSEMATERIALSOURCE: return D3DMCS_COLOR1;
    case D3DRS_SPECULARMATERIALSOURCE: return D3DMCS_COLOR2;
    case D3DRS_AMBIENTMATERIALSOURCE: return D3DMCS_MATERIAL;
    case D3DRS_EMISSIVEMATERIALSOURCE: return D3DMCS_MATERIAL;
    case D3DRS_MULTISAMPLEANTIALIAS: return TRUE;
    // All four channel bits are set, so colour writes start enabled for red, green, blue and
    // alpha.
    case D3DRS_COLORWRITEENABLE: return 0xF;
    default: return 0;
    }
}

// Only stage 0 starts enabled: colour modulates and alpha selects the first argument. Every later
// stage starts disabled. The texture coordinate index defaults to the stage's own number, so stage
// 2 reads coordinate set 2.
DWORD DefaultTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) {
    switch (type) {
    case D3DTSS_COLOROP: return stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    case D3DTSS_ALPHAOP: return stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    case D3DTSS_COLORARG1:
    case D3DTSS_ALPHAARG1: return D3DTA_TEXTURE;
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG2: return D3DTA_CURRENT;
    case D3DTSS_TEXCOORDINDEX: return stage;
    case D3DTSS_ADDRESSU:
    case D3DTSS_ADDRESSV: return D3DTADDRESS_WRAP;
    case D3DTSS_MAGFILTER:
    case D3DTSS_MINFILTER: return D3DTEXF_POINT;
    case D3DTSS_MIPFILTER: return D3DTEXF_NONE;
    case D3DTSS_MAXANISOTROPY: return 1;
    default: return 0;
    }
}

// Returns the bytes per vertex of a fixed-function vertex format. It returns 0 when the position
// bits are neither XYZ nor XYZRHW, and SetVertexShader and PrepareDraw refuse a format on that 0.
// Example: XYZ | NORMAL | DIFFUSE with one texture set gives 12 + 12 + 4 + 8 = 36.
UINT VertexSize(DWORD fvf) {
    UINT size;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: size = 12; break;
    case D3DFVF_XYZRHW: size = 16; break;
    default: return 0;
    }
    if (fvf & D3DFVF_NORMAL) size += 12;
    if (fvf & D3DFVF_PSIZE) size += 4;
    if (fvf & D3DFVF_DIFFUSE) size += 4;
    if (fvf & D3DFVF_SPECULAR) size += 4;
    // Each texture coordinate set adds two floats (8 bytes). The number of sets is the field
    // masked by D3DFVF_TEXCOUNT_MASK and shifted down by D3DFVF_TEXCOUNT_SHIFT.
    size += ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) * 8;
    return size;
}

// Returns how many vertices, or indices for an indexed draw, count primitives consume; 0 marks an
// unknown primitive type. Example: 10 triangles take 30 in a list but 12 in a strip or fan. The
// arithmetic is 64-bit so that count * 3 cannot wrap.
uint64_t ElementCount(D3DPRIMITIVETYPE type, uint64_t count) {
    switch (type) {
    case D3DPT_POINTLIST: return count;
    case D3DPT_LINELIST: return count * 2;
    case D3DPT_LINESTRIP: return count + 1;
    case D3DPT_TRIANGLELIST: return count * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return count + 2;
    default: return 0;
    }
}

// A texture command carries the texture id in texture and sets value to 0. Every other state
// command carries value and sets texture to 0, so each command type has exactly one meaningful
// field.
void FillStateCommand(Command* c, CommandType type, DWORD stage, DWORD state, DWORD value) {
    c->type = type;
    c->stage = stage;
    c->state = state;
    c->texture = type == CommandType::Texture ? value : 0;
    c->value = type == CommandType::Texture ? 0 : value;
}

Command StateCommand(CommandType type, DWORD stage, DWORD state, DWORD value) {
    Command c;
    FillStateCommand(&c, type, stage, state, value);
    return c;
}

// f(batch, n, first) over the indices in batches of at most 64, each copied to an aligned array
// first (the caller's pointer need not be aligned), so that the loops over a batch vectorise.
template <typename Index, typename F>
static void ForIndexBatches(const void* indices, UINT count, F&& f) {
    const BYTE* in = static_cast<const BYTE*>(indices);
    Index batch[64];
    for (UINT first = 0; first < count; first += 64) {
        // The last batch can be short. With count 150, f gets batches of 64, 64 and 22 starting at
        // 0, 64 and 128. With count 0, f is never called.
        const UINT n = count - first < 64 ? count - first : 64;
        // The byte offset is computed in size_t so that first * sizeof(Index) cannot overflow a
        // UINT.
        std::memcpy(batch, in + (size_t)first * sizeof(Index), n * sizeof(Index));
        f(batch, n, first);
    }
}

// Widens the call's indices into out, which must hold indexCount UINTs. 32-bit indices are copied
// in one block. 16-bit indices are zero-extended batch by batch, each written at position first +
// i.
void DrawCall::CopyIndices(UINT* out) const {
    if (!indices16) {
        std::memcpy(out, indices, (size_t)indexCount * 4);
        return;
    }
    ForIndexBatches<WORD>(indices, indexCount, [out](const WORD* batch, UINT n, UINT first) {
        for (UINT i = 0; i < n; ++i)
            out[first + i] = batch[i];
    });
}

void Backend::SetState(CommandType type, DWORD stage, DWORD state, DWORD value) {
    // The state change becomes a command that this back end executes at once.
    Execute(StateCommand(type, stage, state, value));
}

// A transform command carries the whole matrix, keyed by the transform index in state.
void Backend::SetTransform(DWORD state, const D3DMATRIX& matrix) {
    Command c;
    c.type = CommandType::Transform;
    c.state = state;
    c.matrix = matrix;
    Execute(std::move(c));
}

// Copies the draw into a command that owns its data rather than pointing into the caller's memory.
// That data is vertexCount * stride bytes of vertices plus indexCount indices widened to 32 bits.
// The vertex format travels in value.
void DrawCall::Fill(Command* c) const {
    c->type = type;
    c->primitive = primitive;
    c->primitiveCount = primitiveCount;
    c->vertexCount = vertexCount;
    c->minIndex = minIndex;
    c->stride = stride;
    c->value = fvf;
    // For an indexed draw, vertexCount already counts from vertex 0. Example: minIndex 10, 5
    // vertices and stride 32 copy 15 * 32 = 480 bytes.
    c->vertices.assign(vertices, vertices + (size_t)vertexCount * stride);
    c->indices.resize(indexCount);
    CopyIndices(c->indices.data());
}

void Backend::Draw(const DrawCall& draw) {
    Command c;
    draw.Fill(&c);
    Execute(std::move(c));
}

}  // namespace d3d8

using namespace d3d8;

// The back end to hand commands to, or null once the device is shut.
static Backend* Live(DeviceObject* self) {
    // Set calls made after shutdown still update the mirror, but this returns null, so nothing is
    // sent.
    return self->open ? self->backend.get() : nullptr;
}

static void SendState(DeviceObject* self, CommandType type, DWORD stage, DWORD state, DWORD value) {
    // Nothing is sent while the device is closed. The caller updates the mirror regardless.
    if (Backend* b = Live(self))
        b->SetState(type, stage, state, value);
}

// Casts the interface to the device object and holds its lock until the method returns. The lock
// is recursive, so a locked method may call another locked method on the same thread without
// deadlocking.
#define DEVICE_LOCKED                                    \
    DeviceObject* self = static_cast<DeviceObject*>(this); \
    std::lock_guard<std::recursive_mutex> guard(self->lock)

static TextureObject* Tex(IDirect3DBaseTexture8* p) {
    // Casts through IDirect3DTexture8 to the texture object; null stays null.
    return p ? static_cast<TextureObject*>(static_cast<IDirect3DTexture8*>(p)) : nullptr;
}
static SurfaceObject* Surf(IDirect3DSurface8* p) { return static_cast<SurfaceObject*>(p); }

// The count is changed under the same lock that Release takes.
ULONG IDirect3DDevice8::AddRef() {
    DEVICE_LOCKED;
    return ++self->refs;
}

ULONG IDirect3DDevice8::Release() {
    DeviceObject* self = static_cast<DeviceObject*>(this);
    // A unique_lock is used instead of a guard so that the held lock can be handed to
    // DeleteIfUnused.
    std::unique_lock<std::recursive_mutex> held(self->lock);
    // A Release on a count that is already zero returns 0 and changes nothing, so the count cannot
    // wrap below zero.
    if (self->refs == 0)
        return 0;
    ULONG left = --self->refs;
    // Only the last reference shuts the device down. DeleteIfUnused, by contrast, runs on every
    // successful Release.
    if (left == 0)
        self->Shutdown();
    self->DeleteIfUnused(held);
    return left;
}

HRESULT IDirect3DDevice8::TestCooperativeLevel() {
    // Always reports the device as usable, whatever its state.
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetDeviceCaps(D3DCAPS8* caps) {
    DEVICE_LOCKED;
    if (!caps)
        return D3DERR_INVALIDCALL;
    *caps = self->caps;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetDisplayMode(D3DDISPLAYMODE* mode) {
    DEVICE_LOCKED;
    if (!mode)
        return D3DERR_INVALIDCALL;
    *mode = self->displayMode;
    return D3D_OK;
}

BOOL IDirect3DDevice8::ShowCursor(BOOL show) {
    DEVICE_LOCKED;
    // Returns the previous setting. Any nonzero show counts as TRUE, and the command is sent even
    // when nothing changed.
    BOOL old = self->cursorShown;
    self->cursorShown = show ? TRUE : FALSE;
    SendState(self, CommandType::ShowCursor, 0, 0, (DWORD)self->cursorShown);
    return old;
}

HRESULT IDirect3DDevice8::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                                DWORD stencil) {
    DEVICE_LOCKED;
    // Every argument is checked before a command is built, so a refused clear sends nothing. At
    // most 65536 rectangles are accepted. With count 0 the command carries no rectangles at all.
    if ((count > 0 && !rects) || count > 65536)
        return D3DERR_INVALIDCALL;
    // The flags must be a non-empty subset of the target, depth and stencil bits.
    if (flags & ~(DWORD)(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL) || flags == 0)
        return D3DERR_INVALIDCALL;
    // Depth and stencil can only be cleared where there is a depth buffer.
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !self->present.EnableAutoDepthStencil)
        return D3DERR_INVALIDCALL;
    // A stencil clear also needs D24S8 as the depth format, the only stencil-bearing format this
    // check lets through.
    if ((flags & D3DCLEAR_STENCIL) && self->present.AutoDepthStencilFormat != D3DFMT_D24S8)
        return D3DERR_INVALIDCALL;
    if (z < 0.0f || z > 1.0f)
        return D3DERR_INVALIDCALL;
    // The flags travel in value, and the rectangles are copied into the command.
    Command c;
    c.type = CommandType::Clear;
    if (count > 0)
        c.rects.assign(rects, rects + count);
    c.value = flags;
    c.color = color;
    c.z = z;
    c.stencil = stencil;
    self->Submit(std::move(c));
    return D3D_OK;
}

HRESULT IDirect3DDevice8::BeginScene() {
    DEVICE_LOCKED;
    // Scenes cannot nest. Present also reads inScene and refuses to run inside a scene.
    if (self->inScene)
        return D3DERR_INVALIDCALL;
    self->inScene = true;
    SendState(self, CommandType::BeginScene, 0, 0, 0);
    return D3D_OK;
}

HRESULT IDirect3DDevice8::EndScene() {
    DEVICE_LOCKED;
    if (!self->inScene)
        return D3DERR_INVALIDCALL;
    self->inScene = false;
    SendState(self, CommandType::EndScene, 0, 0, 0);
    return D3D_OK;
}

HRESULT IDirect3DDevice8::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                                  const RGNDATA* dirtyRegion) {
    (void)dirtyRegion;
    {
        DEVICE_LOCKED;
        if (self->inScene)
            return D3DERR_INVALIDCALL;
        Command c;
        c.type = CommandType::Present;
        // hasSource and hasDest tell the back end whether the copied rectangles apply. The dirty
        // region is ignored.
        if (sourceRect) {
            c.hasSource = true;
            c.source = *sourceRect;
        }
        if (destRect) {
            c.hasDest = true;
            c.dest = *destRect;
        }
        c.window = destWindowOverride;
        self->Submit(std::move(c));
    }
    // Outside the device's lock: a sweep frees megabytes and asks the allocator for its free
    // room back, which no present or draw of another thread waits for.
    staging::Presented();
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    DEVICE_LOCKED;
    // State 0 and anything from BM_D3DRS_COUNT up are refused, which keeps the index inside
    // renderStates. The value is stored and sent even when it equals the old one.
    if (state < 1 || state >= BM_D3DRS_COUNT)
        return D3DERR_INVALIDCALL;
    self->renderStates[state] = value;
    SendState(self, CommandType::RenderState, 0, (DWORD)state, value);
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    DEVICE_LOCKED;
    if (state < 1 || state >= BM_D3DRS_COUNT || !value)
        return D3DERR_INVALIDCALL;
    *value = self->renderStates[state];
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    DEVICE_LOCKED;
    // The stage and type bounds keep both indices inside stageStates.
    if (stage >= BM_D3D_STAGE_COUNT || type < 1 || type >= BM_D3DTSS_COUNT)
        return D3DERR_INVALIDCALL;
    self->stageStates[stage][type] = value;
    SendState(self, CommandType::TextureStageState, stage, (DWORD)type, value);
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    DEVICE_LOCKED;
    if (stage >= BM_D3D_STAGE_COUNT || type < 1 || type >= BM_D3DTSS_COUNT || !value)
        return D3DERR_INVALIDCALL;
    *value = self->stageStates[stage][type];
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) {
    DEVICE_LOCKED;
    if (stage >= BM_D3D_STAGE_COUNT)
        return D3DERR_INVALIDCALL;
    TextureObject* t = Tex(texture);
    // A texture belonging to another device is refused before any reference changes.
    if (t && t->device != self)
        return D3DERR_INVALIDCALL;
    // The stage holds a reference, as the game expects of a bound texture.
    if (t)
        t->DoAddRef();
    TextureObject* old = self->textures[stage];
    self->textures[stage] = t;
    if (t)
        self->SyncTexture(t);
    SendState(self, CommandType::Texture, stage, 0, t ? t->id : 0);
    // The old texture is released last, after the command for the new binding has been sent.
    if (old)
        old->DoRelease();
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) {
    DEVICE_LOCKED;
    if (stage >= BM_D3D_STAGE_COUNT || !texture)
        return D3DERR_INVALIDCALL;
    TextureObject* t = self->textures[stage];
    // The caller receives a reference it must release. An empty stage yields null and D3D_OK.
    if (t)
        t->DoAddRef();
    *texture = t;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetTexture(DWORD stage, IDirect3DTexture8** texture) {
    IDirect3DBaseTexture8* base = nullptr;
    // Delegates to the base-interface overload, which takes the lock, and returns that call's
    // result unchanged.
    HRESULT hr = GetTexture(stage, &base);
    if (texture)
        *texture = base ? static_cast<IDirect3DTexture8*>(base) : nullptr;
    return hr;
}

HRESULT IDirect3DDevice8::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    DEVICE_LOCKED;
    if (state < 0 || state >= BM_D3DTS_COUNT || !matrix)
        return D3DERR_INVALIDCALL;
    self->transforms[state] = *matrix;
    // A transform carries a matrix, so it goes out through Backend::SetTransform instead of
    // SendState.
    if (Backend* b = Live(self))
        b->SetTransform((DWORD)state, *matrix);
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    DEVICE_LOCKED;
    if (state < 0 || state >= BM_D3DTS_COUNT || !matrix)
        return D3DERR_INVALIDCALL;
    *matrix = self->transforms[state];
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetMaterial(const D3DMATERIAL8* material) {
    DEVICE_LOCKED;
    if (!material)
        return D3DERR_INVALIDCALL;
    self->material = *material;
    Command c;
    c.type = CommandType::Material;
    c.material = *material;
    // The material is sent through Submit with a copy of the whole structure.
    self->Submit(std::move(c));
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetMaterial(D3DMATERIAL8* material) {
    DEVICE_LOCKED;
    if (!material)
        return D3DERR_INVALIDCALL;
    *material = self->material;
    return D3D_OK;
}

// Lights are kept by index; an index never set holds the default light once enabled.
static const DWORD kMaxLightIndex = 4096;

// A white directional light pointing along +z, with every other field zero.
static D3DLIGHT8 DefaultLight() {
    D3DLIGHT8 l = {};
    l.Type = D3DLIGHT_DIRECTIONAL;
    l.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
    l.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
    return l;
}

HRESULT IDirect3DDevice8::SetLight(DWORD index, const D3DLIGHT8* light) {
    DEVICE_LOCKED;
    // The type must lie between point and directional. Setting a light leaves its enable flag as
    // it was.
    if (!light || index >= kMaxLightIndex || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    LightSlot& slot = self->lights[index];
    slot.light = *light;
    slot.set = true;
    Command c;
    c.type = CommandType::Light;
    c.state = index;
    c.light = *light;
    self->Submit(std::move(c));
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetLight(DWORD index, D3DLIGHT8* light) {
    DEVICE_LOCKED;
    // Lookups use find, so asking about an untouched index creates no slot and is refused.
    auto it = self->lights.find(index);
    if (!light || it == self->lights.end() || !it->second.set)
        return D3DERR_INVALIDCALL;
    *light = it->second.light;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::LightEnable(DWORD index, BOOL enable) {
    DEVICE_LOCKED;
    if (index >= kMaxLightIndex)
        return D3DERR_INVALIDCALL;
    // Operator [] creates the slot on first use, so disabling an index that was never set also
    // creates it.
    LightSlot& slot = self->lights[index];
    // An index never set first receives the default light, and that light command is sent before
    // the enable. The back end therefore always has data for a light it is told to enable.
    if (!slot.set) {
        slot.light = DefaultLight();
        slot.set = true;
        Command l;
        l.type = CommandType::Light;
        l.state = index;
        l.light = slot.light;
        self->Submit(std::move(l));
    }
    slot.enabled = enable ? TRUE : FALSE;
    SendState(self, CommandType::LightEnable, 0, index, (DWORD)slot.enabled);
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetLightEnable(DWORD index, BOOL* enable) {
    DEVICE_LOCKED;
    auto it = self->lights.find(index);
    if (!enable || it == self->lights.end() || !it->second.set)
        return D3DERR_INVALIDCALL;
    *enable = it->second.enabled;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetViewport(const D3DVIEWPORT8* viewport) {
    DEVICE_LOCKED;
    // The viewport must be non-empty and lie inside the back buffer, with the sums taken in 64
    // bits so that they cannot wrap. Example: on a 640-wide buffer, X 600 with Width 50 reaches
    // 650 and is refused. The negated form also refuses NaN depths, because every comparison with
    // NaN is false.
    if (!viewport || viewport->Width == 0 || viewport->Height == 0 ||
        (uint64_t)viewport->X + viewport->Width > self->present.BackBufferWidth ||
        (uint64_t)viewport->Y + viewport->Height > self->present.BackBufferHeight ||
        !(viewport->MinZ >= 0.0f && viewport->MinZ <= 1.0f && viewport->MaxZ >= 0.0f && viewport->MaxZ <= 1.0f))
        return D3DERR_INVALIDCALL;
    self->viewport = *viewport;
    Command c;
    c.type = CommandType::Viewport;
    c.viewport = *viewport;
    self->Submit(std::move(c));
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetViewport(D3DVIEWPORT8* viewport) {
    DEVICE_LOCKED;
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = self->viewport;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetClipPlane(DWORD index, const float* plane) {
    DEVICE_LOCKED;
    // There are six clip planes, each stored and sent as four floats.
    if (index >= 6 || !plane)
        return D3DERR_INVALIDCALL;
    std::memcpy(self->clipPlanes[index], plane, sizeof(float) * 4);
    Command c;
    c.type = CommandType::ClipPlane;
    c.state = index;
    std::memcpy(c.plane, plane, sizeof(float) * 4);
    self->Submit(std::move(c));
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetClipPlane(DWORD index, float* plane) {
    DEVICE_LOCKED;
    if (index >= 6 || !plane)
        return D3DERR_INVALIDCALL;
    std::memcpy(plane, self->clipPlanes[index], sizeof(float) * 4);
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetVertexShader(DWORD handle) {
    DEVICE_LOCKED;
    // Only fixed-function formats are accepted: a handle whose VertexSize is 0 is refused. The
    // handle becomes the format that later draws use.
    if (VertexSize(handle) == 0)
        return D3DERR_INVALIDCALL;
    self->fvf = handle;
    SendState(self, CommandType::VertexShader, 0, 0, handle);
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetVertexShader(DWORD* handle) {
    DEVICE_LOCKED;
    if (!handle)
        return D3DERR_INVALIDCALL;
    *handle = self->fvf;
    return D3D_OK;
}

namespace {
// A process-wide count of draws across all devices.
std::atomic<uint64_t> g_deviceDraws{0};
// Counted under the device's lock with a plain load and store: a locked add is a full barrier
// that waits for the draw's vertex copy to reach memory, on every draw. Two devices drawing at
// once could lose a count; the benchmarks that read it use one.
void CountDraw() {
    g_deviceDraws.store(g_deviceDraws.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
}  // namespace

uint64_t d3d8::DeviceDrawCount() {
    // A relaxed read, which may not yet include a draw running on another thread.
    return g_deviceDraws.load(std::memory_order_relaxed);
}

// Common checks of the two draws; fills the call's primitive fields.
static HRESULT PrepareDraw(DeviceObject* self, D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                           UINT stride, DrawCall* d) {
    // An unknown primitive type is detected by asking ElementCount for one primitive. A
    // primitiveCount of 0 passes here, and each caller decides what to do with it.
    if (!vertices || ElementCount(type, 1) == 0 || primitiveCount > self->caps.MaxPrimitiveCount)
        return D3DERR_INVALIDCALL;
    UINT size = VertexSize(self->fvf);
    // The stride may exceed the vertex size, so vertices can be padded, but it may not go past
    // caps.MaxStreamStride.
    if (size == 0 || stride < size || stride > self->caps.MaxStreamStride)
        return D3DERR_INVALIDCALL;
    // Every stage slot, empty ones included, is synced before the draw command, so those syncs
    // come ahead of the draw in call order.
    for (TextureObject* t : self->textures)
        self->SyncTexture(t);
    d->primitive = type;
    d->primitiveCount = primitiveCount;
    d->stride = stride;
    d->fvf = self->fvf;
    // The vertices are only borrowed here. DrawCall::Fill copies them while the draw is being
    // sent.
    d->vertices = static_cast<const BYTE*>(vertices);
    return D3D_OK;
}

// True when every one of count indices is below end.
template <typename Index>
static bool IndicesBelow(const void* indices, UINT count, UINT end) {
    // Finds the highest index in one pass and compares it once. count 0 always passes. Example:
    // end 100 with indices {3, 99, 42} gives highest 99, which passes.
    Index highest = 0;
    ForIndexBatches<Index>(indices, count, [&highest](const Index* batch, UINT n, UINT) {
        for (UINT i = 0; i < n; ++i)
            highest = batch[i] > highest ? batch[i] : highest;
    });
    return count == 0 || (UINT)highest < end;
}

static void SendDraw(DeviceObject* self, const DrawCall& d) {
    // Counted even while the device is closed and nothing is sent.
    CountDraw();
    if (Backend* b = Live(self))
        b->Draw(d);
}

HRESULT IDirect3DDevice8::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                          UINT stride) {
    DEVICE_LOCKED;
    DrawCall d;
    d.type = CommandType::DrawPrimitive;
    HRESULT hr = PrepareDraw(self, type, primitiveCount, vertices, stride, &d);
    // A draw of zero primitives passes the checks and then returns D3D_OK without sending or
    // counting anything.
    if (FAILED(hr) || primitiveCount == 0)
        return hr;
    // Example: 4 primitives in a line list need 8 vertices. The cast is bounded because
    // primitiveCount cannot exceed caps.MaxPrimitiveCount.
    d.vertexCount = (UINT)ElementCount(type, primitiveCount);
    SendDraw(self, d);
    return D3D_OK;
}

HRESULT IDirect3DDevice8::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount,
                                                 UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                                 const void* vertices, UINT stride) {
    DEVICE_LOCKED;
    DrawCall d;
    d.type = CommandType::DrawIndexedPrimitive;
    HRESULT hr = PrepareDraw(self, type, primitiveCount, vertices, stride, &d);
    if (FAILED(hr))
        return hr;
    // minIndex + vertexCount is summed in 64 bits and may not exceed MaxVertexIndex + 1.
    if (!indices || (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32) || vertexCount == 0 ||
        (uint64_t)minIndex + vertexCount > self->caps.MaxVertexIndex + 1)
        return D3DERR_INVALIDCALL;
    // A draw of zero primitives returns only after every argument has been checked.
    if (primitiveCount == 0)
        return D3D_OK;
    d.indices = indices;
    d.indexCount = (UINT)ElementCount(type, primitiveCount);
    d.indices16 = indexFormat == D3DFMT_INDEX16;
    d.minIndex = minIndex;
    // Counts from vertex 0, so minIndex 100 with 20 vertices copies 120 vertices, and any index of
    // 120 or more is refused.
    d.vertexCount = minIndex + vertexCount;
    // An index past the vertices given would read outside them: refused.
    if (!(d.indices16 ? IndicesBelow<WORD>(indices, d.indexCount, d.vertexCount)
                      : IndicesBelow<UINT>(indices, d.indexCount, d.vertexCount)))
        return D3DERR_INVALIDCALL;
    SendDraw(self, d);
    return D3D_OK;
}

HRESULT IDirect3DDevice8::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture8** texture) {
    DEVICE_LOCKED;
    return self->DoCreateTexture(width, height, levels, usage, format, pool, texture);
}

HRESULT IDirect3DDevice8::CreateImageSurface(UINT width, UINT height, D3DFORMAT format,
                                             IDirect3DSurface8** surface) {
    DEVICE_LOCKED;
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Each side must be from 1 to 8192 and the format a texture format.
    if (width == 0 || height == 0 || width > 8192 || height > 8192 || !IsTextureFormat(format))
        return D3DERR_INVALIDCALL;
    auto s = std::make_unique<SurfaceObject>();
    s->kind = SurfaceObject::Image;
    s->device = self;
    // The caller receives the one reference. The surface owns its picture, and picture points into
    // that owned storage.
    s->refs = 1;
    s->own = std::make_unique<Picture>();
    // On failure, the unique_ptr frees the half-built surface before the call returns.
    if (!s->own->Allocate(width, height, format))
        return D3DERR_OUTOFVIDEOMEMORY;
    s->picture = s->own.get();
    ++self->resources;
    *surface = s.release();
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetRenderTarget(IDirect3DSurface8** surface) {
    DEVICE_LOCKED;
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (self->fail.renderTarget)
        return D3DERR_INVALIDCALL;
    // The render target is a member of the device, so the reference handed out is counted on the
    // device itself.
    ++self->refs;
    *surface = &self->renderTarget;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) {
    DEVICE_LOCKED;
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Only back buffer 0 of type mono exists, and it is the same surface as the render target.
    if (index != 0 || type != D3DBACKBUFFER_TYPE_MONO)
        return D3DERR_INVALIDCALL;
    ++self->refs;
    *surface = &self->renderTarget;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetDepthStencilSurface(IDirect3DSurface8** surface) {
    DEVICE_LOCKED;
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Without an automatic depth buffer there is no depth surface, and the call returns
    // D3DERR_NOTFOUND.
    if (!self->present.EnableAutoDepthStencil)
        return D3DERR_NOTFOUND;
    ++self->refs;
    *surface = &self->depthStencil;
    return D3D_OK;
}

static void MarkChanged(SurfaceObject* s) {
    // A mip-level surface marks its level dirty in the containing texture. A surface with its own
    // picture marks that picture. Any other surface marks nothing.
    if (s->kind == SurfaceObject::Level)
        s->container->MarkDirty(s->level);
    else if (s->picture)
        s->picture->dirty = true;
}

HRESULT IDirect3DDevice8::GetFrontBuffer(IDirect3DSurface8* destination) {
    DEVICE_LOCKED;
    SurfaceObject* d = Surf(destination);
    Picture* p = d ? DeviceObject::PictureOf(d) : nullptr;
    // open is checked here because the back end is called directly rather than through Live.
    if (!p || p->format != D3DFMT_A8R8G8B8 || p->locked || !self->open)
        return D3DERR_INVALIDCALL;
    // Copies the top-left overlap of the destination and the back buffer. Example: a 1024x1024
    // destination over an 800x600 back buffer reads 800x600. The pixels come back row-major with
    // row width w.
    UINT w = p->width < self->present.BackBufferWidth ? p->width : self->present.BackBufferWidth;
    UINT h = p->height < self->present.BackBufferHeight ? p->height : self->present.BackBufferHeight;
    RECT rect = {0, 0, (LONG)w, (LONG)h};
    std::vector<DWORD> pixels;
    if (!self->backend->ReadFrontBuffer(rect, &pixels))
        return D3DERR_INVALIDCALL;
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x)
            p->Put(x, y, pixels[(size_t)y * w + x]);
    MarkChanged(d);
    return D3D_OK;
}

HRESULT IDirect3DDevice8::CopyRects(IDirect3DSurface8* source, const RECT* sourceRects, UINT count,
                                    IDirect3DSurface8* destination, const POINT* destPoints) {
    DEVICE_LOCKED;
    SurfaceObject* src = Surf(source);
    SurfaceObject* dst = Surf(destination);
    // The source and destination must differ and both belong to this device.
    if (!src || !dst || src == dst || src->device != self || dst->device != self)
        return D3DERR_INVALIDCALL;
    // Copies go into pictures; writing into the back buffer is not offered.
    Picture* to = DeviceObject::PictureOf(dst);
    if (!to || to->locked || src->kind == SurfaceObject::DepthStencil)
        return D3DERR_INVALIDCALL;
    Picture* from = DeviceObject::PictureOf(src);
    // A source without a picture is read from the back end, with the back buffer's format and
    // size. The formats must match exactly, because nothing is converted.
    D3DFORMAT fromFormat = from ? from->format : self->backBufferFormat;
    UINT fromWidth = from ? from->width : self->present.BackBufferWidth;
    UINT fromHeight = from ? from->height : self->present.BackBufferHeight;
    if (fromFormat != to->format || (from && from->locked))
        return D3DERR_INVALIDCALL;
    RECT whole = {0, 0, (LONG)fromWidth, (LONG)fromHeight};
    if (!sourceRects)
        count = 1;
    if (count == 0 || count > 65536)
        return D3DERR_INVALIDCALL;
    // Every rectangle is checked before anything is copied.
    for (UINT i = 0; i < count; ++i) {
        const RECT& r = sourceRects ? sourceRects[i] : whole;
        if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom || (UINT)r.right > fromWidth ||
            (UINT)r.bottom > fromHeight)
            return D3DERR_INVALIDCALL;
        // Without destination points, each rectangle lands at its own source coordinates.
        LONG x = destPoints ? destPoints[i].x : r.left, y = destPoints ? destPoints[i].y : r.top;
        if (x < 0 || y < 0 || (uint64_t)x + (r.right - r.left) > to->width ||
            (uint64_t)y + (r.bottom - r.top) > to->height)
            return D3DERR_INVALIDCALL;
    }
    // Each row copy moves w * unit bytes, at offsets built from each picture's pitch and x * unit.
    UINT unit = FormatUnitBytes(to->store);
    for (UINT i = 0; i < count; ++i) {
        const RECT& r = sourceRects ? sourceRects[i] : whole;
        LONG x = destPoints ? destPoints[i].x : r.left, y = destPoints ? destPoints[i].y : r.top;
        UINT w = (UINT)(r.right - r.left), h = (UINT)(r.bottom - r.top);
        if (from) {
            for (UINT row = 0; row < h; ++row)
                std::memcpy(to->bits.data() + (size_t)(y + row) * to->pitch + (size_t)x * unit,
                            from->bits.data() + (size_t)(r.top + row) * from->pitch + (size_t)r.left * unit,
                            (size_t)w * unit);
        } else {
            std::vector<DWORD> pixels;
            // If a read fails, rectangles already copied stay copied and the destination is not
            // marked changed.
            if (!self->ReadSurface(src, r, &pixels))
                return D3DERR_INVALIDCALL;
            for (UINT row = 0; row < h; ++row)
                for (UINT col = 0; col < w; ++col)
                    to->Put((UINT)x + col, (UINT)y + row, pixels[(size_t)row * w + col]);
        }
    }
    MarkChanged(dst);
    return D3D_OK;
}

HRESULT IDirect3DDevice8::UpdateTexture(IDirect3DBaseTexture8* source, IDirect3DBaseTexture8* destination) {
    DEVICE_LOCKED;
    TextureObject* src = Tex(source);
    TextureObject* dst = Tex(destination);
    // The textures must be different textures of this device with the same format.
    if (!src || !dst || src == dst || src->device != self || dst->device != self || src->format != dst->format)
        return D3DERR_INVALIDCALL;
    // The top levels must match in size, and the source needs at least as many levels as the
    // destination. Extra source levels are ignored.
    if (src->levels[0]->width != dst->levels[0]->width || src->levels[0]->height != dst->levels[0]->height ||
        src->levels.size() < dst->levels.size())
        return D3DERR_INVALIDCALL;
    // Every level involved is checked for a lock before any level is copied.
    for (size_t i = 0; i < dst->levels.size(); ++i)
        if (src->levels[i]->locked || dst->levels[i]->locked)
            return D3DERR_INVALIDCALL;
    for (size_t i = 0; i < dst->levels.size(); ++i) {
        // Each destination level takes a copy of the source bits and is marked dirty.
        dst->levels[i]->bits = src->levels[i]->bits;
        dst->MarkDirty((UINT)i);
    }
    return D3D_OK;
}
