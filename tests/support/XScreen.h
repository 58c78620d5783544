// What an outside program sees of a window: its pixels as the X server holds them, read over a
// connection of the test's own.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace xscreen {

// A window's client pixels as 0x00RRGGBB, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0xFF000000u;
        return pixels[static_cast<size_t>(y) * width + x];
    }
    bool operator==(const Picture& other) const = default;
};

// One connection to the display named by DISPLAY; closed when the object goes.
class Screen {
public:
    Screen();
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool open() const { return m_display != nullptr; }
    // The mapped window of the process (by the pid it announces) whose size is width x height;
    // 0 when there is none yet.
    unsigned long FindWindow(int pid, int width, int height);
    // Reads the window's pixels; false when the window is gone or cannot be read.
    bool Grab(unsigned long window, Picture* out);
    // Asks the window to close, as a window manager's close box does (WM_DELETE_WINDOW); false
    // when the request could not be sent.
    bool Close(unsigned long window);

private:
    void* SharedImage(int width, int height);
    void ReleaseShared();

    void* m_display = nullptr;
    unsigned long m_pidAtom = 0;
    void* m_shared = nullptr;      // the image kept in the shared segment, when there is one
    void* m_sharedInfo = nullptr;  // its segment
    bool m_noShared = false;       // the server offers no shared segment: read over the connection
};

// The pixels that differ between two pictures inside a rectangle (left and top included, right
// and bottom excluded), read as At() reads them.
long CountDifferent(const Picture& a, const Picture& b, int left, int top, int right, int bottom);
// The pixels inside a rectangle (as above, read as At() reads them) for which test holds.
long CountWhere(const Picture& p, int left, int top, int right, int bottom, bool (*test)(uint32_t));

}  // namespace xscreen
