// The device's OpenGL renderer: its states as fixed-function OpenGL, textures, clears, presents
// and reading the picture back, all on the render thread (the draws: GlBatches.cpp).
//
// Orientation: the back buffer framebuffer holds the picture the right way up for OpenGL (its
// bottom row is row 0), so presenting is a plain blit and only rectangles and read-backs turn
// the game's top-left origin over. Clockwise on screen is then clockwise for OpenGL too.
#include "platform/d3d8/GlRenderer.h"

#include "platform/d3d8/Formats.h"
#include "platform/d3d8/GlBackend.h"
#include "platform/d3d8/GlStateCache.h"
#include "platform/win32/WindowInternal.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/d3d8/GlCountedCalls.h"

namespace d3d8 {
thread_local GlTally t_glTally;
thread_local GlStateCache* t_cache = nullptr;
}  // namespace d3d8


namespace d3d8 {

namespace {

std::atomic<PresentHook> presentHook{nullptr};

float FloatOf(DWORD bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

void ColorOf(DWORD argb, GLfloat out[4]) {
    out[0] = (GLfloat)((argb >> 16) & 0xFF) / 255.0f;
    out[1] = (GLfloat)((argb >> 8) & 0xFF) / 255.0f;
    out[2] = (GLfloat)(argb & 0xFF) / 255.0f;
    out[3] = (GLfloat)((argb >> 24) & 0xFF) / 255.0f;
}

void ColorOf(const D3DCOLORVALUE& c, GLfloat out[4]) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

GLenum CompareOf(DWORD func) {
    switch (func) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// Blend factors; 12 and 13 are the "both" factors that set source and destination at once.
const DWORD kBlendBothSrcAlpha = 12;
const DWORD kBlendBothInvSrcAlpha = 13;

GLenum BlendOf(DWORD blend, bool source) {
    switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    // OpenGL saturates only the source factor; as a destination it is read as plain alpha.
    case D3DBLEND_SRCALPHASAT: return source ? GL_SRC_ALPHA_SATURATE : GL_SRC_ALPHA;
    default: return source ? GL_ONE : GL_ZERO;
    }
}

GLint WrapOf(DWORD address) {
    switch (address) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}


// A texture argument as a combiner source and operand.
GLint SourceOf(DWORD arg) {
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: return GL_PRIMARY_COLOR;
    case D3DTA_TEXTURE: return GL_TEXTURE;
    case D3DTA_TFACTOR: return GL_CONSTANT;
    // The combiners cannot read the specular colour; the diffuse one is the nearest.
    case D3DTA_SPECULAR: return GL_PRIMARY_COLOR;
    default: return GL_PREVIOUS;
    }
}

GLint ColorOperandOf(DWORD arg) {
    bool complement = (arg & D3DTA_COMPLEMENT) != 0;
    if (arg & D3DTA_ALPHAREPLICATE)
        return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

GLint AlphaOperandOf(DWORD arg) {
    return (arg & D3DTA_COMPLEMENT) ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
}

// One half (colour or alpha) of a texture stage as a combiner of the current unit.
void SetCombiner(bool alpha, DWORD op, DWORD arg1, DWORD arg2) {
    const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum source[3] = {alpha ? (GLenum)GL_SOURCE0_ALPHA : (GLenum)GL_SOURCE0_RGB,
                              alpha ? (GLenum)GL_SOURCE1_ALPHA : (GLenum)GL_SOURCE1_RGB,
                              alpha ? (GLenum)GL_SOURCE2_ALPHA : (GLenum)GL_SOURCE2_RGB};
    const GLenum operand[3] = {alpha ? (GLenum)GL_OPERAND0_ALPHA : (GLenum)GL_OPERAND0_RGB,
                               alpha ? (GLenum)GL_OPERAND1_ALPHA : (GLenum)GL_OPERAND1_RGB,
                               alpha ? (GLenum)GL_OPERAND2_ALPHA : (GLenum)GL_OPERAND2_RGB};
    const GLenum scale = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
    auto operandOf = [alpha](DWORD arg) { return alpha ? AlphaOperandOf(arg) : ColorOperandOf(arg); };
    auto setArg = [&](int i, DWORD arg) {
        glTexEnvi(GL_TEXTURE_ENV, source[i], SourceOf(arg));
        glTexEnvi(GL_TEXTURE_ENV, operand[i], operandOf(arg));
    };
    auto setBlendFactor = [&](GLint src) {
        glTexEnvi(GL_TEXTURE_ENV, source[2], src);
        glTexEnvi(GL_TEXTURE_ENV, operand[2], GL_SRC_ALPHA);
    };
    GLfloat factor = 1.0f;
    switch (op) {
    case D3DTOP_SELECTARG1:
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
        setArg(0, arg1);
        break;
    case D3DTOP_SELECTARG2:
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
        setArg(0, arg2);
        break;
    case D3DTOP_MODULATE4X:
        factor = 4.0f;
        [[fallthrough]];
    case D3DTOP_MODULATE2X:
        if (factor == 1.0f)
            factor = 2.0f;
        [[fallthrough]];
    case D3DTOP_MODULATE:
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_MODULATE);
        setArg(0, arg1);
        setArg(1, arg2);
        break;
    case D3DTOP_ADD:
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_ADD);
        setArg(0, arg1);
        setArg(1, arg2);
        break;
    case D3DTOP_ADDSIGNED:
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_ADD_SIGNED);
        setArg(0, arg1);
        setArg(1, arg2);
        break;
    case D3DTOP_SUBTRACT:
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_SUBTRACT);
        setArg(0, arg1);
        setArg(1, arg2);
        break;
    case D3DTOP_BLENDDIFFUSEALPHA:
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDCURRENTALPHA:
        // arg1 x alpha + arg2 x (1 - alpha)
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_INTERPOLATE);
        setArg(0, arg1);
        setArg(1, arg2);
        setBlendFactor(op == D3DTOP_BLENDDIFFUSEALPHA   ? GL_PRIMARY_COLOR
                       : op == D3DTOP_BLENDTEXTUREALPHA ? GL_TEXTURE
                                                        : GL_PREVIOUS);
        break;
    case D3DTOP_DOTPRODUCT3:
        if (alpha) {
            // Only a colour operation here: the colour's dot product fills alpha as well.
            glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
            glTexEnvi(GL_TEXTURE_ENV, source[0], GL_PREVIOUS);
            glTexEnvi(GL_TEXTURE_ENV, operand[0], GL_SRC_ALPHA);
        } else {
            glTexEnvi(GL_TEXTURE_ENV, combine, GL_DOT3_RGBA);
            setArg(0, arg1);
            setArg(1, arg2);
        }
        break;
    case D3DTOP_DISABLE:
        // Alpha off on a stage whose colour is on: the alpha so far goes through.
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, source[0], GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, operand[0], alpha ? GL_SRC_ALPHA : GL_SRC_COLOR);
        break;
    default:
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_MODULATE);
        setArg(0, arg1);
        setArg(1, arg2);
        break;
    }
    glTexEnvf(GL_TEXTURE_ENV, scale, factor);
}

