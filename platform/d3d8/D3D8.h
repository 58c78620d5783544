// The Direct3D 8 interfaces the game draws with: the Direct3D object, the device, textures and
// surfaces, with the types, states and constants the game code passes to them.
//
// The interfaces are ordinary classes reached through pointers (p->Method(...)), with HRESULT
// results as the game code expects; the objects behind them are made only by Direct3DCreate8,
// CreateDevice and the creation calls, and live until their last Release. Every call may be
// made from any thread. Enumeration values are our own except where the game's code or data
// names a number: the pixel formats 20 to 26, the vertex format bits (0x152, 0x212), the
// filter, fog and depth-buffer modes, the device types and the SDK version.
#pragma once
#include "platform/win32/Types.h"

// Only a pointer to RGNDATA appears (the dirty region of Present), so this incomplete declaration
// is enough and no layout is needed.
struct RGNDATA;

// A packed colour with alpha in the top byte, then red, green and blue, as the macros below build
// it.
typedef DWORD D3DCOLOR;

// Each channel is masked to 8 bits before shifting, so D3DCOLOR_ARGB(0x80, 0x12, 0x34, 0x56) is
// 0x80123456, and a channel of 0x1ff contributes only 0xff.
#define D3DCOLOR_ARGB(a, r, g, b) \
    ((D3DCOLOR)((((DWORD)(a) & 0xff) << 24) | (((DWORD)(r) & 0xff) << 16) | (((DWORD)(g) & 0xff) << 8) | ((DWORD)(b) & 0xff)))
// Only the argument order differs; the packed value is the same, so D3DCOLOR_RGBA(1, 2, 3, 4) is
// 0x04010203.
#define D3DCOLOR_RGBA(r, g, b, a) D3DCOLOR_ARGB(a, r, g, b)
// Alpha is fixed at 0xff, so D3DCOLOR_XRGB(0, 0, 0) is opaque black, 0xff000000.
#define D3DCOLOR_XRGB(r, g, b) D3DCOLOR_ARGB(0xff, r, g, b)
// Channels in [0, 1] are scaled by 255 and truncated, so 0.5 gives 127. A value above 1 wraps
// through the 8-bit mask: 1.5 gives 382, which becomes 126.
#define D3DCOLOR_COLORVALUE(r, g, b, a) \
    D3DCOLOR_RGBA((DWORD)((r) * 255.f), (DWORD)((g) * 255.f), (DWORD)((b) * 255.f), (DWORD)((a) * 255.f))

// This is the value to pass to Direct3DCreate8; per that function's comment, a different version
// yields null.
#define D3D_SDK_VERSION 120

// Results.
#define D3D_OK S_OK
// The layer's error codes are ORed into the low bits, so BM_D3DERR(4) is 0x8A3D0004. The high bit
// stays set, so FAILED() holds for every code built here.
#define BM_D3DERR(code) ((HRESULT)(0x8A3D0000u | (code)))
#define D3DERR_INVALIDCALL BM_D3DERR(1)
#define D3DERR_NOTAVAILABLE BM_D3DERR(2)
#define D3DERR_OUTOFVIDEOMEMORY BM_D3DERR(3)
#define D3DERR_DEVICELOST BM_D3DERR(4)
#define D3DERR_DEVICENOTRESET BM_D3DERR(5)
#define D3DERR_NOTFOUND BM_D3DERR(6)
#define D3DERR_WRONGTEXTUREFORMAT BM_D3DERR(7)
#define D3DERR_CONFLICTINGRENDERSTATE BM_D3DERR(8)
#define D3DERR_DRIVERINTERNALERROR BM_D3DERR(9)

// ---------------------------------------------------------------------------------------------
// Enumerations.

enum D3DFORMAT {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    // DXT formats store 4 x 4 pixel blocks. Lock pitch and copies therefore work in rows of blocks
    // rather than rows of pixels.
    D3DFMT_DXT1 = 101,
    D3DFMT_DXT2 = 102,
    D3DFMT_DXT3 = 103,
    D3DFMT_DXT4 = 104,
    D3DFMT_DXT5 = 105,
    // Depth formats are what AutoDepthStencilFormat and CheckDepthStencilMatch take, not colour
    // formats.
    D3DFMT_D16 = 120,
    D3DFMT_D24X8 = 121,
    D3DFMT_D24S8 = 122,
    D3DFMT_D32 = 123,
    // These are the indexFormat values of DrawIndexedPrimitiveUP: 2 bytes per index for INDEX16, 4
    // bytes for INDEX32.
    D3DFMT_INDEX16 = 130,
    D3DFMT_INDEX32 = 131,
    // This member forces the enumeration to hold a 32-bit value, so the type matches the
    // DWORD-sized fields of the records below.
    D3DFMT_FORCE_DWORD = 0x7fffffff
};

