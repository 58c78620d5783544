// The OpenGL entry points the device's render thread uses beyond OpenGL 1.1, looked up once the
// context is current (framebuffer objects, multitexture, fog and secondary colour arrays, buffer
// objects).
#pragma once
#include <GL/gl.h>
#include <GL/glext.h>

namespace d3d8 {

struct GlFunctions {
    PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
    PFNGLCLIENTACTIVETEXTUREARBPROC ClientActiveTexture = nullptr;
    PFNGLFOGCOORDPOINTERPROC FogCoordPointer = nullptr;
    PFNGLSECONDARYCOLORPOINTERPROC SecondaryColorPointer = nullptr;
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
    PFNGLPROVOKINGVERTEXPROC ProvokingVertex = nullptr;
    PFNGLMULTIDRAWARRAYSPROC MultiDrawArrays = nullptr;
    PFNGLMULTIDRAWELEMENTSPROC MultiDrawElements = nullptr;
    PFNGLGENBUFFERSPROC GenBuffers = nullptr;
    PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
    PFNGLBINDBUFFERPROC BindBuffer = nullptr;
    PFNGLBUFFERDATAPROC BufferData = nullptr;
    PFNGLMAPBUFFERRANGEPROC MapBufferRange = nullptr;
    PFNGLUNMAPBUFFERPROC UnmapBuffer = nullptr;

    bool anisotropy = false;  // GL_EXT_texture_filter_anisotropic
    float maxAnisotropy = 1.0f;
    int textureUnits = 1;     // fixed-function units
    // Buffer objects that can be mapped in part without waiting for the draws that read them
    // (OpenGL 3.0 or GL_ARB_map_buffer_range), with every entry point above that this takes.
    bool streamBuffers = false;

    // Looks every entry up in the current context (core name first, then the EXT one). False
    // when one the device cannot do without is missing.
    bool Load();
};

}  // namespace d3d8