// How a stored texture format goes to OpenGL. Formats without alpha get an internal format
// without alpha, so they sample alpha 1 whatever their unused bits hold.
struct UploadFormat {
    GLint internal;
    GLenum format;
    GLenum type;
    UINT bytes;  // per pixel of the source; 0: converted to A8R8G8B8 first
};

UploadFormat UploadFormatOf(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4};
    case D3DFMT_X8R8G8B8: return {GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4};
    case D3DFMT_R5G6B5: return {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2};
    case D3DFMT_X1R5G5B5: return {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2};
    case D3DFMT_A1R5G5B5: return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2};
    case D3DFMT_A4R4G4B4: return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2};
    case D3DFMT_R8G8B8: return {GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 0};
    default: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 0};
    }
}

bool HasAlpha(D3DFORMAT format) {
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_A1R5G5B5 || format == D3DFMT_A4R4G4B4;
}

void Identity(D3DMATRIX* m) {
    std::memset(m, 0, sizeof(*m));
    m->_11 = m->_22 = m->_33 = m->_44 = 1.0f;
}

const UINT kMaxTextureSize = 8192;

// Direct3D fills a pixel whose centre lies on a triangle's top or left edge, never one on its
// bottom or right edge. OpenGL leaves that choice to the driver and, with its y axis pointing up,
// Mesa takes the bottom edge instead. Everything drawn moves up and left by this fraction of a
// pixel (two steps of the usual 8-bit subpixel grid), so edges on whole coordinates no longer
// fall on pixel centres and the pixels filled are Direct3D's whatever the driver's rule.
const GLfloat kEdgeNudge = 1.0f / 128.0f;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Opening and closing.

bool GlRenderer::Open(const BackendSetup& setup, SDL_Window* window, std::string* error) {
    m_setup = setup;
    m_window = window;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        *error = std::string("no OpenGL context: ") + SDL_GetError();
        return false;
    }
    m_context = context;
    if (SDL_GL_MakeCurrent(window, context) != 0 || !m_gl.Load()) {
        *error = "the OpenGL context lacks framebuffer objects or multitexture";
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
        m_context = nullptr;
        return false;
    }
    const char* batch = std::getenv("BRIGHTMEADOW_GL_BATCH");
    m_batch = !(batch && std::strcmp(batch, "0") == 0);
    const char* presentCount = std::getenv("BRIGHTMEADOW_PRESENT_COUNT");
    m_presentCountPath = presentCount ? presentCount : "";
    m_cache.Reset(&m_gl, m_batch);
    t_cache = &m_cache;
    SDL_GL_SetSwapInterval(0);
    const GLubyte* renderer = glGetString(GL_RENDERER);
    const GLubyte* version = glGetString(GL_VERSION);
    m_rendererName = std::string(renderer ? (const char*)renderer : "?") + ", OpenGL " +
                     (version ? (const char*)version : "?");
    m_units = std::min(m_gl.textureUnits, (int)BM_D3D_STAGE_COUNT);
    m_batchPool.assign(kMaxBatches, Batch());
    m_pendingCount = 0;
    m_tilesX = (int)((setup.width + kTileSize - 1) / kTileSize);
    m_tilesY = (int)((setup.height + kTileSize - 1) / kTileSize);
    m_tiles.assign((size_t)m_tilesX * (size_t)m_tilesY, 0);
    m_batchSeq = m_everywhereSeq = 0;
    m_footprintMatrixValid = false;

    const GLsizei w = (GLsizei)setup.width, h = (GLsizei)setup.height;
    const GLenum colorFormat = HasAlpha(setup.backBufferFormat) ? GL_RGBA8 : GL_RGB8;
    m_gl.GenFramebuffers(1, &m_backFbo);
    m_gl.GenRenderbuffers(1, &m_backColor);
    m_gl.BindRenderbuffer(GL_RENDERBUFFER, m_backColor);
    m_gl.RenderbufferStorage(GL_RENDERBUFFER, colorFormat, w, h);
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_backFbo);
    m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_backColor);
    if (setup.depth) {
        m_gl.GenRenderbuffers(1, &m_backDepth);
        m_gl.BindRenderbuffer(GL_RENDERBUFFER, m_backDepth);
        m_gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_backDepth);
        m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_backDepth);
    }
    bool complete = m_gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    m_gl.GenFramebuffers(1, &m_frontFbo);
    m_gl.GenRenderbuffers(1, &m_frontColor);
    m_gl.BindRenderbuffer(GL_RENDERBUFFER, m_frontColor);
    m_gl.RenderbufferStorage(GL_RENDERBUFFER, colorFormat, w, h);
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_frontFbo);
    m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_frontColor);
    complete = complete && m_gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) {
        *error = "the back buffer cannot be made at that size";
        Close();
        return false;
    }
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_backFbo);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | (setup.depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));

    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    const DWORD white = 0xFFFFFFFFu;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

    SetDefaultState();

    OpenStreams();
    return true;
}