enum D3DPOOL {
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
    D3DPOOL_FORCE_DWORD = 0x7fffffff
};

enum D3DDEVTYPE {
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
    D3DDEVTYPE_SW = 3,
    D3DDEVTYPE_FORCE_DWORD = 0x7fffffff
};

enum D3DRESOURCETYPE {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_CUBETEXTURE = 5,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7,
    D3DRTYPE_FORCE_DWORD = 0x7fffffff
};

enum D3DMULTISAMPLE_TYPE {
    D3DMULTISAMPLE_NONE = 0,
    D3DMULTISAMPLE_FORCE_DWORD = 0x7fffffff
};

enum D3DSWAPEFFECT {
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
    D3DSWAPEFFECT_COPY_VSYNC = 4,
    D3DSWAPEFFECT_FORCE_DWORD = 0x7fffffff
};

enum D3DBACKBUFFER_TYPE {
    D3DBACKBUFFER_TYPE_MONO = 0,
    D3DBACKBUFFER_TYPE_FORCE_DWORD = 0x7fffffff
};

// primitiveCount counts primitives, not vertices. For n primitives, a point list reads n vertices,
// a line list 2n, a line strip n + 1, a triangle list 3n, and a strip or fan n + 2; two strip
// triangles read 4.
enum D3DPRIMITIVETYPE {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
    D3DPT_FORCE_DWORD = 0x7fffffff
};

// The matrix for texture stage i is D3DTS_TEXTURE0 + i; stage 2 is 3 + 2 = 5, D3DTS_TEXTURE2.
enum D3DTRANSFORMSTATETYPE {
    D3DTS_WORLD = 0,
    D3DTS_VIEW = 1,
    D3DTS_PROJECTION = 2,
    D3DTS_TEXTURE0 = 3,
    D3DTS_TEXTURE1 = 4,
    D3DTS_TEXTURE2 = 5,
    D3DTS_TEXTURE3 = 6,
    D3DTS_TEXTURE4 = 7,
    D3DTS_TEXTURE5 = 8,
    D3DTS_TEXTURE6 = 9,
    D3DTS_TEXTURE7 = 10,
    D3DTS_FORCE_DWORD = 0x7fffffff
};
// This is one past D3DTS_TEXTURE7 (10), the size of a table holding one matrix per transform slot.
#define BM_D3DTS_COUNT 11

enum D3DLIGHTTYPE {
    D3DLIGHT_POINT = 1,
    D3DLIGHT_SPOT = 2,
    D3DLIGHT_DIRECTIONAL = 3,
    D3DLIGHT_FORCE_DWORD = 0x7fffffff
};

