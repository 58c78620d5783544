// The Direct3D object: the adapter's display mode, format checks, the caps of the device and
// device creation, with failures that can be set on purpose for testing the start-up paths.
//
// BRIGHTMEADOW_DEVICE selects the back end ("record", or "gl", the default).
// BRIGHTMEADOW_DEVICE_FAIL is a comma list of tokens, read when the Direct3D object is made:
//   create              Direct3DCreate8 returns null
//   displaymode         GetAdapterDisplayMode fails
//   attempt1..attempt6  that CreateDevice call (counted on this Direct3D object) fails
//   hal, sw, ref        CreateDevice fails for that device type
//   mixed, hardware, software   CreateDevice fails for that vertex processing
//   nohwvp              no hardware vertex processing: the mixed and hardware kinds fail
//     each of these may carry the result as a suffix: ":invalidcall", ":notavailable" (the
//     default), ":outofvideomemory" or ":fail" (a result of no Direct3D name)
//   backbuffer=<n>      the back buffer reports format number n (e.g. 20, 24-bit)
//   rendertarget        GetRenderTarget fails
//   desc                GetDesc of the render target and the back buffer fails
//   nohwraster          caps without D3DDEVCAPS_HWRASTERIZATION
//   nocanblt, nomipmap, nogreaterequal, nowbuffer   caps without that ability
//   lights=<n>, stages=<n>   MaxActiveLights, MaxTextureBlendStages
//   16bitonly           CheckDeviceType accepts only R5G6B5 and X1R5G5B5 back buffers
//   nod24x8             CheckDeviceFormat refuses the D24X8 depth format
//   nodxt               DXT textures cannot be made (CheckDeviceFormat and CreateTexture)
//   desktop=<w>x<h>, desktopformat=<n>   the adapter's display mode
//   lostbuffer=<n>      in frame n (0 the first, counted by presents) the GL device's shared
//                       vertex buffer reports its storage lost when it is let go, once;
//   lostbuffer=<n>-<m>  likewise in each frame from n to m
// Unknown tokens are ignored.
#include "platform/d3d8/Objects.h"

#include "platform/d3d8/Formats.h"
#include "platform/win32/Window.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace d3d8 {

// Maps the text after a colon to the result a failure returns. Any suffix not matched here,
// including an empty one and "notavailable" itself, falls through to D3DERR_NOTAVAILABLE, so "hal"
// and "hal:bogus" both fail that way.
static HRESULT ParseResult(const std::string& suffix) {
    if (suffix == "invalidcall")
        return D3DERR_INVALIDCALL;
    if (suffix == "outofvideomemory")
        return D3DERR_OUTOFVIDEOMEMORY;
    if (suffix == "fail")
        return E_FAIL;
    return D3DERR_NOTAVAILABLE;
}

// Accepts a number only if strtol consumes the whole text. Base 0 takes decimal, 0x hex and
// leading-zero octal, so "20" and "0x14" both give 20, while "20px" and "" are refused and *out is
// left as it was.
static bool ParseNumber(const std::string& text, long* out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 0);
    if (!end || *end)
        return false;
    *out = v;
    return true;
}

