// A recording Direct3D device for headless engine tests, and readers of what it recorded.
#include "tests/support/DeviceFixture.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/d3d8/Objects.h"
#include "platform/d3d8/Recorder.h"
#include "tests/support/TestDevice.h"

namespace devicefixture {

namespace {

const char kWindowClass[] = "RecordDeviceTestWindow";

}  // namespace

void RecordDeviceTest::SetUp() {
    testenv::WorkDirTest::SetUp();
    const char* backend = std::getenv("BRIGHTMEADOW_DEVICE");
    m_hadDevice = backend != nullptr;
    if (backend)
        m_oldDevice = backend;
    setenv("BRIGHTMEADOW_DEVICE", "record", 1);

    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = kWindowClass;
        ASSERT_NE(RegisterClassA(&wc), 0);
        registered = true;
    }
    m_window = CreateWindowExA(0, kWindowClass, "device test", WS_CAPTION, 0, 0, (int)m_width, (int)m_height,
                               nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_window, nullptr);
    m_d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(m_d3d, nullptr);
    ASSERT_EQ(testdevice::CreateWindowedDevice(m_d3d, m_window, m_width, m_height, 0, &m_device), D3D_OK);
    ASSERT_NE(m_device, nullptr);
    d3d8::ClearRecording();
}

void RecordDeviceTest::TearDown() {
    if (m_device) {
        EXPECT_EQ(m_device->Release(), 0u) << "the test left a reference to the device";
        m_device = nullptr;
    }
    if (m_d3d) {
        m_d3d->Release();
        m_d3d = nullptr;
    }
    if (m_window) {
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_hadDevice)
        setenv("BRIGHTMEADOW_DEVICE", m_oldDevice.c_str(), 1);
    else
        unsetenv("BRIGHTMEADOW_DEVICE");
    d3d8::ClearRecording();
    testenv::WorkDirTest::TearDown();
}

std::vector<d3d8::Command> Recorded(d3d8::CommandType type) { return d3d8::RecordedCommands(type); }

UINT TextureId(IDirect3DBaseTexture8* texture) {
    return texture ? static_cast<d3d8::TextureObject*>(texture)->id : 0;
}

ULONG LiveResources(IDirect3DDevice8* device) {
    d3d8::DeviceObject* object = static_cast<d3d8::DeviceObject*>(device);
    std::lock_guard<std::recursive_mutex> guard(object->lock);
    return object->resources;
}

std::vector<UINT> BoundTextures(DWORD stage) {
    std::vector<UINT> ids;
    for (const d3d8::Command& c : d3d8::RecordedCommands(d3d8::CommandType::Texture))
        if (c.stage == stage)
            ids.push_back(c.texture);
    return ids;
}

std::vector<RecordedScreenVertex> ScreenVertices(const d3d8::Command& draw) {
    std::vector<RecordedScreenVertex> out;
    if (draw.stride < sizeof(RecordedScreenVertex))
        return out;
    for (size_t offset = 0; offset + draw.stride <= draw.vertices.size(); offset += draw.stride) {
        RecordedScreenVertex v;
        std::memcpy(&v, draw.vertices.data() + offset, sizeof(v));
        out.push_back(v);
    }
    return out;
}

}  // namespace devicefixture