// Render states. Float states (FOGSTART, FOGEND, FOGDENSITY) carry the float's bits.
enum D3DRENDERSTATETYPE {
    // Render states start at 1, so slot 0 of a table of BM_D3DRS_COUNT entries is never used and
    // ZBIAS (41) is its last slot. ZENABLE takes a D3DZBUFFERTYPE value.
    D3DRS_ZENABLE = 1,
    D3DRS_FILLMODE = 2,
    D3DRS_SHADEMODE = 3,
    D3DRS_ZWRITEENABLE = 4,
    D3DRS_ALPHATESTENABLE = 5,
    D3DRS_LASTPIXEL = 6,
    D3DRS_SRCBLEND = 7,
    D3DRS_DESTBLEND = 8,
    // Takes a D3DCULL value; ZFUNC and ALPHAFUNC below take D3DCMPFUNC values.
    D3DRS_CULLMODE = 9,
    D3DRS_ZFUNC = 10,
    D3DRS_ALPHAREF = 11,
    D3DRS_ALPHAFUNC = 12,
    D3DRS_DITHERENABLE = 13,
    D3DRS_ALPHABLENDENABLE = 14,
    D3DRS_FOGENABLE = 15,
    D3DRS_SPECULARENABLE = 16,
    // Takes a packed D3DCOLOR, not a float.
    D3DRS_FOGCOLOR = 17,
    D3DRS_FOGTABLEMODE = 18,
    // The DWORD carries the float's bit pattern: a fog start of 10.0f is passed as 0x41200000, not
    // as 10.
    D3DRS_FOGSTART = 19,
    D3DRS_FOGEND = 20,
    D3DRS_FOGDENSITY = 21,
    D3DRS_RANGEFOGENABLE = 22,
    D3DRS_STENCILENABLE = 23,
    D3DRS_TEXTUREFACTOR = 24,
    D3DRS_CLIPPING = 25,
    D3DRS_LIGHTING = 26,
    D3DRS_AMBIENT = 27,
    D3DRS_FOGVERTEXMODE = 28,
    D3DRS_COLORVERTEX = 29,
    D3DRS_LOCALVIEWER = 30,
    D3DRS_NORMALIZENORMALS = 31,
    // The four material-source states take D3DMCS_ values, which choose between the material and a
    // vertex colour.
    D3DRS_DIFFUSEMATERIALSOURCE = 32,
    D3DRS_SPECULARMATERIALSOURCE = 33,
    D3DRS_AMBIENTMATERIALSOURCE = 34,
    D3DRS_EMISSIVEMATERIALSOURCE = 35,
    // Takes a D3DVERTEXBLENDFLAGS value, the number of blend weights per vertex.
    D3DRS_VERTEXBLEND = 36,
    D3DRS_CLIPPLANEENABLE = 37,
    D3DRS_MULTISAMPLEANTIALIAS = 38,
    D3DRS_INDEXEDVERTEXBLENDENABLE = 39,
    D3DRS_COLORWRITEENABLE = 40,
    D3DRS_ZBIAS = 41,
    D3DRS_FORCE_DWORD = 0x7fffffff
};
// One past the highest render state: the size of a table indexed by state.
#define BM_D3DRS_COUNT 42

enum D3DZBUFFERTYPE { D3DZB_FALSE = 0, D3DZB_TRUE = 1, D3DZB_USEW = 2, D3DZB_FORCE_DWORD = 0x7fffffff };
enum D3DFILLMODE { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3, D3DFILL_FORCE_DWORD = 0x7fffffff };
enum D3DSHADEMODE { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2, D3DSHADE_FORCE_DWORD = 0x7fffffff };
enum D3DCULL { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3, D3DCULL_FORCE_DWORD = 0x7fffffff };
// Used by FOGTABLEMODE and FOGVERTEXMODE. EXP and EXP2 read FOGDENSITY, while LINEAR reads
// FOGSTART and FOGEND.
enum D3DFOGMODE { D3DFOG_NONE = 0, D3DFOG_EXP = 1, D3DFOG_EXP2 = 2, D3DFOG_LINEAR = 3, D3DFOG_FORCE_DWORD = 0x7fffffff };
enum D3DVERTEXBLENDFLAGS { D3DVBF_DISABLE = 0, D3DVBF_1WEIGHTS = 1, D3DVBF_2WEIGHTS = 2, D3DVBF_3WEIGHTS = 3, D3DVBF_FORCE_DWORD = 0x7fffffff };
enum D3DMATERIALCOLORSOURCE { D3DMCS_MATERIAL = 0, D3DMCS_COLOR1 = 1, D3DMCS_COLOR2 = 2, D3DMCS_FORCE_DWORD = 0x7fffffff };

// SRCBLEND and DESTBLEND take these; SRCALPHA with INVSRCALPHA is the usual pair for alpha
// blending.
enum D3DBLEND {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    D3DBLEND_SRCALPHASAT = 11,
    D3DBLEND_FORCE_DWORD = 0x7fffffff
};

enum D3DCMPFUNC {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
    D3DCMP_FORCE_DWORD = 0x7fffffff
};

// Texture stage states.
enum D3DTEXTURESTAGESTATETYPE {
    // COLOROP and ALPHAOP take a D3DTEXTUREOP; the ARG states take D3DTA_ values, a selector
    // optionally ORed with modifiers.
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    // Selects which texture coordinate pair of the vertex the stage reads; a D3DFVF_TEX2 vertex
    // has pairs 0 and 1.
    D3DTSS_TEXCOORDINDEX = 7,
    // ADDRESSU and ADDRESSV take D3DTEXTUREADDRESS values; the filter states below take
    // D3DTEXTUREFILTERTYPE values.
    D3DTSS_ADDRESSU = 8,
    D3DTSS_ADDRESSV = 9,
    D3DTSS_BORDERCOLOR = 10,
    D3DTSS_MAGFILTER = 11,
    D3DTSS_MINFILTER = 12,
    D3DTSS_MIPFILTER = 13,
    D3DTSS_MAXANISOTROPY = 14,
    D3DTSS_TEXTURETRANSFORMFLAGS = 15,
    D3DTSS_FORCE_DWORD = 0x7fffffff
};
// This is one past TEXTURETRANSFORMFLAGS (15). Types start at 1, so slot 0 of each stage's table
// stays unused.
#define BM_D3DTSS_COUNT 16
// Texture stages the device keeps state for.
#define BM_D3D_STAGE_COUNT 8