// A null text gives the default FailureConfig. Each comma-separated piece has all its whitespace
// removed, not only at the ends, and is lowercased, so " Attempt 2 : Fail " becomes
// "attempt2:fail".
FailureConfig ParseFailureConfig(const char* text) {
    FailureConfig fail;
    if (!text)
        return fail;
    std::string all(text);
    size_t start = 0;
    // The test uses <= so that the piece after the last comma is still read. start then passes the
    // end and stops the loop, and empty pieces from ",," or a trailing comma are skipped.
    while (start <= all.size()) {
        size_t comma = all.find(',', start);
        if (comma == std::string::npos)
            comma = all.size();
        std::string token;
        for (size_t i = start; i < comma; ++i)
            if (!std::isspace((unsigned char)all[i]))
                token += (char)std::tolower((unsigned char)all[i]);
        start = comma + 1;
        if (token.empty())
            continue;

        std::string name = token, suffix;
        // The colon is split off before the '=', so "backbuffer=20:fail" gives value "20" and
        // suffix "fail". A suffix is parsed on every token, but only the device-creation kinds
        // store it.
        size_t colon = token.find(':');
        if (colon != std::string::npos) {
            name = token.substr(0, colon);
            suffix = token.substr(colon + 1);
        }
        std::string value;
        size_t equals = name.find('=');
        if (equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        HRESULT result = ParseResult(suffix);
        long number = 0;

        // Later tokens overwrite earlier ones for the same field, so "hardware:fail,nohwvp" leaves
        // hardware at D3DERR_NOTAVAILABLE. The attempt slot is indexed by the digit itself, so
        // "attempt7" or "attempt10" is ignored. A negative lights or stages value is refused,
        // because FillCaps reads a negative count as "not set".
        if (name == "create") fail.create = true;
        else if (name == "displaymode") fail.displayMode = true;
        else if (name == "rendertarget") fail.renderTarget = true;
        else if (name == "desc") fail.desc = true;
        else if (name == "nohwraster") fail.noHwRaster = true;
        else if (name == "16bitonly") fail.only16Bit = true;
        else if (name == "nodxt") fail.noDxt = true;
        else if (name == "nod24x8") fail.noD24X8 = true;
        else if (name == "nomipmap") fail.noMipmap = true;
        else if (name == "nogreaterequal") fail.noGreaterEqual = true;
        else if (name == "nowbuffer") fail.noWBuffer = true;
        else if (name == "nocanblt") fail.noCanBlt = true;
        else if (name == "hal") fail.hal = result;
        else if (name == "sw") fail.sw = result;
        else if (name == "ref") fail.ref = result;
        else if (name == "mixed") fail.mixed = result;
        else if (name == "hardware") fail.hardware = result;
        else if (name == "software") fail.software = result;
        else if (name == "nohwvp") fail.mixed = fail.hardware = result;
        else if (name.size() == 8 && name.compare(0, 7, "attempt") == 0 && name[7] >= '1' && name[7] <= '6')
            fail.attempt[name[7] - '0'] = result;
        else if (name == "backbuffer" && ParseNumber(value, &number)) fail.backBuffer = (D3DFORMAT)number;
        else if (name == "desktopformat" && ParseNumber(value, &number)) fail.desktopFormat = (D3DFORMAT)number;
        else if (name == "lights" && ParseNumber(value, &number) && number >= 0) fail.lights = (int)number;
        else if (name == "stages" && ParseNumber(value, &number) && number >= 0) fail.stages = (int)number;
        else if (name == "lostbuffer") {
            // One frame, or the frames from the first to the last.
            const size_t dash = value.find('-');
            // last starts at -1, so an unparsable end, or a missing first number (as in "-2",
            // where the part before the dash is empty), leaves first > last and the range test
            // drops the token. "2-4" sets frames 2 to 4, "5-3" is dropped, and the 1000000 cap
            // keeps both values inside int.
            long first = 0, last = -1;
            if (ParseNumber(value.substr(0, dash), &first)) {
                if (dash == std::string::npos)
                    last = first;
                else if (!ParseNumber(value.substr(dash + 1), &last))
                    last = -1;
            }
            if (first >= 0 && first <= last && last <= 1000000) {
                fail.lostBufferFrame = (int)first;
                fail.lostBufferLast = (int)last;
            }
        }
        else if (name == "desktop") {
            // The value splits at its first 'x'. "800x600" gives 800 by 600; a zero or
            // larger-than-16384 side, or a missing number, leaves both sizes unset, so DesktopMode
            // keeps its own size.
            size_t x = value.find('x');
            long w = 0, h = 0;
            if (x != std::string::npos && ParseNumber(value.substr(0, x), &w) && ParseNumber(value.substr(x + 1), &h) &&
                w > 0 && h > 0 && w <= 16384 && h <= 16384) {
                fail.desktopWidth = (UINT)w;
                fail.desktopHeight = (UINT)h;
            }
        }
    }
    return fail;
}

// Everything is zeroed first, so any field not set below reports no capability. GetDeviceCaps and
// CreateDevice both call this, so a device's caps match what the Direct3D object reported for the
// same type and failure set.
void FillCaps(D3DDEVTYPE type, const FailureConfig& fail, D3DCAPS8* caps) {
    std::memset(caps, 0, sizeof(*caps));
    caps->DeviceType = type;
    caps->AdapterOrdinal = 0;
    caps->PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE;
    // Only the hardware device type rasterises in hardware.
    caps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_CANBLTSYSTONONLOCAL | D3DDEVCAPS_DRAWPRIMTLVERTEX |
                    D3DDEVCAPS_TEXTUREVIDEOMEMORY;
    if (type == D3DDEVTYPE_HAL && !fail.noHwRaster)
        caps->DevCaps |= D3DDEVCAPS_HWRASTERIZATION;
    if (fail.noCanBlt)
        caps->DevCaps &= ~(DWORD)D3DDEVCAPS_CANBLTSYSTONONLOCAL;
    caps->PrimitiveMiscCaps = D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW;
    caps->RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX |
                       D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_FOGRANGE | D3DPRASTERCAPS_ANISOTROPY |
                       D3DPRASTERCAPS_ZFOG;
    if (!fail.noWBuffer)
        caps->RasterCaps |= D3DPRASTERCAPS_WBUFFER | D3DPRASTERCAPS_WFOG;
    DWORD compare = D3DPCMPCAPS_NEVER | D3DPCMPCAPS_LESS | D3DPCMPCAPS_EQUAL | D3DPCMPCAPS_LESSEQUAL |
                    D3DPCMPCAPS_GREATER | D3DPCMPCAPS_NOTEQUAL | D3DPCMPCAPS_GREATEREQUAL | D3DPCMPCAPS_ALWAYS;
    caps->ZCmpCaps = compare;
    // nogreaterequal removes the test from alpha comparisons only; the depth comparisons keep all
    // eight.
    caps->AlphaCmpCaps = fail.noGreaterEqual ? compare & ~(DWORD)D3DPCMPCAPS_GREATEREQUAL : compare;
    caps->SrcBlendCaps = D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA |
                         D3DPBLENDCAPS_SRCALPHASAT;
    caps->DestBlendCaps = caps->SrcBlendCaps;
    caps->TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA;
    if (!fail.noMipmap)
        caps->TextureCaps |= D3DPTEXTURECAPS_MIPMAP;
    caps->TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MINFANISOTROPIC |
                              D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR |
                              D3DPTFILTERCAPS_MAGFANISOTROPIC;
    if (!fail.noMipmap)
        caps->TextureFilterCaps |= D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR;
    caps->MaxTextureWidth = 4096;
    caps->MaxTextureHeight = 4096;
    caps->MaxTextureRepeat = 8192;
    caps->MaxTextureAspectRatio = 4096;
    caps->MaxAnisotropy = 16;
    caps->MaxVertexW = 1e10f;
    caps->GuardBandLeft = -8192.0f;
    caps->GuardBandTop = -8192.0f;
    caps->GuardBandRight = 8192.0f;
    caps->GuardBandBottom = 8192.0f;
    caps->FVFCaps = 8;  // texture coordinate sets
    caps->TextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                          D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_DOTPRODUCT3;
    // Stages default to 4, and simultaneous textures are the smaller of the stage count and 4:
    // "stages=2" gives 2 and 2, "stages=8" gives 8 and 4, and "stages=0" gives 0 and 0.
    caps->MaxTextureBlendStages = fail.stages >= 0 ? (DWORD)fail.stages : 4;
    caps->MaxSimultaneousTextures = caps->MaxTextureBlendStages < 4 ? caps->MaxTextureBlendStages : 4;
    caps->MaxActiveLights = fail.lights >= 0 ? (DWORD)fail.lights : 8;
    caps->MaxUserClipPlanes = 6;
    caps->MaxPointSize = 64.0f;
    caps->MaxPrimitiveCount = 0xFFFFF;
    caps->MaxVertexIndex = 0xFFFFF;
    caps->MaxStreams = 1;
    caps->MaxStreamStride = 255;
}

}  // namespace d3d8