void GlRenderer::Close() {
    if (!m_context)
        return;
    CloseStreams();
    for (auto& entry : m_textures)
        glDeleteTextures(1, &entry.second.name);
    m_textures.clear();
    if (m_white)
        glDeleteTextures(1, &m_white);
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    GLuint fbos[2] = {m_backFbo, m_frontFbo};
    GLuint rbs[3] = {m_backColor, m_backDepth, m_frontColor};
    m_gl.DeleteFramebuffers(2, fbos);
    m_gl.DeleteRenderbuffers(3, rbs);
    m_white = m_backFbo = m_frontFbo = m_backColor = m_backDepth = m_frontColor = 0;
    // Not the window, which may be gone by now: no window is named when a context is let go.
    SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext((SDL_GLContext)m_context);
    m_context = nullptr;
}

void GlRenderer::SetDefaultState() {
    for (int s = 1; s < BM_D3DRS_COUNT; ++s)
        m_rs[s] = DefaultRenderState((D3DRENDERSTATETYPE)s, m_setup.depth);
    for (DWORD stage = 0; stage < BM_D3D_STAGE_COUNT; ++stage)
        for (int t = 1; t < BM_D3DTSS_COUNT; ++t)
            m_tss[stage][t] = DefaultTextureStageState(stage, (D3DTEXTURESTAGESTATETYPE)t);
    Identity(&m_world);
    Identity(&m_view);
    Identity(&m_projection);
    m_viewport = D3DVIEWPORT8{0, 0, m_setup.width, m_setup.height, 0.0f, 1.0f};

    // Fixed settings: no dithering on the 32-bit target, specular added after texturing.
    glDisable(GL_DITHER);
    glEnable(GL_SCISSOR_TEST);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_FOG_HINT, GL_NICEST);
    glEnableClientState(GL_VERTEX_ARRAY);
    // Flat shading takes a triangle's colour from its first vertex, not its last.
    if (m_gl.ProvokingVertex)
        m_gl.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
}

// ---------------------------------------------------------------------------------------------
// Commands.

void GlRenderer::Execute(const Command& c) {
    // A state command that changes nothing is dropped; one that does first draws what was
    // gathered under the states before it.
    switch (c.type) {
    case CommandType::RenderState:
        if (c.state >= 1 && c.state < BM_D3DRS_COUNT) {
            if (m_batch && m_rs[c.state] == c.value)
                break;
            // The pending batches keep their own values of the key's states.
            if (m_batch && IsKeyState(c.state)) {
                m_rs[c.state] = c.value;
                m_rasterDirty = true;
                break;
            }
            Flush();
            m_rs[c.state] = c.value;
            m_rasterDirty = true;
            m_materialDirty = true;
            if (c.state == D3DRS_CLIPPLANEENABLE)
                m_clipDirty = true;
            if (c.state == D3DRS_TEXTUREFACTOR)
                m_stagesDirty = true;
        }
        break;
    case CommandType::TextureStageState:
        if (c.stage < BM_D3D_STAGE_COUNT && c.state >= 1 && c.state < BM_D3DTSS_COUNT) {
            if (m_batch && m_tss[c.stage][c.state] == c.value)
                break;
            Flush();
            m_tss[c.stage][c.state] = c.value;
            m_stagesDirty = true;
        }
        break;
    case CommandType::Texture:
        if (c.stage < BM_D3D_STAGE_COUNT) {
            if (m_batch && m_stageTexture[c.stage] == c.texture)
                break;
            if (m_batch && c.stage == 0) {
                m_stageTexture[0] = c.texture;
                m_stagesDirty = true;
                break;
            }
            Flush();
            m_stageTexture[c.stage] = c.texture;
            m_stagesDirty = true;
        }
        break;
    case CommandType::Transform: {
        D3DMATRIX* target = c.state == D3DTS_WORLD        ? &m_world
                            : c.state == D3DTS_VIEW       ? &m_view
                            : c.state == D3DTS_PROJECTION ? &m_projection
                                                          : nullptr;
        if (m_batch && (!target || std::memcmp(target, &c.matrix, sizeof c.matrix) == 0))
            break;
        Flush();
        m_footprintMatrixValid = false;
        if (c.state == D3DTS_WORLD)
            m_world = c.matrix;
        else if (c.state == D3DTS_VIEW) {
            m_view = c.matrix;
            m_lightsDirty = m_clipDirty = true;  // both are given in world space
        }
        else if (c.state == D3DTS_PROJECTION)
            m_projection = c.matrix;
        m_transformDirty = true;
        break;
    }
    case CommandType::Material:
        if (m_batch && std::memcmp(&m_material, &c.material, sizeof c.material) == 0)
            break;
        Flush();
        m_material = c.material;
        m_materialDirty = true;
        break;
    case CommandType::Light: {
        auto it = m_lights.find(c.state);
        if (m_batch && it != m_lights.end() && std::memcmp(&it->second.light, &c.light, sizeof c.light) == 0)
            break;
        Flush();
        m_lights[c.state].light = c.light;
        m_lightsDirty = true;
        break;
    }
    case CommandType::LightEnable: {
        auto it = m_lights.find(c.state);
        if (m_batch && it != m_lights.end() && it->second.enabled == (c.value != 0))
            break;
        Flush();
        m_lights[c.state].enabled = c.value != 0;
        m_lightsDirty = true;
        break;
    }
    case CommandType::Viewport:
        if (m_batch && std::memcmp(&m_viewport, &c.viewport, sizeof c.viewport) == 0)
            break;
        Flush();
        m_viewport = c.viewport;
        m_footprintMatrixValid = false;
        m_viewportDirty = true;
        m_transformDirty = true;  // the edge nudge is in viewport pixels
        break;
    case CommandType::ClipPlane:
        if (c.state < 6) {
            if (m_batch && std::memcmp(m_clipPlanes[c.state], c.plane, sizeof c.plane) == 0)
                break;
            Flush();
            std::copy(c.plane, c.plane + 4, m_clipPlanes[c.state]);
            m_clipDirty = true;
        }
        break;
    case CommandType::VertexShader:
        m_fvf = c.value;
        break;
    case CommandType::Clear:
        Flush();
        Clear(c);
        break;
    case CommandType::Present:
        Flush();
        if (m_frameLost) {
            // What was shown stays; the next frame is drawn whole. A driver that loses the
            // storage frame after frame has the vertices from the batches' own memory instead.
            m_frameLost = false;
            if (++m_lostInARow >= 2 && m_stream)
                StopStreaming();
        } else {
            m_lostInARow = 0;
            Present(c);
        }
        ++m_frames;
        EndFrame();
        break;
    case CommandType::DrawPrimitive:
    case CommandType::DrawIndexedPrimitive:
        Draw(c);
        break;
    case CommandType::CreateTexture:
        Flush();
        CreateTexture(c);
        break;
    case CommandType::UploadTextureLevel:
        Flush();
        UploadLevel(c);
        break;
    case CommandType::ReleaseTexture:
        Flush();
        ReleaseTexture(c.texture);
        break;
    case CommandType::BeginScene:
    case CommandType::EndScene:
    case CommandType::ShowCursor:  // the window layer draws the only cursor there is
        break;
    }
}