enum D3DTEXTUREOP {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5,
    D3DTOP_MODULATE4X = 6,
    D3DTOP_ADD = 7,
    D3DTOP_ADDSIGNED = 8,
    D3DTOP_SUBTRACT = 9,
    D3DTOP_BLENDDIFFUSEALPHA = 10,
    D3DTOP_BLENDTEXTUREALPHA = 11,
    D3DTOP_BLENDCURRENTALPHA = 12,
    D3DTOP_DOTPRODUCT3 = 13,
    D3DTOP_FORCE_DWORD = 0x7fffffff
};

// Texture arguments: a selector in the low bits, modifiers above.
#define D3DTA_SELECTMASK 0x0000000f
#define D3DTA_DIFFUSE 0x00000001
#define D3DTA_CURRENT 0x00000002
#define D3DTA_TEXTURE 0x00000003
#define D3DTA_TFACTOR 0x00000004
#define D3DTA_SPECULAR 0x00000005
// Modifiers sit above the selector, so D3DTA_TEXTURE | D3DTA_COMPLEMENT is 0x13, and masking with
// D3DTA_SELECTMASK still yields 3, the texture.
#define D3DTA_COMPLEMENT 0x00000010
#define D3DTA_ALPHAREPLICATE 0x00000020

enum D3DTEXTUREFILTERTYPE {
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
    D3DTEXF_ANISOTROPIC = 3,
    D3DTEXF_FORCE_DWORD = 0x7fffffff
};

enum D3DTEXTUREADDRESS {
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
    D3DTADDRESS_BORDER = 4,
    D3DTADDRESS_FORCE_DWORD = 0x7fffffff
};

// Only DISABLE is defined, so the stage texture transform matrices have no named mode that turns
// them on.
enum D3DTEXTURETRANSFORMFLAGS { D3DTTFF_DISABLE = 0, D3DTTFF_FORCE_DWORD = 0x7fffffff };

// Flexible vertex format bits, as the game's vertex layouts name them (XYZ | NORMAL | DIFFUSE |
// TEX1 is 0x152, XYZ | NORMAL | TEX2 is 0x212). Fields follow in the order of the bits:
// position, normal, diffuse, specular, texture coordinate pairs.
#define D3DFVF_POSITION_MASK 0x00e
// XYZ and XYZRHW are alternatives inside D3DFVF_POSITION_MASK: compare (fvf & 0x00e) against each.
// XYZ is three floats (12 bytes), XYZRHW four (16 bytes).
#define D3DFVF_XYZ 0x002
#define D3DFVF_XYZRHW 0x004
#define D3DFVF_NORMAL 0x010
#define D3DFVF_PSIZE 0x020
#define D3DFVF_DIFFUSE 0x040
#define D3DFVF_SPECULAR 0x080
// The pair count is (fvf & 0xf00) >> 8; for 0x212 it is 2. Summing the fields gives the stride:
// 0x152 is 12 + 12 + 4 + 8 = 36 bytes, and 0x212 is 12 + 12 + 16 = 40.
#define D3DFVF_TEXCOUNT_MASK 0xf00
#define D3DFVF_TEXCOUNT_SHIFT 8
#define D3DFVF_TEX0 0x000
#define D3DFVF_TEX1 0x100
#define D3DFVF_TEX2 0x200
#define D3DFVF_TEX3 0x300
#define D3DFVF_TEX4 0x400

// Behaviour flags of CreateDevice.
#define D3DCREATE_FPU_PRESERVE 0x00000001L
// Behaviour flags are ORed together into CreateDevice's behaviourFlags; the three
// vertex-processing flags are alternatives to one another.
#define D3DCREATE_MULTITHREADED 0x00000002L
#define D3DCREATE_PUREDEVICE 0x00000004L
#define D3DCREATE_SOFTWARE_VERTEXPROCESSING 0x00000010L
#define D3DCREATE_HARDWARE_VERTEXPROCESSING 0x00000020L
#define D3DCREATE_MIXED_VERTEXPROCESSING 0x00000040L