using namespace d3d8;

// A plain static_cast: it assumes every IDirect3D8 reaching these methods is the Direct3DObject
// made by Direct3DCreate8.
static Direct3DObject* Self(IDirect3D8* p) { return static_cast<Direct3DObject*>(p); }

// The three formats a display can show; back buffers additionally allow the two variants with
// alpha.
static bool IsDisplayFormat(D3DFORMAT f) {
    return f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 || f == D3DFMT_X8R8G8B8;
}

static bool IsBackBufferFormat(D3DFORMAT f) {
    return IsDisplayFormat(f) || f == D3DFMT_A1R5G5B5 || f == D3DFMT_A8R8G8B8;
}

// A version mismatch returns null before the environment is read. The failure tokens are read once
// per object, so a change to the variable affects only objects made afterwards.
IDirect3D8* Direct3DCreate8(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    FailureConfig fail = ParseFailureConfig(std::getenv("BRIGHTMEADOW_DEVICE_FAIL"));
    if (fail.create)
        return nullptr;
    Direct3DObject* d3d = new Direct3DObject;
    d3d->fail = fail;
    return d3d;
}

ULONG IDirect3D8::AddRef() {
    Direct3DObject* self = Self(this);
    std::lock_guard<std::mutex> guard(self->lock);
    return ++self->refs;
}

