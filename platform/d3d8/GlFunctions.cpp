// Looking up the OpenGL entry points of the render thread in the current context.
#include "platform/d3d8/GlFunctions.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace d3d8 {

template <typename T>
static bool Find(T* out, const char* name) {
    void* p = SDL_GL_GetProcAddress(name);
    if (!p) {
        std::string ext = std::string(name) + "EXT";
        p = SDL_GL_GetProcAddress(ext.c_str());
    }
    *out = reinterpret_cast<T>(p);
    return p != nullptr;
}

bool GlFunctions::Load() {
    bool ok = true;
    ok &= Find(&ActiveTexture, "glActiveTexture");
    ok &= Find(&ClientActiveTexture, "glClientActiveTexture");
    ok &= Find(&GenFramebuffers, "glGenFramebuffers");
    ok &= Find(&DeleteFramebuffers, "glDeleteFramebuffers");
    ok &= Find(&BindFramebuffer, "glBindFramebuffer");
    ok &= Find(&FramebufferRenderbuffer, "glFramebufferRenderbuffer");
    ok &= Find(&CheckFramebufferStatus, "glCheckFramebufferStatus");
    ok &= Find(&GenRenderbuffers, "glGenRenderbuffers");
    ok &= Find(&DeleteRenderbuffers, "glDeleteRenderbuffers");
    ok &= Find(&BindRenderbuffer, "glBindRenderbuffer");
    ok &= Find(&RenderbufferStorage, "glRenderbufferStorage");
    ok &= Find(&BlitFramebuffer, "glBlitFramebuffer");
    // These only serve fog and specular taken from the vertices and flat shading's colour
    // vertex: drawn without when absent.
    Find(&FogCoordPointer, "glFogCoordPointer");
    Find(&SecondaryColorPointer, "glSecondaryColorPointer");
    Find(&ProvokingVertex, "glProvokingVertex");
    // Without these, draws gathered side by side are drawn one call each.
    Find(&MultiDrawArrays, "glMultiDrawArrays");
    Find(&MultiDrawElements, "glMultiDrawElements");

    // Without these the vertices go to the GL from the device's own memory at each draw.
    bool buffers = Find(&GenBuffers, "glGenBuffers");
    buffers &= Find(&DeleteBuffers, "glDeleteBuffers");
    buffers &= Find(&BindBuffer, "glBindBuffer");
    buffers &= Find(&BufferData, "glBufferData");
    buffers &= Find(&MapBufferRange, "glMapBufferRange");
    buffers &= Find(&UnmapBuffer, "glUnmapBuffer");
    // An address is no proof: the window system may hand out one for any name. The version or
    // the extension says whether the context has them.
    const GLubyte* version = glGetString(GL_VERSION);
    const int major = version ? std::atoi(reinterpret_cast<const char*>(version)) : 0;
    streamBuffers = buffers && (major >= 3 || SDL_GL_ExtensionSupported("GL_ARB_map_buffer_range") == SDL_TRUE);

    anisotropy = SDL_GL_ExtensionSupported("GL_EXT_texture_filter_anisotropic") == SDL_TRUE;
    maxAnisotropy = 1.0f;
    if (anisotropy) {
        GLfloat most = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
        maxAnisotropy = most >= 1.0f ? most : 1.0f;
    }
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    textureUnits = units >= 1 ? units : 1;
    return ok;
}

}  // namespace d3d8