// These are ORed into Clear's flags to pick which of colour, depth and stencil are cleared with
// the color, z and stencil arguments.
#define D3DCLEAR_TARGET 0x00000001L
#define D3DCLEAR_ZBUFFER 0x00000002L
#define D3DCLEAR_STENCIL 0x00000004L

// These are ORed into the flags of both LockRect methods.
#define D3DLOCK_READONLY 0x00000001L
#define D3DLOCK_DISCARD 0x00000002L
#define D3DLOCK_NOSYSLOCK 0x00000004L
#define D3DLOCK_NO_DIRTY_UPDATE 0x00000008L

// These go in the usage argument of CreateTexture and CheckDeviceFormat, and come back in
// D3DSURFACE_DESC.Usage.
#define D3DUSAGE_RENDERTARGET 0x00000001L
#define D3DUSAGE_DEPTHSTENCIL 0x00000002L

// This goes in D3DPRESENT_PARAMETERS.Flags; the interval and rate values below go in its
// FullScreen_ fields.
#define D3DPRESENTFLAG_LOCKABLE_BACKBUFFER 0x00000001L
#define D3DPRESENT_INTERVAL_DEFAULT 0x00000000L
#define D3DPRESENT_INTERVAL_IMMEDIATE 0x80000000L
#define D3DPRESENT_RATE_DEFAULT 0x00000000

// Adapters are numbered from 0 up to GetAdapterCount() - 1; this is the first.
#define D3DADAPTER_DEFAULT 0

// Capability bits.
#define D3DDEVCAPS_HWTRANSFORMANDLIGHT 0x00000001L
// Each group of capability bits below belongs to its own D3DCAPS8 field; these D3DDEVCAPS_ bits
// belong in DevCaps.
#define D3DDEVCAPS_HWRASTERIZATION 0x00000002L
#define D3DDEVCAPS_CANBLTSYSTONONLOCAL 0x00000004L
#define D3DDEVCAPS_DRAWPRIMTLVERTEX 0x00000008L
#define D3DDEVCAPS_TEXTUREVIDEOMEMORY 0x00000010L
#define D3DDEVCAPS_PUREDEVICE 0x00000020L

// When POW2 is set without NONPOW2CONDITIONAL, texture sides must be powers of two.
#define D3DPTEXTURECAPS_PERSPECTIVE 0x00000001L
#define D3DPTEXTURECAPS_POW2 0x00000002L
#define D3DPTEXTURECAPS_ALPHA 0x00000004L
#define D3DPTEXTURECAPS_MIPMAP 0x00000008L
#define D3DPTEXTURECAPS_NONPOW2CONDITIONAL 0x00000010L

// These are tested against TextureFilterCaps, with separate bits for minification, mip and
// magnification filters.
#define D3DPTFILTERCAPS_MINFPOINT 0x00000001L
#define D3DPTFILTERCAPS_MINFLINEAR 0x00000002L
#define D3DPTFILTERCAPS_MINFANISOTROPIC 0x00000004L
#define D3DPTFILTERCAPS_MIPFPOINT 0x00000010L
#define D3DPTFILTERCAPS_MIPFLINEAR 0x00000020L
#define D3DPTFILTERCAPS_MAGFPOINT 0x00000100L
#define D3DPTFILTERCAPS_MAGFLINEAR 0x00000200L
#define D3DPTFILTERCAPS_MAGFANISOTROPIC 0x00000400L

// The bit for a D3DCMPFUNC value v is 1 << (v - 1): LESSEQUAL (4) is 0x8 and ALWAYS (8) is 0x80.
// ZCmpCaps and AlphaCmpCaps hold these bits.
#define D3DPCMPCAPS_NEVER 0x00000001L
#define D3DPCMPCAPS_LESS 0x00000002L
#define D3DPCMPCAPS_EQUAL 0x00000004L
#define D3DPCMPCAPS_LESSEQUAL 0x00000008L
#define D3DPCMPCAPS_GREATER 0x00000010L
#define D3DPCMPCAPS_NOTEQUAL 0x00000020L
#define D3DPCMPCAPS_GREATEREQUAL 0x00000040L
#define D3DPCMPCAPS_ALWAYS 0x00000080L