// The mutex lives inside the object, so the count is taken in a scope that unlocks it before the
// delete; deleting while the guard still held it would destroy a locked mutex.
ULONG IDirect3D8::Release() {
    Direct3DObject* self = Self(this);
    ULONG left;
    {
        std::lock_guard<std::mutex> guard(self->lock);
        left = --self->refs;
    }
    if (left == 0)
        delete self;
    return left;
}

// A single adapter; every method below rejects any adapter other than 0.
UINT IDirect3D8::GetAdapterCount() {
    return 1;
}

// The desktop: the set size, else SDL's desktop mode when video is up, else 1024 x 768.
static void DesktopMode(const FailureConfig& fail, D3DDISPLAYMODE* mode) {
    mode->Width = 1024;
    mode->Height = 768;
    mode->RefreshRate = 60;
    mode->Format = D3DFMT_X8R8G8B8;
    SDL_DisplayMode sdl;
    // SDL is consulted only once its video subsystem is up, so a call before SDL_Init reports 1024
    // x 768. A two-byte desktop becomes R5G6B5 or X1R5G5B5, a three-byte one R8G8B8, and anything
    // else X8R8G8B8.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &sdl) == 0 && sdl.w > 0 && sdl.h > 0) {
        mode->Width = (UINT)sdl.w;
        mode->Height = (UINT)sdl.h;
        mode->RefreshRate = sdl.refresh_rate > 0 ? (UINT)sdl.refresh_rate : 60;
        switch (SDL_BYTESPERPIXEL(sdl.format)) {
        case 2:
            mode->Format = sdl.format == SDL_PIXELFORMAT_RGB565 ? D3DFMT_R5G6B5 : D3DFMT_X1R5G5B5;
            break;
        case 3:
            mode->Format = D3DFMT_R8G8B8;
            break;
        default:
            mode->Format = D3DFMT_X8R8G8B8;
            break;
        }
    }
    // The desktop size from the failure tokens replaces SDL's width and height together;
    // desktopWidth is nonzero only when both numbers parsed.
    if (fail.desktopWidth) {
        mode->Width = fail.desktopWidth;
        mode->Height = fail.desktopHeight;
    }
    if (fail.desktopFormat != D3DFMT_UNKNOWN)
        mode->Format = fail.desktopFormat;
}

HRESULT IDirect3D8::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
    Direct3DObject* self = Self(this);
    if (adapter != 0 || !mode)
        return D3DERR_INVALIDCALL;
    // Arguments are checked first, so a bad adapter still returns D3DERR_INVALIDCALL even with the
    // displaymode failure set.
    if (self->fail.displayMode)
        return D3DERR_NOTAVAILABLE;
    DesktopMode(self->fail, mode);
    return D3D_OK;
}

// The modes offered: the desktop's size and the usual smaller ones, in the three display formats.
static const UINT kModeSizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
static const D3DFORMAT kModeFormats[] = {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8};

