// A recording Direct3D device for headless engine tests: a window, the Direct3D object and a
// windowed device on the record back end, with readers of the recorded command stream.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/d3d8/Backend.h"
#include "platform/d3d8/D3D8.h"
#include "platform/win32/Win32.h"
#include "tests/support/TestEnv.h"

namespace devicefixture {

// A window and a recording device of the given back-buffer size made on it, with the recording
// back end chosen whatever the environment names; the recording starts empty. Close releases
// them and puts the environment back.
class RecordDevice {
public:
    RecordDevice() = default;
    RecordDevice(const RecordDevice&) = delete;
    RecordDevice& operator=(const RecordDevice&) = delete;
    ~RecordDevice() { Close(); }

    // False, with the test failed, when the window or the device cannot be made.
    bool Open(UINT width, UINT height);
    // The references the device still had besides this one (0 when the caller let go of all).
    ULONG Close();

    IDirect3DDevice8* device() const { return m_device; }
    HWND window() const { return m_window; }

private:
    HWND m_window = nullptr;
    IDirect3D8* m_d3d = nullptr;
    IDirect3DDevice8* m_device = nullptr;
    std::string m_oldBackend;
    bool m_hadBackend = false;
    bool m_open = false;
};

// Test fixture: a fresh working directory (as testenv::WorkDirTest), a window, and a recording
// device of the given back-buffer size made on it; the recording starts empty. Everything is
// released after the test, and the device must then have no reference left.
class RecordDeviceTest : public testenv::WorkDirTest {
protected:
    explicit RecordDeviceTest(UINT width = 1024, UINT height = 768) : m_width(width), m_height(height) {}
    void SetUp() override;
    void TearDown() override;

    IDirect3DDevice8* device() const { return m_record.device(); }
    HWND window() const { return m_record.window(); }

private:
    UINT m_width;
    UINT m_height;
    RecordDevice m_record;
};

// The recorded commands of one type, oldest first.
std::vector<d3d8::Command> Recorded(d3d8::CommandType type);
// The id by which recorded commands name a texture (0 for none).
UINT TextureId(IDirect3DBaseTexture8* texture);
// The texture ids bound to a stage, in call order (0 for an unbinding).
std::vector<UINT> BoundTextures(DWORD stage);
// Textures and image surfaces of the device that are still alive (a texture bound to a stage
// counts until it is unbound).
ULONG LiveResources(IDirect3DDevice8* device);

// A vertex as a draw recorded it, read from the stride-sized bytes of one vertex.
struct RecordedScreenVertex {
    float x, y, z, rhw;
    DWORD color;
    float u, v;
};
// The vertices of a recorded draw of D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1 vertices.
std::vector<RecordedScreenVertex> ScreenVertices(const d3d8::Command& draw);

}  // namespace devicefixture