#define D3DPRASTERCAPS_DITHER 0x00000001L
#define D3DPRASTERCAPS_ZTEST 0x00000002L
#define D3DPRASTERCAPS_FOGVERTEX 0x00000004L
#define D3DPRASTERCAPS_FOGTABLE 0x00000008L
#define D3DPRASTERCAPS_FOGRANGE 0x00000010L
#define D3DPRASTERCAPS_ANISOTROPY 0x00000020L
#define D3DPRASTERCAPS_WBUFFER 0x00000040L
#define D3DPRASTERCAPS_WFOG 0x00000080L
#define D3DPRASTERCAPS_ZFOG 0x00000100L

// The same 1 << (v - 1) rule maps D3DCULL to these bits: NONE (1) is 0x1 and CCW (3) is 0x4.
#define D3DPMISCCAPS_CULLNONE 0x00000001L
#define D3DPMISCCAPS_CULLCW 0x00000002L
#define D3DPMISCCAPS_CULLCCW 0x00000004L

// 1 << (v - 1) of the D3DBLEND value again: SRCALPHA (5) is 0x10 and SRCALPHASAT (11) is 0x400.
// SrcBlendCaps and DestBlendCaps hold these.
#define D3DPBLENDCAPS_ZERO 0x00000001L
#define D3DPBLENDCAPS_ONE 0x00000002L
#define D3DPBLENDCAPS_SRCALPHA 0x00000010L
#define D3DPBLENDCAPS_INVSRCALPHA 0x00000020L
#define D3DPBLENDCAPS_SRCALPHASAT 0x00000400L

// Bits follow the D3DTEXTUREOP value by 1 << (v - 1): MODULATE (4) is 0x8 and DOTPRODUCT3 (13) is
// 0x1000.
#define D3DTEXOPCAPS_DISABLE 0x00000001L
#define D3DTEXOPCAPS_SELECTARG1 0x00000002L
#define D3DTEXOPCAPS_SELECTARG2 0x00000004L
#define D3DTEXOPCAPS_MODULATE 0x00000008L
#define D3DTEXOPCAPS_DOTPRODUCT3 0x00001000L

// ---------------------------------------------------------------------------------------------
// Records.

struct D3DVECTOR {
    float x, y, z;
};

struct D3DCOLORVALUE {
    // Channels are floats, commonly in [0, 1]; lighting and materials use these rather than packed
    // colours.
    float r, g, b, a;
};

struct D3DRECT {
    // A rectangle given by two corners, as taken by Clear.
    LONG x1, y1, x2, y2;
};

// The union lets the same sixteen floats be read by name or by index: _rc is m[r-1][c-1], so _23
// is m[1][2] and _41 is m[3][0].
struct D3DMATRIX {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

// The pixel rectangle rendering goes to, plus the depth range MinZ to MaxZ that projected depth is
// mapped into.
struct D3DVIEWPORT8 {
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    float MinZ;
    float MaxZ;
};

// Power is the specular exponent; Emissive is added whatever the lights are.
struct D3DMATERIAL8 {
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    float Power;
};

// Which fields matter depends on Type. Directional lights use Direction; point lights use
// Position, Range and the Attenuation terms; spot lights use all of these plus Theta, Phi and
// Falloff.
struct D3DLIGHT8 {
    D3DLIGHTTYPE Type;
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Ambient;
    D3DVECTOR Position;
    D3DVECTOR Direction;
    float Range;
    float Falloff;
    float Attenuation0;
    float Attenuation1;
    float Attenuation2;
    float Theta;
    float Phi;
};

// Pitch is the byte step from one row to the next. With LockRect's rule, a 64-wide A8R8G8B8 level
// has pitch 256, and a 64-wide DXT1 level has 16 blocks of 8 bytes, so pitch 128.
struct D3DLOCKED_RECT {
    INT Pitch;
    void* pBits;
};

// Describes one texture level or surface; Width and Height are in pixels, and Usage and Pool echo
// what creation was given.
struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    UINT Width;
    UINT Height;
};

struct D3DDISPLAYMODE {
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

// Filled by the caller and passed to CreateDevice. AutoDepthStencilFormat is read only when
// EnableAutoDepthStencil is set.
struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT FullScreen_PresentationInterval;
};