// The viewport cut to the back buffer, top-left origin.
static void ViewportBox(const D3DVIEWPORT8& vp, UINT width, UINT height, LONG* x0, LONG* y0, LONG* x1, LONG* y1) {
    *x0 = (LONG)std::min<uint64_t>(vp.X, width);
    *y0 = (LONG)std::min<uint64_t>(vp.Y, height);
    *x1 = (LONG)std::min<uint64_t>((uint64_t)vp.X + vp.Width, width);
    *y1 = (LONG)std::min<uint64_t>((uint64_t)vp.Y + vp.Height, height);
}

void GlRenderer::Clear(const Command& c) {
    GLbitfield mask = 0;
    if (c.value & D3DCLEAR_TARGET) {
        GLfloat color[4];
        ColorOf(c.color, color);
        glClearColor(color[0], color[1], color[2], color[3]);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (m_setup.depth && (c.value & D3DCLEAR_ZBUFFER)) {
        glClearDepth(std::clamp(c.z, 0.0f, 1.0f));
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (m_setup.depth && (c.value & D3DCLEAR_STENCIL)) {
        glClearStencil((GLint)(c.stencil & 0xFF));
        glStencilMask(0xFF);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (!mask)
        return;
    LONG vx0, vy0, vx1, vy1;
    ViewportBox(m_viewport, m_setup.width, m_setup.height, &vx0, &vy0, &vx1, &vy1);
    std::vector<D3DRECT> whole;
    const std::vector<D3DRECT>* rects = &c.rects;
    if (rects->empty()) {
        whole.push_back(D3DRECT{vx0, vy0, vx1, vy1});
        rects = &whole;
    }
    glEnable(GL_SCISSOR_TEST);
    for (const D3DRECT& r : *rects) {
        LONG x0 = std::max(r.x1, vx0), y0 = std::max(r.y1, vy0);
        LONG x1 = std::min(r.x2, vx1), y1 = std::min(r.y2, vy1);
        if (x1 <= x0 || y1 <= y0)
            continue;
        glScissor(x0, (GLint)m_setup.height - y1, x1 - x0, y1 - y0);
        glClear(mask);
    }
    // The masks and the scissor box follow the game's states again at the next draw.
    m_rasterDirty = true;
    m_viewportDirty = true;
}

void SetPresentHookForTesting(PresentHook hook) { presentHook.store(hook); }

void GlRenderer::Present(const Command& c) {
    const GLint w = (GLint)m_setup.width, h = (GLint)m_setup.height;
    glDisable(GL_SCISSOR_TEST);
    // The front copy: what GetFrontBuffer reads until the next present.
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_backFbo);
    m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_frontFbo);
    m_gl.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);

    // The windows are looked up each time and pinned under the windows' lock, then used
    // without it: the swap and the wait for the server take milliseconds, in which the game
    // thread's message calls go on. A window being destroyed waits until it is let go; once
    // the device's window is gone, only the front copy is made.
    window_internal::WindowObject* own = nullptr;
    window_internal::WindowObject* other = nullptr;
    int ownW = 0, ownH = 0, otherW = 0, otherH = 0;
    {
        std::lock_guard<std::mutex> windows(window_internal::StateLock());
        own = window_internal::LookUpWindow(m_setup.window);
        if (own && !own->sdl)
            own = nullptr;
        if (own && c.window && c.window != m_setup.window) {
            other = window_internal::LookUpWindow(c.window);
            if (other && !other->sdl)
                other = nullptr;
        }
        if (own) {
            window_internal::PinWindow(*own);
            ownW = own->clientWidth;
            ownH = own->clientHeight;
        }
        if (other) {
            window_internal::PinWindow(*other);
            otherW = other->clientWidth;
            otherH = other->clientHeight;
        }
    }
    if (!own) {
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_backFbo);
        m_viewportDirty = true;
        return;
    }
    if (other && SDL_GL_MakeCurrent(other->sdl, (SDL_GLContext)m_context) != 0) {
        window_internal::UnpinWindow(other);
        other = nullptr;
    }
    const window_internal::WindowObject* target = other ? other : own;
    int surfaceW = 0, surfaceH = 0;
    SDL_GL_GetDrawableSize(target->sdl, &surfaceW, &surfaceH);
    int clientW = w, clientH = h;
    const int targetW = other ? otherW : ownW, targetH = other ? otherH : ownH;
    if (targetW > 0 && targetH > 0) {
        clientW = targetW;
        clientH = targetH;
    }
    float scale = 1.0f, offsetX = 0.0f, offsetY = 0.0f;
    FitClientToSurface(clientW, clientH, surfaceW, surfaceH, &scale, &offsetX, &offsetY);

    RECT source = {0, 0, w, h};
    if (c.hasSource) {
        source.left = std::clamp<LONG>(c.source.left, 0, w);
        source.right = std::clamp<LONG>(c.source.right, 0, w);
        source.top = std::clamp<LONG>(c.source.top, 0, h);
        source.bottom = std::clamp<LONG>(c.source.bottom, 0, h);
    }
    RECT dest = {0, 0, clientW, clientH};
    if (c.hasDest) {
        // Held to a range no window reaches, so that the sums below stay in range.
        const LONG limit = 65536;
        dest.left = std::clamp<LONG>(c.dest.left, -limit, limit);
        dest.right = std::clamp<LONG>(c.dest.right, -limit, limit);
        dest.top = std::clamp<LONG>(c.dest.top, -limit, limit);
        dest.bottom = std::clamp<LONG>(c.dest.bottom, -limit, limit);
    }
    const GLint dx0 = (GLint)std::lround(offsetX + (float)dest.left * scale);
    const GLint dx1 = (GLint)std::lround(offsetX + (float)dest.right * scale);
    const GLint dy0 = surfaceH - (GLint)std::lround(offsetY + (float)dest.bottom * scale);
    const GLint dy1 = surfaceH - (GLint)std::lround(offsetY + (float)dest.top * scale);

    m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    // Setting a viewport is what makes some drivers (Mesa's software ones) look at the
    // window's size again after it changed, as on going full screen.
    m_cache.ViewportAlways(0, 0, surfaceW, surfaceH);
    const bool blit = source.right > source.left && source.bottom > source.top && dx1 > dx0 && dy1 > dy0;
    // The window is cleared around the picture; with batching, not where the picture covers it.
    if (!(m_batch && blit && dx0 <= 0 && dy0 <= 0 && dx1 >= surfaceW && dy1 >= surfaceH)) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (blit) {
        bool same = dx1 - dx0 == source.right - source.left && dy1 - dy0 == source.bottom - source.top;
        m_gl.BlitFramebuffer(source.left, h - source.bottom, source.right, h - source.top, dx0, dy0, dx1, dy1,
                             GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    }
    if (PresentHook hook = presentHook.load())
        hook(m_setup.window);
    SDL_GL_SwapWindow(target->sdl);
    window_internal::FlushVideoOutput();
    if (other)
        SDL_GL_MakeCurrent(own->sdl, (SDL_GLContext)m_context);
    window_internal::UnpinWindow(other);
    window_internal::UnpinWindow(own);
    ++m_presented;
    WritePresentCount();
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_backFbo);
    m_rasterDirty = true;
    m_viewportDirty = true;
}

