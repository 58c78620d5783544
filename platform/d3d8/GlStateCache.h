// The OpenGL state the render thread last set, so that a state set again to the value it already
// has makes no GL call, as a driver would skip it. Only the calls whose effect depends on nothing
// but their arguments go through here; calls transformed by the current matrix (light positions,
// clip planes) or changed by drawing (the current colour and normal, the material with colour
// tracking on) always go to the GL. Every call that reaches the GL is counted, draws apart.
#pragma once
#include "platform/d3d8/GlFunctions.h"

#include <cstdint>
#include <cstring>

namespace d3d8 {

// The GL calls a render thread has made: draws, and calls that set a state; and the storages its
// shared vertex and index buffers were given and the laps they started over their storages.
struct GlTally {
    uint64_t draws = 0;
    uint64_t stateChanges = 0;
    uint64_t bufferStorages = 0;
    uint64_t bufferRewinds = 0;
};
extern thread_local GlTally t_glTally;

class GlStateCache {
public:
    // Forgets every value, as after a context's creation; skipRepeats false sends every call on.
    void Reset(const GlFunctions* gl, bool skipRepeats) {
        m_gl = gl;
        m_skip = skipRepeats;
        for (Slot& s : m_slots)
            s.used = false;
        m_used = 0;
        m_activeUnit = m_clientUnit = 0;
        m_arrayBuffer = 0;
    }

    void Enable(GLenum cap) { Cap(cap, true); }
    void Disable(GLenum cap) { Cap(cap, false); }
    void EnableClientState(GLenum array) { ClientState(array, true); }
    void DisableClientState(GLenum array) { ClientState(array, false); }

    void ActiveTexture(GLenum unit) {
        if (m_skip && m_activeUnit == (int)(unit - GL_TEXTURE0))
            return;
        m_activeUnit = (int)(unit - GL_TEXTURE0);
        ++t_glTally.stateChanges;
        m_gl->ActiveTexture(unit);
    }
    void ClientActiveTexture(GLenum unit) {
        if (m_skip && m_clientUnit == (int)(unit - GL_TEXTURE0))
            return;
        m_clientUnit = (int)(unit - GL_TEXTURE0);
        ++t_glTally.stateChanges;
        m_gl->ClientActiveTexture(unit);
    }
    // The array buffer bound is part of each array pointer set after it: a pointer is an offset
    // into it, or an address when none is bound.
    void BindBuffer(GLenum target, GLuint name) {
        if (target == GL_ARRAY_BUFFER)
            m_arrayBuffer = name;
        if (Changed(Key(kBindBuffer, 0, target), name))
            m_gl->BindBuffer(target, name);
    }
    void BindTexture(GLenum target, GLuint name) {
        if (Changed(Key(kBind, m_activeUnit, target), name))
            ::glBindTexture(target, name);
    }
    // A texture deleted is unbound from every unit that had it, as the GL does.
    void ForgetTexture(GLuint name) {
        for (int unit = 0; unit < 32; ++unit) {
            Slot* s = Find(Key(kBind, unit, GL_TEXTURE_2D));
            if (s && s->value[0] == name)
                s->value[0] = 0;
        }
    }
    void TexEnvi(GLenum target, GLenum pname, GLint value) {
        if (Changed(Key(kTexEnv, m_activeUnit, pname), (uint32_t)value))
            ::glTexEnvi(target, pname, value);
    }
    void TexEnvf(GLenum target, GLenum pname, GLfloat value) {
        if (Changed(Key(kTexEnv, m_activeUnit, pname), Bits(value)))
            ::glTexEnvf(target, pname, value);
    }
    void TexEnvfv(GLenum target, GLenum pname, const GLfloat* values) {
        if (Changed(Key(kTexEnv, m_activeUnit, pname), values, 16))
            ::glTexEnvfv(target, pname, values);
    }

