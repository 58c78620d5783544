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

bool RecordDevice::Open(UINT width, UINT height) {
    Close();
    // Set before anything is made, so that Close, run by TearDown or the destructor, releases
    // whatever a failed Open got as far as creating.
    m_open = true;
    // The environment's back-end choice is saved here so Close can put it back, or unset it when
    // there was none, before the record back end is forced below.
    const char* backend = std::getenv("BRIGHTMEADOW_DEVICE");
    m_hadBackend = backend != nullptr;
    if (backend)
        m_oldBackend = backend;
    setenv("BRIGHTMEADOW_DEVICE", "record", 1);

    // The window class is registered once per process and reused by every later Open.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = kWindowClass;
        if (RegisterClassA(&wc) == 0) {
            ADD_FAILURE() << "the test window class cannot be registered";
            return false;
        }
        registered = true;
    }
    m_window = CreateWindowExA(0, kWindowClass, "device test", WS_CAPTION, 0, 0, (int)width, (int)height, nullptr,
                               nullptr, nullptr, nullptr);
    if (m_window == nullptr) {
        ADD_FAILURE() << "no test window";
        return false;
    }
    m_d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (m_d3d == nullptr) {
        ADD_FAILURE() << "no Direct3D object";
        return false;
    }
    if (testdevice::CreateWindowedDevice(m_d3d, m_window, width, height, 0, &m_device) != D3D_OK ||
        m_device == nullptr) {
        ADD_FAILURE() << "no recording device";
        // The failed creation may have written the pointer; clearing it keeps Close from releasing
        // an object that was not handed over.
        m_device = nullptr;
        return false;
    }
    // Starts the recording empty, so commands issued while the device was being made are not seen
    // by the test.
    d3d8::ClearRecording();
    return true;
}

ULONG RecordDevice::Close() {
    if (!m_open)
        return 0;
    m_open = false;
    ULONG left = 0;
    if (m_device) {
        // Release returns the references still held, so 0 means the test let go of every one it
        // took.
        left = m_device->Release();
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
    if (m_hadBackend)
        setenv("BRIGHTMEADOW_DEVICE", m_oldBackend.c_str(), 1);
    else
        unsetenv("BRIGHTMEADOW_DEVICE");
    // Cleared again so the next test does not read this one's commands.
    d3d8::ClearRecording();
    return left;
}

void RecordDeviceTest::SetUp() {
    testenv::WorkDirTest::SetUp();
    ASSERT_TRUE(m_record.Open(m_width, m_height));
}

void RecordDeviceTest::TearDown() {
    EXPECT_EQ(m_record.Close(), 0u) << "the test left a reference to the device";
    testenv::WorkDirTest::TearDown();
}

std::vector<d3d8::Command> Recorded(d3d8::CommandType type) { return d3d8::RecordedCommands(type); }

UINT TextureId(IDirect3DBaseTexture8* texture) {
    // Only correct for textures made by the record back end, whose objects are
    // d3d8::TextureObject.
    return texture ? static_cast<d3d8::TextureObject*>(texture)->id : 0;
}

ULONG LiveResources(IDirect3DDevice8* device) {
    d3d8::DeviceObject* object = static_cast<d3d8::DeviceObject*>(device);
    // The device's recursive lock is held while the resource count is read.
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
    // A stride shorter than the vertex struct cannot hold one vertex, so the result stays empty.
    if (draw.stride < sizeof(RecordedScreenVertex))
        return out;
    // Each whole stride gives one vertex and leftover bytes are dropped: with a stride of 28 and
    // 60 bytes, two vertices are read and 4 bytes are ignored.
    for (size_t offset = 0; offset + draw.stride <= draw.vertices.size(); offset += draw.stride) {
        RecordedScreenVertex v;
        std::memcpy(&v, draw.vertices.data() + offset, sizeof(v));
        out.push_back(v);
    }
    return out;
}

}  // namespace devicefixture