// A window for tests on the client's own pace: a test that watches the pixels judges what it
// sees against the pictures the client has shown, not against the clock of a busy machine. The
// count is written once the picture is on the window's server, whole and by rename, so a reader
// never sees half of it and never a count ahead of the pixels.
void GlRenderer::WritePresentCount() {
    if (m_presentCountPath.empty())
        return;
    const std::string temp = m_presentCountPath + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return;
    const bool written = std::fprintf(f, "%llu\n", m_presented) > 0;
    if (std::fclose(f) == 0 && written)
        std::rename(temp.c_str(), m_presentCountPath.c_str());
}

bool GlRenderer::Read(bool front, const RECT& rect, std::vector<DWORD>* pixels) {
    Flush();
    const LONG w = (LONG)m_setup.width, h = (LONG)m_setup.height;
    if (!m_context || rect.left < 0 || rect.top < 0 || rect.right <= rect.left || rect.bottom <= rect.top ||
        rect.right > w || rect.bottom > h)
        return false;
    const GLsizei rw = rect.right - rect.left, rh = rect.bottom - rect.top;
    const size_t count = (size_t)rw * rh;
    // Straight into the caller's pixels, turned over in place: a read of the whole screen is
    // rare in play (a screenshot), and a buffer of its own kept for it would hold a screenful.
    pixels->resize(count);
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, front ? m_frontFbo : m_backFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(rect.left, h - rect.bottom, rw, rh, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels->data());
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_backFbo);
    // OpenGL gives the bottom row first.
    for (GLsizei top = 0, bottom = rh - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels->begin() + (ptrdiff_t)top * rw, pixels->begin() + (ptrdiff_t)(top + 1) * rw,
                         pixels->begin() + (ptrdiff_t)bottom * rw);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Textures.