    void BlendFunc(GLenum s, GLenum d) {
        if (Changed(Key(kBlend), s, d))
            ::glBlendFunc(s, d);
    }
    void AlphaFunc(GLenum f, GLfloat ref) {
        if (Changed(Key(kAlphaFunc), f, Bits(ref)))
            ::glAlphaFunc(f, ref);
    }
    void DepthFunc(GLenum f) {
        if (Changed(Key(kDepthFunc), f))
            ::glDepthFunc(f);
    }
    void DepthMask(GLboolean m) {
        if (Changed(Key(kDepthMask), m))
            ::glDepthMask(m);
    }
    void StencilMask(GLuint m) {
        if (Changed(Key(kStencilMask), m))
            ::glStencilMask(m);
    }
    void CullFace(GLenum m) {
        if (Changed(Key(kCullFace), m))
            ::glCullFace(m);
    }
    void FrontFace(GLenum m) {
        if (Changed(Key(kFrontFace), m))
            ::glFrontFace(m);
    }
    void PolygonMode(GLenum face, GLenum mode) {
        if (Changed(Key(kPolygonMode, 0, face), mode))
            ::glPolygonMode(face, mode);
    }
    void ShadeModel(GLenum m) {
        if (Changed(Key(kShadeModel), m))
            ::glShadeModel(m);
    }
    void ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
        if (Changed(Key(kColorMask), (uint32_t)r | (uint32_t)g << 8 | (uint32_t)b << 16 | (uint32_t)a << 24))
            ::glColorMask(r, g, b, a);
    }
    void PolygonOffset(GLfloat factor, GLfloat units) {
        if (Changed(Key(kPolygonOffset), Bits(factor), Bits(units)))
            ::glPolygonOffset(factor, units);
    }
    void Scissor(GLint x, GLint y, GLsizei w, GLsizei h) {
        const GLint v[4] = {x, y, w, h};
        if (Changed(Key(kScissor), v, 16))
            ::glScissor(x, y, w, h);
    }
    void Viewport(GLint x, GLint y, GLsizei w, GLsizei h) {
        const GLint v[4] = {x, y, w, h};
        if (Changed(Key(kViewport), v, 16))
            ::glViewport(x, y, w, h);
    }
    // A viewport that always reaches the GL: setting one is what makes some drivers look at the
    // window's size again.
    void ViewportAlways(GLint x, GLint y, GLsizei w, GLsizei h) {
        const GLint v[4] = {x, y, w, h};
        const bool skip = m_skip;
        m_skip = false;
        Changed(Key(kViewport), v, 16);
        m_skip = skip;
        ::glViewport(x, y, w, h);
    }
    void DepthRange(GLclampd n, GLclampd f) {
        const GLclampd v[2] = {n, f};
        if (Changed(Key(kDepthRange), v, 16))
            ::glDepthRange(n, f);
    }
    void Fogi(GLenum pname, GLint value) {
        if (Changed(Key(kFog, 0, pname), (uint32_t)value))
            ::glFogi(pname, value);
    }
    void Fogf(GLenum pname, GLfloat value) {
        if (Changed(Key(kFog, 0, pname), Bits(value)))
            ::glFogf(pname, value);
    }
    void Fogfv(GLenum pname, const GLfloat* values) {
        if (Changed(Key(kFog, 0, pname), values, 16))
            ::glFogfv(pname, values);
    }
    void LightModeli(GLenum pname, GLint value) {
        if (Changed(Key(kLightModel, 0, pname), (uint32_t)value))
            ::glLightModeli(pname, value);
    }
    void LightModelfv(GLenum pname, const GLfloat* values) {
        if (Changed(Key(kLightModel, 0, pname), values, 16))
            ::glLightModelfv(pname, values);
    }
    void Hint(GLenum target, GLenum mode) {
        if (Changed(Key(kHint, 0, target), mode))
            ::glHint(target, mode);
    }
    void PixelStorei(GLenum pname, GLint value) {
        if (Changed(Key(kPixelStore, 0, pname), (uint32_t)value))
            ::glPixelStorei(pname, value);
    }

    void VertexPointer(GLint size, GLenum type, GLsizei stride, const void* p) {
        if (Changed(Key(kPointer, 0, GL_VERTEX_ARRAY), PointerValue(size, type, stride, p).v, 16))
            ::glVertexPointer(size, type, stride, p);
    }
    void NormalPointer(GLenum type, GLsizei stride, const void* p) {
        if (Changed(Key(kPointer, 0, GL_NORMAL_ARRAY), PointerValue(3, type, stride, p).v, 16))
            ::glNormalPointer(type, stride, p);
    }
    void ColorPointer(GLint size, GLenum type, GLsizei stride, const void* p) {
        if (Changed(Key(kPointer, 0, GL_COLOR_ARRAY), PointerValue(size, type, stride, p).v, 16))
            ::glColorPointer(size, type, stride, p);
    }
    void SecondaryColorPointer(GLint size, GLenum type, GLsizei stride, const void* p) {
        if (Changed(Key(kPointer, 0, GL_SECONDARY_COLOR_ARRAY), PointerValue(size, type, stride, p).v, 16))
            m_gl->SecondaryColorPointer(size, type, stride, p);
    }
    void FogCoordPointer(GLenum type, GLsizei stride, const void* p) {
        if (Changed(Key(kPointer, 0, GL_FOG_COORD_ARRAY), PointerValue(1, type, stride, p).v, 16))
            m_gl->FogCoordPointer(type, stride, p);
    }
    void TexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* p) {
        if (Changed(Key(kPointer, m_clientUnit, GL_TEXTURE_COORD_ARRAY), PointerValue(size, type, stride, p).v, 16))
            ::glTexCoordPointer(size, type, stride, p);
    }

