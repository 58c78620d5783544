// The recording back end: keeps the command stream for inspection and a system-memory render
// target that Clear fills, so that start-up and screen captures run without a display.
#include "platform/d3d8/Recorder.h"

#include <algorithm>
#include <mutex>

namespace d3d8 {

namespace {

const size_t kMaxRecorded = 200000;

// A picture of the render target. A frame clears the whole target once and presents it, so a
// picture of one colour is kept as that colour alone: the clear and the present then copy no
// pixels. It takes its pixels when a clear covers only part of it.
struct Target {
    size_t size = 0;
    bool solid = true;
    DWORD color = 0;
    std::vector<DWORD> pixels;  // size values when not solid

    void Reset(size_t n) {
        size = n;
        solid = true;
        color = 0;
        pixels.clear();
    }
    void Paint(DWORD value) {
        solid = true;
        color = value;
    }
    DWORD* Pixels() {
        if (solid) {
            pixels.assign(size, color);
            solid = false;
        }
        return pixels.data();
    }
    void CopyFrom(const Target& other) {
        size = other.size;
        solid = other.solid;
        color = other.color;
        if (!solid)
            pixels = other.pixels;  // into the room this picture already has
    }
};

// The commands in slots that are kept and reused: the store grows to the most commands it has
// held at once and then only overwrites, the oldest first once it is full, so that recording a
// command makes no allocation of the store's own.
struct Store {
    std::mutex lock;
    std::vector<Command> slots;
    size_t oldest = 0;  // slot of the oldest command; not 0 only once the store is full
    size_t count = 0;

    // A command is copied into a slot's own room: a slot keeps its vectors' room, so that once
    // the store has grown, recording a command allocates nothing, and the command keeps its
    // own, emptied, for the caller to fill again (the device keeps one for its draws).
    void Push(Command&& command) {
        if (count < slots.size()) {
            CopyKeepingRoom(slots[(oldest + count) % slots.size()], command);
            ++count;
        } else if (slots.size() < kMaxRecorded) {
            slots.emplace_back();  // oldest is 0 while the store grows
            CopyKeepingRoom(slots.back(), command);
            ++count;
        } else {
            CopyKeepingRoom(slots[oldest], command);
            oldest = (oldest + 1) % slots.size();
        }
    }
    template <typename F>
    void ForEach(F&& f) const {
        for (size_t i = 0; i < count; ++i)
            f(slots[(oldest + i) % slots.size()]);
    }
    // The slots keep their room (and what they hold until they are overwritten): a frame's
    // clear costs nothing whatever the store's size.
    void Clear() {
        oldest = 0;
        count = 0;
    }
    bool haveTarget = false;
    UINT width = 0;
    UINT height = 0;
    Target back;
    Target front;
};

Store& TheStore() {
    static Store* store = new Store;  // outlives every device, also at exit
    return *store;
}

bool ReadPicture(const Target& picture, UINT width, UINT height, const RECT& rect,
                 std::vector<DWORD>* pixels) {
    if (rect.left < 0 || rect.top < 0 || rect.right <= rect.left || rect.bottom <= rect.top ||
        (UINT)rect.right > width || (UINT)rect.bottom > height)
        return false;
    UINT w = (UINT)(rect.right - rect.left), h = (UINT)(rect.bottom - rect.top);
    if (picture.solid) {
        pixels->assign((size_t)w * h, picture.color);
        return true;
    }
    pixels->resize((size_t)w * h);
    for (UINT y = 0; y < h; ++y)
        std::copy_n(picture.pixels.begin() + (size_t)(rect.top + y) * width + rect.left, w,
                    pixels->begin() + (size_t)y * w);
    return true;
}

class RecordBackend : public Backend {
public:
    bool Open(const BackendSetup& setup) override {
        Store& s = TheStore();
        std::lock_guard<std::mutex> guard(s.lock);
        s.haveTarget = true;
        s.width = setup.width;
        s.height = setup.height;
        s.back.Reset((size_t)setup.width * setup.height);
        s.front.Reset((size_t)setup.width * setup.height);
        m_viewport = D3DVIEWPORT8{0, 0, setup.width, setup.height, 0.0f, 1.0f};
        return true;
    }

    void Execute(Command&& command) override {
        Store& s = TheStore();
        std::lock_guard<std::mutex> guard(s.lock);
        if (command.type == CommandType::Viewport)
            m_viewport = command.viewport;
        else if (command.type == CommandType::Clear && (command.value & D3DCLEAR_TARGET))
            Fill(s, command);
        else if (command.type == CommandType::Present)
            s.front.CopyFrom(s.back);
        s.Push(std::move(command));
    }

    bool ReadRenderTarget(const RECT& rect, std::vector<DWORD>* pixels) override {
        Store& s = TheStore();
        std::lock_guard<std::mutex> guard(s.lock);
        return ReadPicture(s.back, s.width, s.height, rect, pixels);
    }

    bool ReadFrontBuffer(const RECT& rect, std::vector<DWORD>* pixels) override {
        Store& s = TheStore();
        std::lock_guard<std::mutex> guard(s.lock);
        return ReadPicture(s.front, s.width, s.height, rect, pixels);
    }

    void Close() override {}

private:
    // Clear covers the viewport, or the given rectangles cut to it.
    void Fill(Store& s, const Command& command) {
        LONG vx0 = (LONG)std::min<DWORD>(m_viewport.X, s.width), vy0 = (LONG)std::min<DWORD>(m_viewport.Y, s.height);
        LONG vx1 = (LONG)std::min<UINT>(m_viewport.X + m_viewport.Width, s.width);
        LONG vy1 = (LONG)std::min<UINT>(m_viewport.Y + m_viewport.Height, s.height);
        std::vector<D3DRECT> rects = command.rects;
        if (rects.empty())
            rects.push_back(D3DRECT{vx0, vy0, vx1, vy1});
        for (const D3DRECT& r : rects) {
            LONG x0 = std::max(r.x1, vx0), y0 = std::max(r.y1, vy0);
            LONG x1 = std::min(r.x2, vx1), y1 = std::min(r.y2, vy1);
            if (x0 >= x1 || y0 >= y1)
                continue;
            if (x0 == 0 && y0 == 0 && (UINT)x1 == s.width && (UINT)y1 == s.height) {
                s.back.Paint(command.color);
                continue;
            }
            DWORD* back = s.back.Pixels();
            for (LONG y = y0; y < y1; ++y)
                std::fill(back + (size_t)y * s.width + x0, back + (size_t)y * s.width + x1, command.color);
        }
    }

    D3DVIEWPORT8 m_viewport = {};
};

}  // namespace

std::unique_ptr<Backend> CreateRecordBackend() {
    return std::make_unique<RecordBackend>();
}

std::vector<Command> RecordedCommands() {
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    std::vector<Command> out;
    out.reserve(s.count);
    s.ForEach([&out](const Command& c) { out.push_back(c); });
    return out;
}

std::vector<Command> RecordedCommands(CommandType type) {
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    std::vector<Command> out;
    s.ForEach([&out, type](const Command& c) {
        if (c.type == type)
            out.push_back(c);
    });
    return out;
}

void ClearRecording() {
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    s.Clear();
}

bool RecordedRenderTarget(std::vector<DWORD>* pixels, UINT* width, UINT* height) {
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.haveTarget)
        return false;
    if (pixels) {
        if (s.back.solid)
            pixels->assign(s.back.size, s.back.color);
        else
            *pixels = s.back.pixels;
    }
    if (width)
        *width = s.width;
    if (height)
        *height = s.height;
    return true;
}

}  // namespace d3d8