// Filled by both GetDeviceCaps methods. The bit fields hold the capability bits defined above.
struct D3DCAPS8 {
    D3DDEVTYPE DeviceType;
    UINT AdapterOrdinal;
    DWORD Caps;
    DWORD Caps2;
    DWORD Caps3;
    DWORD PresentationIntervals;
    DWORD CursorCaps;
    DWORD DevCaps;
    DWORD PrimitiveMiscCaps;
    DWORD RasterCaps;
    DWORD ZCmpCaps;
    DWORD SrcBlendCaps;
    DWORD DestBlendCaps;
    DWORD AlphaCmpCaps;
    DWORD ShadeCaps;
    DWORD TextureCaps;
    DWORD TextureFilterCaps;
    DWORD CubeTextureFilterCaps;
    DWORD VolumeTextureFilterCaps;
    DWORD TextureAddressCaps;
    DWORD VolumeTextureAddressCaps;
    DWORD LineCaps;
    DWORD MaxTextureWidth;
    DWORD MaxTextureHeight;
    DWORD MaxVolumeExtent;
    DWORD MaxTextureRepeat;
    DWORD MaxTextureAspectRatio;
    DWORD MaxAnisotropy;
    float MaxVertexW;
    float GuardBandLeft;
    float GuardBandTop;
    float GuardBandRight;
    float GuardBandBottom;
    float ExtentsAdjust;
    DWORD StencilCaps;
    DWORD FVFCaps;
    DWORD TextureOpCaps;
    DWORD MaxTextureBlendStages;
    DWORD MaxSimultaneousTextures;
    DWORD VertexProcessingCaps;
    DWORD MaxActiveLights;
    DWORD MaxUserClipPlanes;
    DWORD MaxVertexBlendMatrices;
    DWORD MaxVertexBlendMatrixIndex;
    float MaxPointSize;
    DWORD MaxPrimitiveCount;
    DWORD MaxVertexIndex;
    DWORD MaxStreams;
    DWORD MaxStreamStride;
    DWORD VertexShaderVersion;
    DWORD MaxVertexShaderConst;
    DWORD PixelShaderVersion;
    float MaxPixelShaderValue;
};

// ---------------------------------------------------------------------------------------------
// Interfaces. Objects are made by the layer only; the game holds pointers and gives back its
// references with Release. The classes carry no data of their own.

class IDirect3DDevice8;
class IDirect3DSurface8;

// The interface classes carry no data and have protected constructors and destructors. The game
// can neither make nor delete one, so only the layer's creation calls make them and Release ends
// them.
class IDirect3DBaseTexture8 {
public:
    ULONG AddRef();
    ULONG Release();
    DWORD GetLevelCount();

protected:
    IDirect3DBaseTexture8() = default;
    // Being protected, this destructor makes delete on an interface pointer fail to compile
    // outside the layer.
    ~IDirect3DBaseTexture8() = default;
    // Copying is deleted, so an interface object is reached only through the pointer it was handed
    // out as.
    IDirect3DBaseTexture8(const IDirect3DBaseTexture8&) = delete;
    IDirect3DBaseTexture8& operator=(const IDirect3DBaseTexture8&) = delete;
};

// Derives from the base texture, so a texture pointer converts implicitly wherever SetTexture or
// UpdateTexture takes the base type.
class IDirect3DTexture8 : public IDirect3DBaseTexture8 {
public:
    // Level 0 is the largest; each following level is a mip level of the chain.
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc);
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface);
    // A null rectangle locks the whole level. The bits are in system memory; the pitch is the
    // format's row size (for DXT formats: one row of 4 x 4 blocks).
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    // Pairs with a LockRect of the same level.
    HRESULT UnlockRect(UINT level);
    HRESULT AddDirtyRect(const RECT* rect);
    HRESULT GetDevice(IDirect3DDevice8** device);

protected:
    IDirect3DTexture8() = default;
    ~IDirect3DTexture8() = default;
};

class IDirect3DSurface8 {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT GetDesc(D3DSURFACE_DESC* desc);
    // A null rectangle selects the whole surface, as with the texture's LockRect; the lock ends
    // with UnlockRect.
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect();
    HRESULT GetDevice(IDirect3DDevice8** device);

protected:
    IDirect3DSurface8() = default;
    ~IDirect3DSurface8() = default;
    IDirect3DSurface8(const IDirect3DSurface8&) = delete;
    IDirect3DSurface8& operator=(const IDirect3DSurface8&) = delete;
};

class IDirect3DDevice8 {
public:
    ULONG AddRef();
    ULONG Release();