void GlRenderer::CreateTexture(const Command& c) {
    if (c.texture == 0 || c.width == 0 || c.height == 0 || c.width > kMaxTextureSize || c.height > kMaxTextureSize)
        return;
    ReleaseTexture(c.texture);
    Texture t;
    t.width = c.width;
    t.height = c.height;
    t.levels = std::clamp<UINT>(c.levels, 1, FullChainLevels(c.width, c.height));
    t.format = c.format;
    glGenTextures(1, &t.name);
    glBindTexture(GL_TEXTURE_2D, t.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, (GLint)t.levels - 1);
    // Every level exists from the start, all zero, as the game's copy is: filled a strip of
    // rows at a time, so a large texture needs no large buffer of zeros.
    const UploadFormat f = UploadFormatOf(c.format);
    const UINT stripRows = std::max<UINT>(1, 65536 / c.width);
    std::vector<DWORD> zero((size_t)c.width * std::min(stripRows, c.height), 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    for (UINT level = 0; level < t.levels; ++level) {
        const UINT w = LevelSize(c.width, level), h = LevelSize(c.height, level);
        glTexImage2D(GL_TEXTURE_2D, (GLint)level, f.internal, (GLsizei)w, (GLsizei)h, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        for (UINT y = 0; y < h; y += stripRows)
            glTexSubImage2D(GL_TEXTURE_2D, (GLint)level, 0, (GLint)y, (GLsizei)w, (GLsizei)std::min(stripRows, h - y),
                            GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, zero.data());
    }
    m_textures[c.texture] = t;
    m_stagesDirty = true;  // the binding of the active unit changed
}

void GlRenderer::UploadLevel(const Command& c) {
    auto it = m_textures.find(c.texture);
    if (it == m_textures.end() || !c.pixels)
        return;
    Texture& t = it->second;
    const UINT level = c.stage;
    if (level >= t.levels || c.width != LevelSize(t.width, level) || c.height != LevelSize(t.height, level))
        return;
    const UINT unit = FormatUnitBytes(c.format);
    const size_t rowBytes = (size_t)unit * c.width;
    if (unit == 0 || IsBlockFormat(c.format) || c.pitch <= 0 || (size_t)c.pitch < rowBytes ||
        c.pixels->size() < (size_t)c.pitch * (c.height - 1) + rowBytes)
        return;
    const BYTE* bits = c.pixels->data();
    UploadFormat f = UploadFormatOf(c.format);
    std::vector<DWORD> converted;
    GLint rowLength = 0;
    if (f.bytes == 0) {
        // A format OpenGL has no layout for: widened to A8R8G8B8 here.
        converted.resize((size_t)c.width * c.height);
        for (UINT y = 0; y < c.height; ++y)
            for (UINT x = 0; x < c.width; ++x)
                converted[(size_t)y * c.width + x] = ReadPixel(c.format, bits + (size_t)y * c.pitch + (size_t)x * unit);
        bits = reinterpret_cast<const BYTE*>(converted.data());
    } else if ((UINT)c.pitch % f.bytes == 0) {
        rowLength = c.pitch / (GLint)f.bytes;
    } else {
        // A pitch that is no whole number of pixels: rows packed tight first.
        std::vector<BYTE> tight(rowBytes * c.height);
        for (UINT y = 0; y < c.height; ++y)
            std::memcpy(tight.data() + y * rowBytes, bits + (size_t)y * c.pitch, rowBytes);
        converted.resize((tight.size() + 3) / 4);
        std::memcpy(converted.data(), tight.data(), tight.size());
        bits = reinterpret_cast<const BYTE*>(converted.data());
    }
    glBindTexture(GL_TEXTURE_2D, t.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glTexSubImage2D(GL_TEXTURE_2D, (GLint)level, 0, 0, (GLsizei)c.width, (GLsizei)c.height, f.format, f.type, bits);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    m_stagesDirty = true;
}

void GlRenderer::ReleaseTexture(UINT id) {
    auto it = m_textures.find(id);
    if (it == m_textures.end())
        return;
    glDeleteTextures(1, &it->second.name);
    m_cache.ForgetTexture(it->second.name);
    m_textures.erase(it);
    m_stagesDirty = true;
}

void GlRenderer::ApplySampler(Texture* t, DWORD stage) {
    const DWORD* s = m_tss[stage];
    const DWORD mag = s[D3DTSS_MAGFILTER], min = s[D3DTSS_MINFILTER], mip = s[D3DTSS_MIPFILTER];
    const GLint magFilter = mag == D3DTEXF_LINEAR || mag == D3DTEXF_ANISOTROPIC ? GL_LINEAR : GL_NEAREST;
    const bool linear = min == D3DTEXF_LINEAR || min == D3DTEXF_ANISOTROPIC;
    GLint minFilter = linear ? GL_LINEAR : GL_NEAREST;
    if (t->levels > 1 && mip == D3DTEXF_POINT)
        minFilter = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (t->levels > 1 && mip == D3DTEXF_LINEAR)
        minFilter = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    float anisotropy = 1.0f;
    if (m_gl.anisotropy && (min == D3DTEXF_ANISOTROPIC || mag == D3DTEXF_ANISOTROPIC))
        anisotropy = std::clamp((float)s[D3DTSS_MAXANISOTROPY], 1.0f, m_gl.maxAnisotropy);
    const GLint wrapS = WrapOf(s[D3DTSS_ADDRESSU]), wrapT = WrapOf(s[D3DTSS_ADDRESSV]);

    if (t->minFilter != minFilter)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t->minFilter = minFilter);
    if (t->magFilter != magFilter)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t->magFilter = magFilter);
    if (t->wrapS != wrapS)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, t->wrapS = wrapS);
    if (t->wrapT != wrapT)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, t->wrapT = wrapT);
    if (m_gl.anisotropy && t->anisotropy != anisotropy)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, t->anisotropy = anisotropy);
    if ((wrapS == GL_CLAMP_TO_BORDER || wrapT == GL_CLAMP_TO_BORDER) &&
        (!t->borderSet || t->border != s[D3DTSS_BORDERCOLOR])) {
        GLfloat color[4];
        t->borderSet = true;
        ColorOf(t->border = s[D3DTSS_BORDERCOLOR], color);
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, color);
    }
}

// ---------------------------------------------------------------------------------------------
// States before a draw.