// n counts every mode, even past room, so a call with room 0 only counts. For each format, the
// table sizes that fit the desktop are listed, and the desktop size is added if it is not among
// them. A 1920 x 1080 desktop gives 4 + 1 per format, 15 in all; a 1024 x 768 one gives 3 per
// format, 9 in all.
static UINT ListModes(const FailureConfig& fail, D3DDISPLAYMODE* out, UINT room) {
    D3DDISPLAYMODE desktop;
    DesktopMode(fail, &desktop);
    UINT n = 0;
    for (const D3DFORMAT format : kModeFormats) {
        bool desktopListed = false;
        for (const auto& size : kModeSizes) {
            if (size[0] > desktop.Width || size[1] > desktop.Height)
                continue;
            desktopListed |= size[0] == desktop.Width && size[1] == desktop.Height;
            if (n < room)
                out[n] = D3DDISPLAYMODE{size[0], size[1], desktop.RefreshRate, format};
            ++n;
        }
        if (!desktopListed) {
            if (n < room)
                out[n] = D3DDISPLAYMODE{desktop.Width, desktop.Height, desktop.RefreshRate, format};
            ++n;
        }
    }
    return n;
}

UINT IDirect3D8::GetAdapterModeCount(UINT adapter) {
    if (adapter != 0)
        return 0;
    // The count comes from the same listing EnumAdapterModes indexes, so the two always agree.
    return ListModes(Self(this)->fail, nullptr, 0);
}

HRESULT IDirect3D8::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) {
    if (adapter != 0 || !out)
        return D3DERR_INVALIDCALL;
    // At most five modes per format and three formats makes 15, so 32 slots hold the whole list.
    D3DDISPLAYMODE modes[32];
    UINT n = ListModes(Self(this)->fail, modes, 32);
    if (mode >= n || mode >= 32)
        return D3DERR_INVALIDCALL;
    *out = modes[mode];
    return D3D_OK;
}

HRESULT IDirect3D8::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                    D3DFORMAT backBufferFormat, BOOL windowed) {
    (void)windowed;
    Direct3DObject* self = Self(this);
    // The range test relies on the D3DDEVTYPE order HAL, REF, SW, so all three types pass and
    // nothing else does. The windowed flag plays no part.
    if (adapter != 0 || type < D3DDEVTYPE_HAL || type > D3DDEVTYPE_SW)
        return D3DERR_INVALIDCALL;
    if (!IsDisplayFormat(displayFormat) || !IsBackBufferFormat(backBufferFormat))
        return D3DERR_NOTAVAILABLE;
    // The 16bitonly check comes after the general format checks. It refuses X8R8G8B8 and both
    // alpha formats even when the display format matches.
    if (self->fail.only16Bit && backBufferFormat != D3DFMT_R5G6B5 && backBufferFormat != D3DFMT_X1R5G5B5)
        return D3DERR_NOTAVAILABLE;
    // The back buffer has the display's layout, or its variant with alpha.
    bool match = backBufferFormat == displayFormat ||
                 (displayFormat == D3DFMT_X1R5G5B5 && backBufferFormat == D3DFMT_A1R5G5B5) ||
                 (displayFormat == D3DFMT_X8R8G8B8 && backBufferFormat == D3DFMT_A8R8G8B8);
    // X8R8G8B8 with A8R8G8B8 passes, and R5G6B5 with R5G6B5 passes. R5G6B5 with X1R5G5B5 returns
    // D3DERR_NOTAVAILABLE.
    return match ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D8::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
    Direct3DObject* self = Self(this);
    if (adapter != 0 || type < D3DDEVTYPE_HAL || type > D3DDEVTYPE_SW)
        return D3DERR_INVALIDCALL;
    // R8G8B8 is admitted as an adapter format because DesktopMode reports it for three-byte
    // desktops, although it is no back-buffer format.
    if (!IsBackBufferFormat(adapterFormat) && adapterFormat != D3DFMT_R8G8B8)
        return D3DERR_NOTAVAILABLE;
    // For depth usage, only surfaces and textures in a depth format pass. Any other usage accepts
    // every texture format whatever the resource type, except the DXT formats under nodxt.
    if (usage & D3DUSAGE_DEPTHSTENCIL) {
        if (!IsDepthFormat(checkFormat) || (resourceType != D3DRTYPE_SURFACE && resourceType != D3DRTYPE_TEXTURE))
            return D3DERR_NOTAVAILABLE;
        if (checkFormat == D3DFMT_D24X8 && self->fail.noD24X8)
            return D3DERR_NOTAVAILABLE;
        return D3D_OK;
    }
    if (!IsTextureFormat(checkFormat))
        return D3DERR_NOTAVAILABLE;
    if (IsBlockFormat(checkFormat) && self->fail.noDxt)
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT IDirect3D8::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                           D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) {
    (void)adapterFormat;
    (void)renderTargetFormat;
    // Only the depth format decides; the adapter and render-target formats are not compared.
    if (adapter != 0 || type < D3DDEVTYPE_HAL || type > D3DDEVTYPE_SW)
        return D3DERR_INVALIDCALL;
    if (!IsDepthFormat(depthStencilFormat))
        return D3DERR_NOTAVAILABLE;
    if (depthStencilFormat == D3DFMT_D24X8 && Self(this)->fail.noD24X8)
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT IDirect3D8::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) {
    if (adapter != 0 || !caps || type < D3DDEVTYPE_HAL || type > D3DDEVTYPE_SW)
        return D3DERR_INVALIDCALL;
    FillCaps(type, Self(this)->fail, caps);
    return D3D_OK;
}