    HRESULT TestCooperativeLevel();
    HRESULT GetDeviceCaps(D3DCAPS8* caps);
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode);
    // Unlike most methods here, returns a BOOL rather than an HRESULT.
    BOOL ShowCursor(BOOL show);

    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);
    HRESULT BeginScene();
    HRESULT EndScene();
    // Null rectangles present the whole back buffer; the back buffer keeps its content.
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const RGNDATA* dirtyRegion);

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value);
    // Stage ranges over the BM_D3D_STAGE_COUNT stages, 0 to 7, and type over the D3DTSS_ values.
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value);
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture);
    // Adds a reference to the texture given back (null when the stage has none).
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** texture);
    // An overload for callers holding a texture pointer, so no cast of the out argument is needed.
    HRESULT GetTexture(DWORD stage, IDirect3DTexture8** texture);
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix);
    HRESULT SetMaterial(const D3DMATERIAL8* material);
    HRESULT GetMaterial(D3DMATERIAL8* material);
    // Lights are set by index and switched on or off separately with LightEnable.
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light);
    HRESULT GetLight(DWORD index, D3DLIGHT8* light);
    HRESULT LightEnable(DWORD index, BOOL enable);
    HRESULT GetLightEnable(DWORD index, BOOL* enable);
    HRESULT SetViewport(const D3DVIEWPORT8* viewport);
    HRESULT GetViewport(D3DVIEWPORT8* viewport);
    HRESULT SetClipPlane(DWORD index, const float* plane);
    HRESULT GetClipPlane(DWORD index, float* plane);
    // Fixed-function vertex processing only: the handle is a D3DFVF_ code.
    HRESULT SetVertexShader(DWORD handle);
    HRESULT GetVertexShader(DWORD* handle);

    // Stride is the byte size of one vertex of the current D3DFVF_ code: 36 for 0x152. Vertices
    // are read from the caller's memory.
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride);
    // Indices point into vertices; minIndex and vertexCount give the range of vertices they use,
    // and indexFormat is D3DFMT_INDEX16 or D3DFMT_INDEX32.
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount,
                                   UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                   const void* vertices, UINT stride);

    // Usage takes D3DUSAGE_ bits and pool a D3DPOOL value; the new texture comes back through the
    // last argument.
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture8** texture);
    HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface);
    HRESULT GetRenderTarget(IDirect3DSurface8** surface);
    HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface);
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** surface);
    // Copies the front buffer (the last presented frame) into an A8R8G8B8 surface.
    HRESULT GetFrontBuffer(IDirect3DSurface8* destination);
    // Null rectangles copy the whole source; null points place each copy at its own position.
    HRESULT CopyRects(IDirect3DSurface8* source, const RECT* sourceRects, UINT count,
                      IDirect3DSurface8* destination, const POINT* destPoints);
    // Both arguments use the base texture type, so two IDirect3DTexture8 pointers can be passed
    // directly.
    HRESULT UpdateTexture(IDirect3DBaseTexture8* source, IDirect3DBaseTexture8* destination);

protected:
    IDirect3DDevice8() = default;
    ~IDirect3DDevice8() = default;
    IDirect3DDevice8(const IDirect3DDevice8&) = delete;
    IDirect3DDevice8& operator=(const IDirect3DDevice8&) = delete;
};

class IDirect3D8 {
public:
    ULONG AddRef();
    ULONG Release();
    UINT GetAdapterCount();
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode);
    // Modes of an adapter are enumerated from 0 to this count minus 1 with EnumAdapterModes.
    UINT GetAdapterModeCount(UINT adapter);
    HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out);
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                            D3DFORMAT backBufferFormat, BOOL windowed);
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat);
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat);
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps);
    // behaviourFlags takes the D3DCREATE_ bits, and the new device comes back through the last
    // argument.
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                         D3DPRESENT_PARAMETERS* presentParameters, IDirect3DDevice8** device);

protected:
    IDirect3D8() = default;
    ~IDirect3D8() = default;
    IDirect3D8(const IDirect3D8&) = delete;
    IDirect3D8& operator=(const IDirect3D8&) = delete;
};

// These are plain pointer aliases; holding one adds no reference.
typedef IDirect3D8* LPDIRECT3D8;
typedef IDirect3DDevice8* LPDIRECT3DDEVICE8;
typedef IDirect3DBaseTexture8* LPDIRECT3DBASETEXTURE8;
typedef IDirect3DTexture8* LPDIRECT3DTEXTURE8;
typedef IDirect3DSurface8* LPDIRECT3DSURFACE8;

// The Direct3D object; null when the version is not ours or the layer cannot start.
IDirect3D8* Direct3DCreate8(UINT sdkVersion);