void GlRenderer::ApplyRaster() {
    const DWORD* rs = m_rs;
    if (m_setup.depth && rs[D3DRS_ZENABLE] != D3DZB_FALSE) {
        // A W buffer is an ordinary depth buffer here.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(CompareOf(rs[D3DRS_ZFUNC]));
        glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    if (rs[D3DRS_ALPHATESTENABLE]) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(CompareOf(rs[D3DRS_ALPHAFUNC]), (GLfloat)(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
    } else {
        glDisable(GL_ALPHA_TEST);
    }
    if (rs[D3DRS_ALPHABLENDENABLE]) {
        DWORD src = rs[D3DRS_SRCBLEND], dest = rs[D3DRS_DESTBLEND];
        if (src == kBlendBothSrcAlpha) {
            src = D3DBLEND_SRCALPHA;
            dest = D3DBLEND_INVSRCALPHA;
        } else if (src == kBlendBothInvSrcAlpha) {
            src = D3DBLEND_INVSRCALPHA;
            dest = D3DBLEND_SRCALPHA;
        }
        glEnable(GL_BLEND);
        glBlendFunc(BlendOf(src, true), BlendOf(dest, false));
    } else {
        glDisable(GL_BLEND);
    }
    switch (rs[D3DRS_CULLMODE]) {
    case D3DCULL_CW:
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
        break;
    case D3DCULL_CCW:
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glCullFace(GL_FRONT);
        break;
    default:
        glDisable(GL_CULL_FACE);
        break;
    }
    glPolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                                     : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                                               : GL_FILL);
    glShadeModel(rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
    const DWORD write = rs[D3DRS_COLORWRITEENABLE];
    glColorMask((write & 1) != 0, (write & 2) != 0, (write & 4) != 0, (write & 8) != 0);
    if (rs[D3DRS_ZBIAS]) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(0.0f, -(GLfloat)std::min<DWORD>(rs[D3DRS_ZBIAS], 16));
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    // The stencil states are all at their defaults (always pass, keep): the same as no test.
    glDisable(GL_STENCIL_TEST);
}

void GlRenderer::ApplyViewport(bool transformed) {
    const GLint h = (GLint)m_setup.height;
    LONG x0, y0, x1, y1;
    ViewportBox(m_viewport, m_setup.width, m_setup.height, &x0, &y0, &x1, &y1);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, h - y1, std::max<LONG>(x1 - x0, 0), std::max<LONG>(y1 - y0, 0));
    if (transformed) {
        // Transformed vertices are already in back-buffer pixels and depth.
        glViewport(0, 0, (GLsizei)m_setup.width, (GLsizei)m_setup.height);
        glDepthRange(0.0, 1.0);
    } else {
        const int64_t top = (int64_t)m_viewport.Y + m_viewport.Height;
        glViewport((GLint)std::min<DWORD>(m_viewport.X, 65535), (GLint)(h - std::min<int64_t>(top, 65535)),
                   (GLsizei)std::min<DWORD>(m_viewport.Width, 65535), (GLsizei)std::min<DWORD>(m_viewport.Height, 65535));
        glDepthRange(std::clamp(m_viewport.MinZ, 0.0f, 1.0f), std::clamp(m_viewport.MaxZ, 0.0f, 1.0f));
    }
}

void GlRenderer::ApplyTransforms(bool transformed) {
    glMatrixMode(GL_PROJECTION);
    if (transformed) {
        // Pixel centres at whole coordinates: x = -0.5 is the left edge of the back buffer,
        // y = -0.5 its top edge; z in [0, 1] is the depth. The vertex arrives as
        // (x, y, z, 1) / rhw, so the rasteriser divides by 1 / rhw and interpolates
        // texture coordinates with perspective.
        const GLfloat w = (GLfloat)m_setup.width, h = (GLfloat)m_setup.height;
        const GLfloat ortho[16] = {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, 2.0f, 0,
                                   (1.0f - 2.0f * kEdgeNudge) / w - 1.0f, 1.0f - (1.0f - 2.0f * kEdgeNudge) / h,
                                   -1.0f, 1.0f};
        glLoadMatrixf(ortho);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        return;
    }
    // Row vectors times row-major matrices read by OpenGL as column-major: the same product,
    // transposed. Depth comes out of the game's projection in [0, w]; OpenGL wants [-w, w].
    // The picture moves up and left by the edge nudge, in the viewport's pixels.
    const GLfloat vw = (GLfloat)std::max<DWORD>(m_viewport.Width, 1), vh = (GLfloat)std::max<DWORD>(m_viewport.Height, 1);
    const GLfloat fix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, -2.0f * kEdgeNudge / vw, 2.0f * kEdgeNudge / vh, -1, 1};
    glLoadMatrixf(fix);
    glMultMatrixf(&m_projection._11);
    glMatrixMode(GL_MODELVIEW);
    // Lights and clip planes are in world space: given with the view alone loaded.
    glLoadMatrixf(&m_view._11);
    if (m_lightsDirty) {
        int n = 0;
        for (auto& entry : m_lights) {
            if (!entry.second.enabled || n >= 8)
                continue;
            const D3DLIGHT8& l = entry.second.light;
            const GLenum gl = GL_LIGHT0 + n++;
            GLfloat color[4];
            glEnable(gl);
            ColorOf(l.Diffuse, color);
            glLightfv(gl, GL_DIFFUSE, color);
            ColorOf(l.Specular, color);
            glLightfv(gl, GL_SPECULAR, color);
            ColorOf(l.Ambient, color);
            glLightfv(gl, GL_AMBIENT, color);
            if (l.Type == D3DLIGHT_DIRECTIONAL) {
                // Direction is where the light travels; OpenGL wants where it comes from.
                const GLfloat position[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0.0f};
                glLightfv(gl, GL_POSITION, position);
                glLightf(gl, GL_SPOT_CUTOFF, 180.0f);
                glLightf(gl, GL_CONSTANT_ATTENUATION, 1.0f);
                glLightf(gl, GL_LINEAR_ATTENUATION, 0.0f);
                glLightf(gl, GL_QUADRATIC_ATTENUATION, 0.0f);
            } else {
                const GLfloat position[4] = {l.Position.x, l.Position.y, l.Position.z, 1.0f};
                glLightfv(gl, GL_POSITION, position);
                bool none = l.Attenuation0 <= 0.0f && l.Attenuation1 <= 0.0f && l.Attenuation2 <= 0.0f;
                glLightf(gl, GL_CONSTANT_ATTENUATION, none ? 1.0f : std::max(l.Attenuation0, 0.0f));
                glLightf(gl, GL_LINEAR_ATTENUATION, std::max(l.Attenuation1, 0.0f));
                glLightf(gl, GL_QUADRATIC_ATTENUATION, std::max(l.Attenuation2, 0.0f));
                if (l.Type == D3DLIGHT_SPOT) {
                    const GLfloat direction[3] = {l.Direction.x, l.Direction.y, l.Direction.z};
                    glLightfv(gl, GL_SPOT_DIRECTION, direction);
                    glLightf(gl, GL_SPOT_CUTOFF, std::clamp(l.Phi * 0.5f * 57.29578f, 0.0f, 90.0f));
                    glLightf(gl, GL_SPOT_EXPONENT, std::clamp(l.Falloff, 0.0f, 128.0f));
                } else {
                    glLightf(gl, GL_SPOT_CUTOFF, 180.0f);
                }
            }
        }
        for (; n < 8; ++n)
            glDisable(GL_LIGHT0 + n);
        m_lightsDirty = false;
    }
    if (m_clipDirty) {
        for (int i = 0; i < 6; ++i) {
            if (m_rs[D3DRS_CLIPPLANEENABLE] & (1u << i)) {
                const GLdouble plane[4] = {m_clipPlanes[i][0], m_clipPlanes[i][1], m_clipPlanes[i][2],
                                           m_clipPlanes[i][3]};
                glClipPlane(GL_CLIP_PLANE0 + i, plane);
                glEnable(GL_CLIP_PLANE0 + i);
            } else {
                glDisable(GL_CLIP_PLANE0 + i);
            }
        }
        m_clipDirty = false;
    }
    glMultMatrixf(&m_world._11);
}