// Read on every CreateDevice; only the exact lowercase "record" picks the recording back end.
static bool RecordSelected() {
    const char* which = std::getenv("BRIGHTMEADOW_DEVICE");
    return which && std::strcmp(which, "record") == 0;
}

HRESULT IDirect3D8::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                                 D3DPRESENT_PARAMETERS* pp, IDirect3DDevice8** device) {
    Direct3DObject* self = Self(this);
    int attempt;
    {
        std::lock_guard<std::mutex> guard(self->lock);
        // The counter rises before any argument is checked, so a call rejected for a null device
        // pointer still uses up one of attempt1 to attempt6.
        attempt = ++self->attempts;
    }
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    // *device is cleared before the remaining checks, so every later failure leaves it null.
    if (adapter != 0 || !pp || type < D3DDEVTYPE_HAL || type > D3DDEVTYPE_SW)
        return D3DERR_INVALIDCALL;
    DWORD processing = behaviourFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                         D3DCREATE_MIXED_VERTEXPROCESSING);
    // Exactly one of the three vertex-processing flags must be set; none or two of them is an
    // invalid call.
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_MIXED_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;

    const FailureConfig& fail = self->fail;
    // The first nonzero result wins, in order: attempt, device type, vertex processing. With
    // "attempt2,hal:fail" the first HAL call returns E_FAIL, and a second call returns
    // D3DERR_NOTAVAILABLE whatever its type.
    if (attempt >= 1 && attempt <= 6 && fail.attempt[attempt])
        return fail.attempt[attempt];
    // The type is already limited to HAL, REF or SW, so the last branch is the reference device.
    HRESULT byType = type == D3DDEVTYPE_HAL ? fail.hal : type == D3DDEVTYPE_SW ? fail.sw : fail.ref;
    if (byType)
        return byType;
    HRESULT byProcessing = processing == D3DCREATE_MIXED_VERTEXPROCESSING      ? fail.mixed
                           : processing == D3DCREATE_HARDWARE_VERTEXPROCESSING ? fail.hardware
                                                                                : fail.software;
    if (byProcessing)
        return byProcessing;

    HWND window = pp->hDeviceWindow ? pp->hDeviceWindow : focusWindow;
    D3DDISPLAYMODE desktop;
    DesktopMode(fail, &desktop);
    UINT width = pp->BackBufferWidth, height = pp->BackBufferHeight;
    // Only a windowed device takes a zero size from the window's client area. A zero full-screen
    // size stays zero and is refused below, as is any side above 8192.
    if (pp->Windowed && (width == 0 || height == 0) && window) {
        RECT client = {};
        if (GetClientRect(window, &client)) {
            if (width == 0) width = (UINT)(client.right - client.left);
            if (height == 0) height = (UINT)(client.bottom - client.top);
        }
    }
    if (width == 0 || height == 0 || width > 8192 || height > 8192)
        return D3DERR_INVALIDCALL;
    D3DFORMAT format = pp->BackBufferFormat;
    if (format == D3DFMT_UNKNOWN && pp->Windowed)
        format = desktop.Format;
    // A windowed back buffer takes the desktop's format, whatever it is; full screen needs one
    // of the display formats.
    if (!pp->Windowed && !IsBackBufferFormat(format))
        return D3DERR_INVALIDCALL;
    if (pp->EnableAutoDepthStencil && !IsDepthFormat(pp->AutoDepthStencilFormat))
        return D3DERR_INVALIDCALL;

    // The back end is held by unique_ptr, so it is freed on the failing Open path before any
    // device exists.
    std::unique_ptr<Backend> backend = RecordSelected() ? CreateRecordBackend() : CreateGlBackend();
    if (!backend)
        return D3DERR_NOTAVAILABLE;
    BackendSetup setup;
    setup.window = window;
    setup.width = width;
    setup.height = height;
    // The backbuffer token reaches only the back end and d->backBufferFormat, while
    // present.BackBufferFormat keeps the requested or desktop format.
    setup.backBufferFormat = fail.backBuffer != D3DFMT_UNKNOWN ? fail.backBuffer : format;
    setup.depth = pp->EnableAutoDepthStencil != 0;
    setup.depthFormat = pp->AutoDepthStencilFormat;
    setup.windowed = pp->Windowed != 0;
    setup.lostBufferFrame = fail.lostBufferFrame;
    setup.lostBufferLast = fail.lostBufferLast;
    if (!backend->Open(setup))
        return D3DERR_NOTAVAILABLE;

    DeviceObject* d = new DeviceObject;
    d->backend = std::move(backend);
    d->fail = fail;
    d->type = type;
    FillCaps(type, fail, &d->caps);
    d->present = *pp;
    d->present.BackBufferWidth = width;
    d->present.BackBufferHeight = height;
    d->present.BackBufferFormat = format;
    // A back buffer count of 0 is stored as 1.
    if (d->present.BackBufferCount == 0)
        d->present.BackBufferCount = 1;
    d->backBufferFormat = setup.backBufferFormat;
    d->window = window;
    // A windowed device keeps the desktop mode; a full-screen one reports its back buffer's size
    // and format as the display mode.
    d->displayMode = desktop;
    if (!pp->Windowed) {
        d->displayMode.Width = width;
        d->displayMode.Height = height;
        d->displayMode.Format = format;
    }
    // Render states and stage states are filled from index 1, and the render-state defaults depend
    // on whether an automatic depth buffer was asked for.
    for (int s = 1; s < BM_D3DRS_COUNT; ++s)
        d->renderStates[s] = DefaultRenderState((D3DRENDERSTATETYPE)s, setup.depth);
    for (DWORD stage = 0; stage < BM_D3D_STAGE_COUNT; ++stage)
        for (int t = 1; t < BM_D3DTSS_COUNT; ++t)
            d->stageStates[stage][t] = DefaultTextureStageState(stage, (D3DTEXTURESTAGESTATETYPE)t);
    // Every transform starts as the identity matrix.
    for (D3DMATRIX& m : d->transforms) {
        std::memset(&m, 0, sizeof(m));
        m._11 = m._22 = m._33 = m._44 = 1.0f;
    }
    // The viewport covers the whole back buffer with depth from 0 to 1.
    d->viewport = D3DVIEWPORT8{0, 0, width, height, 0.0f, 1.0f};
    // The render target and depth stencil surfaces are members of the device and point back at it.
    d->renderTarget.kind = SurfaceObject::RenderTarget;
    d->renderTarget.device = d;
    d->depthStencil.kind = SurfaceObject::DepthStencil;
    d->depthStencil.device = d;
    *device = d;
    return D3D_OK;
}
