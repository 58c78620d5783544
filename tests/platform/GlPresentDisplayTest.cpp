// The OpenGL device's present against the windows under Xvfb: a present in progress holds its
// window, not the windows' lock, and a window destroyed meanwhile waits for it.
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/GlBackend.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowInternal.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const UINT kSize = 32;

// What the present hook saw, shared with the test's thread.
struct PresentWatch {
    std::mutex mutex;
    std::condition_variable changed;
    int presents = 0;  // presents that reached a window
    int step = 0;      // 1: the first is under way with the lock free, 2: its hook is done
    bool lockFree = false;
    bool destroyWaited = false;
    bool destroyEndedFirst = false;
    DWORD waitsBefore = 0;
    std::atomic<bool> destroyEnded{false};
};
PresentWatch* g_watch = nullptr;

// On the render thread, inside the first present before its swap: is the windows' lock free for
// another thread (as for the game thread's message calls)? If so the test's thread destroys the
// window now, and the hook waits until that destroy waits for this present, or has ended
// without waiting, which would leave the swap below a window that is gone.
void HoldFirstPresent(HWND) {
    PresentWatch& watch = *g_watch;
    {
        std::lock_guard<std::mutex> lock(watch.mutex);
        if (++watch.presents > 1) return;
    }
    bool lockFree = false;
    std::thread([&lockFree] {
        std::unique_lock<std::mutex> windows(window_internal::StateLock(), std::try_to_lock);
        lockFree = windows.owns_lock();
    }).join();
    {
        std::lock_guard<std::mutex> lock(watch.mutex);
        watch.lockFree = lockFree;
        watch.step = lockFree ? 1 : 2;
    }
    watch.changed.notify_all();
    if (!lockFree) return;
    while (GetDestroyPinWaitCountForTesting() == watch.waitsBefore && !watch.destroyEnded.load())
        std::this_thread::yield();
    {
        std::lock_guard<std::mutex> lock(watch.mutex);
        watch.destroyWaited = GetDestroyPinWaitCountForTesting() != watch.waitsBefore;
        watch.destroyEndedFirst = watch.destroyEnded.load();
        watch.step = 2;
    }
    watch.changed.notify_all();
}

class GlPresentDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(testdevice::OpenGlDevice("GlPresentDisplayTest", "GL present test", kSize, kSize,
                                                         &m_window, &m_d3d, &m_device));
        ShowWindow(m_window, SW_SHOW);
        g_watch = &m_watch;
        m_watch.waitsBefore = GetDestroyPinWaitCountForTesting();
    }

    void TearDown() override {
        d3d8::SetPresentHookForTesting(nullptr);
        if (m_device) m_device->Release();
        if (m_d3d) m_d3d->Release();
        if (m_window) DestroyWindow(m_window);
        g_watch = nullptr;
    }

    void PresentFrame(D3DCOLOR color) {
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0), D3D_OK);
        ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }

    PresentWatch m_watch;
    HWND m_window = nullptr;
    IDirect3D8* m_d3d = nullptr;
    IDirect3DDevice8* m_device = nullptr;
};

TEST_F(GlPresentDisplayTest, AWindowDestroyedDuringAPresentWaitsForItAndIsNotPresentedToAfter) {
    d3d8::SetPresentHookForTesting(HoldFirstPresent);
    PresentFrame(0xFF102030);
    int step;
    {
        std::unique_lock<std::mutex> lock(m_watch.mutex);
        m_watch.changed.wait(lock, [this] { return m_watch.step != 0; });
        step = m_watch.step;
    }
    // With the present still under way (step 1), or after it (the lock was held: step 2).
    EXPECT_EQ(step, 1);
    ASSERT_TRUE(DestroyWindow(m_window));
    m_watch.destroyEnded.store(true);
    m_window = nullptr;
    {
        std::unique_lock<std::mutex> lock(m_watch.mutex);
        m_watch.changed.wait(lock, [this] { return m_watch.step == 2; });
    }
    PresentFrame(0xFF00FF00);
    PresentFrame(0xFF0000FF);
    // Read back, which waits for the render thread to have run both presents.
    const std::vector<DWORD> pixels = testdevice::ReadBackBuffer(m_device, kSize, kSize);
    ASSERT_EQ(pixels.size(), (size_t)kSize * kSize);
    EXPECT_EQ(pixels[0] & 0xFFFFFFu, 0x0000FFu);

    std::lock_guard<std::mutex> lock(m_watch.mutex);
    EXPECT_TRUE(m_watch.lockFree) << "the present held the windows' lock";
    EXPECT_TRUE(m_watch.destroyWaited) << "the destroy did not wait for the present";
    EXPECT_FALSE(m_watch.destroyEndedFirst) << "the window was gone under the present";
    EXPECT_EQ(m_watch.presents, 1) << "a present reached the window after it was gone";
}

}  // namespace