void GlRenderer::ApplyLighting(bool transformed, const VertexLayout& layout) {
    if (transformed || !m_rs[D3DRS_LIGHTING]) {
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
        glDisable(GL_NORMALIZE);
        m_colorMaterialUsed = false;
        return;
    }
    glEnable(GL_LIGHTING);
    const bool specular = m_rs[D3DRS_SPECULARENABLE] != 0;
    GLfloat color[4];
    ColorOf(m_rs[D3DRS_AMBIENT], color);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, color);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, m_rs[D3DRS_LOCALVIEWER] ? GL_TRUE : GL_FALSE);
    if (m_rs[D3DRS_NORMALIZENORMALS] && layout.normal >= 0)
        glEnable(GL_NORMALIZE);
    else
        glDisable(GL_NORMALIZE);

    ColorOf(m_material.Ambient, color);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, color);
    ColorOf(m_material.Diffuse, color);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, color);
    ColorOf(m_material.Emissive, color);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, color);
    // Without specular the highlight is not computed at all.
    static const GLfloat black[4] = {0, 0, 0, 0};
    ColorOf(m_material.Specular, color);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular ? color : black);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m_material.Power, 0.0f, 128.0f));

    // Vertex colours stand in for material colours whose source is the diffuse vertex colour.
    GLenum track = 0;
    if (m_rs[D3DRS_COLORVERTEX] && layout.diffuse >= 0) {
        const bool diffuse = m_rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
        const bool ambient = m_rs[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
        if (diffuse && ambient)
            track = GL_AMBIENT_AND_DIFFUSE;
        else if (diffuse)
            track = GL_DIFFUSE;
        else if (ambient)
            track = GL_AMBIENT;
        else if (m_rs[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1)
            track = GL_EMISSION;
        else if (specular && m_rs[D3DRS_SPECULARMATERIALSOURCE] == D3DMCS_COLOR1)
            track = GL_SPECULAR;
    }
    if (track) {
        glColorMaterial(GL_FRONT_AND_BACK, track);
        glEnable(GL_COLOR_MATERIAL);
        m_colorMaterialUsed = true;
    } else {
        glDisable(GL_COLOR_MATERIAL);
        m_colorMaterialUsed = false;
    }
}

bool GlRenderer::ApplyFog(bool transformed, const VertexLayout& layout) {
    const DWORD table = m_rs[D3DRS_FOGTABLEMODE], vertex = m_rs[D3DRS_FOGVERTEXMODE];
    const DWORD mode = table != D3DFOG_NONE ? table : vertex;
    if (!m_rs[D3DRS_FOGENABLE]) {
        glDisable(GL_FOG);
        return false;
    }
    GLfloat color[4];
    ColorOf(m_rs[D3DRS_FOGCOLOR], color);
    glFogfv(GL_FOG_COLOR, color);
    if (transformed || mode == D3DFOG_NONE) {
        // No fog is computed for these: the factor is the specular colour's alpha, when the
        // vertices carry one (1 clear, 0 all fog).
        if (layout.specular < 0 || !m_gl.FogCoordPointer) {
            glDisable(GL_FOG);
            return false;
        }
        glEnable(GL_FOG);
        glFogi(GL_FOG_COORD_SRC, GL_FOG_COORD);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, 0.0f);
        glFogf(GL_FOG_END, 1.0f);
        return true;
    }
    glEnable(GL_FOG);
    glFogi(GL_FOG_COORD_SRC, GL_FRAGMENT_DEPTH);
    if (mode == D3DFOG_EXP || mode == D3DFOG_EXP2) {
        glFogi(GL_FOG_MODE, mode == D3DFOG_EXP ? GL_EXP : GL_EXP2);
        glFogf(GL_FOG_DENSITY, FloatOf(m_rs[D3DRS_FOGDENSITY]));
    } else {
        float start = FloatOf(m_rs[D3DRS_FOGSTART]), end = FloatOf(m_rs[D3DRS_FOGEND]);
        if (!std::isfinite(start) || !std::isfinite(end))
            start = 0.0f, end = 1.0f;
        // Equal ends would divide by zero: everything past them is fog.
        if (end == start)
            end = start + std::max(std::fabs(start) * 1e-6f, 1e-6f);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, start);
        glFogf(GL_FOG_END, end);
    }
    return false;
}

int GlRenderer::ApplyStages() {
    GLfloat factor[4];
    ColorOf(m_rs[D3DRS_TEXTUREFACTOR], factor);
    int active = 0;
    for (int s = 0; s < m_units; ++s) {
        const DWORD* t = m_tss[s];
        if (t[D3DTSS_COLOROP] == D3DTOP_DISABLE || t[D3DTSS_COLOROP] == 0)
            break;
        t_cache->ActiveTexture(GL_TEXTURE0 + s);
        glEnable(GL_TEXTURE_2D);
        auto it = m_textures.find(m_stageTexture[s]);
        if (m_stageTexture[s] != 0 && it != m_textures.end()) {
            glBindTexture(GL_TEXTURE_2D, it->second.name);
            ApplySampler(&it->second, (DWORD)s);
        } else {
            // A stage without a texture reads it as opaque white.
            glBindTexture(GL_TEXTURE_2D, m_white);
        }
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
        SetCombiner(false, t[D3DTSS_COLOROP], t[D3DTSS_COLORARG1], t[D3DTSS_COLORARG2]);
        SetCombiner(true, t[D3DTSS_ALPHAOP], t[D3DTSS_ALPHAARG1], t[D3DTSS_ALPHAARG2]);
        active = s + 1;
    }
    for (int s = active; s < m_units; ++s) {
        t_cache->ActiveTexture(GL_TEXTURE0 + s);
        glDisable(GL_TEXTURE_2D);
    }
    t_cache->ActiveTexture(GL_TEXTURE0);
    return active;
}

}  // namespace d3d8