private:
    enum Kind : uint64_t {
        kCap = 1, kClientState, kBind, kTexEnv, kBlend, kAlphaFunc, kDepthFunc, kDepthMask, kStencilMask,
        kCullFace, kFrontFace, kPolygonMode, kShadeModel, kColorMask, kPolygonOffset, kScissor, kViewport,
        kDepthRange, kFog, kLightModel, kHint, kPixelStore, kPointer, kBindBuffer,
    };
    struct Slot {
        bool used = false;
        uint64_t key = 0;
        uint32_t value[4] = {};
    };
    static const size_t kSlots = 1024;  // a power of two, well above the states in use

    static uint64_t Key(Kind kind, int unit = 0, GLenum name = 0) {
        return (uint64_t)kind << 40 | (uint64_t)(uint8_t)(unit + 1) << 32 | (uint64_t)name;
    }
    static uint32_t Bits(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return u;
    }
    struct Pointer {
        uint32_t v[4];
    };
    Pointer PointerValue(GLint size, GLenum type, GLsizei stride, const void* p) const {
        const uint64_t address = (uint64_t)(uintptr_t)p;
        return Pointer{{(uint32_t)size | (uint32_t)stride << 8, (uint32_t)type | (uint32_t)m_arrayBuffer << 16,
                        (uint32_t)address, (uint32_t)(address >> 32)}};
    }

    Slot* Find(uint64_t key) {
        for (size_t i = Hash(key);; i = (i + 1) & (kSlots - 1)) {
            if (!m_slots[i].used)
                return nullptr;
            if (m_slots[i].key == key)
                return &m_slots[i];
        }
    }
    static size_t Hash(uint64_t key) { return (size_t)((key * 0x9E3779B97F4A7C15ull) >> 54) & (kSlots - 1); }

    // True (and the value kept) when the call must reach the GL; counts it then.
    bool Changed(uint64_t key, const void* value, size_t bytes) {
        uint32_t v[4] = {};
        std::memcpy(v, value, bytes);
        for (size_t i = Hash(key);; i = (i + 1) & (kSlots - 1)) {
            Slot& s = m_slots[i];
            if (!s.used) {
                // A full table keeps no more values: the call is made.
                if (m_used + 1 >= kSlots) {
                    ++t_glTally.stateChanges;
                    return true;
                }
                ++m_used;
                s.used = true;
                s.key = key;
                std::memcpy(s.value, v, 16);
                ++t_glTally.stateChanges;
                return true;
            }
            if (s.key == key) {
                if (m_skip && std::memcmp(s.value, v, 16) == 0)
                    return false;
                std::memcpy(s.value, v, 16);
                ++t_glTally.stateChanges;
                return true;
            }
        }
    }
    bool Changed(uint64_t key, uint32_t a, uint32_t b = 0) {
        const uint32_t v[2] = {a, b};
        return Changed(key, v, 8);
    }

    void Cap(GLenum cap, bool on) {
        // Texturing is a state of each unit.
        const int unit = cap == GL_TEXTURE_2D ? m_activeUnit : 0;
        if (!Changed(Key(kCap, unit, cap), on ? 1u : 0u))
            return;
        if (on)
            ::glEnable(cap);
        else
            ::glDisable(cap);
    }
    void ClientState(GLenum array, bool on) {
        const int unit = array == GL_TEXTURE_COORD_ARRAY ? m_clientUnit : 0;
        if (!Changed(Key(kClientState, unit, array), on ? 1u : 0u))
            return;
        if (on)
            ::glEnableClientState(array);
        else
            ::glDisableClientState(array);
    }

    const GlFunctions* m_gl = nullptr;
    bool m_skip = true;
    size_t m_used = 0;
    int m_activeUnit = 0;
    int m_clientUnit = 0;
    GLuint m_arrayBuffer = 0;
    Slot m_slots[kSlots];
};

}  // namespace d3d8
