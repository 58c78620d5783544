// The recording back end: keeps the command stream for inspection and a system-memory render
// target that Clear fills, so that start-up and screen captures run without a display.
#include "platform/d3d8/Recorder.h"

#include <algorithm>
#include <mutex>

namespace d3d8 {

namespace {

const size_t kMaxRecorded = 200000;

// The commands in slots that are kept and reused: the store grows to the most commands it has
// held at once and then only overwrites, the oldest first once it is full, so that recording a
// command makes no allocation of the store's own.
struct Store {
    std::mutex lock;
    std::vector<Command> slots;
    size_t oldest = 0;  // slot of the oldest command; not 0 only once the store is full
    size_t count = 0;

    void Push(Command&& command) {
        if (count < slots.size()) {
            slots[(oldest + count) % slots.size()] = std::move(command);
            ++count;
        } else if (slots.size() < kMaxRecorded) {
            slots.push_back(std::move(command));  // oldest is 0 while the store grows
            ++count;
        } else {
            slots[oldest] = std::move(command);
            oldest = (oldest + 1) % slots.size();
        }
    }
    template <typename F>
    void ForEach(F&& f) const {
        for (size_t i = 0; i < count; ++i)
            f(slots[(oldest + i) % slots.size()]);
    }
    void Clear() {
        oldest = 0;
        count = 0;
    }
    bool haveTarget = false;
    UINT width = 0;
    UINT height = 0;
    std::vector<DWORD> back;
    std::vector<DWORD> front;
};

Store& TheStore() {
    static Store* store = new Store;  // outlives every device, also at exit
    return *store;
}

bool ReadPicture(const std::vector<DWORD>& picture, UINT width, UINT height, const RECT& rect,
                 std::vector<DWORD>* pixels) {
    if (rect.left < 0 || rect.top < 0 || rect.right <= rect.left || rect.bottom <= rect.top ||
        (UINT)rect.right > width || (UINT)rect.bottom > height)
        return false;
    UINT w = (UINT)(rect.right - rect.left), h = (UINT)(rect.bottom - rect.top);
    pixels->resize((size_t)w * h);
    for (UINT y = 0; y < h; ++y)
        std::copy_n(picture.begin() + (size_t)(rect.top + y) * width + rect.left, w, pixels->begin() + (size_t)y * w);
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
        s.back.assign((size_t)setup.width * setup.height, 0);
        s.front = s.back;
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
            s.front = s.back;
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
            for (LONG y = y0; y < y1; ++y)
                for (LONG x = x0; x < x1; ++x)
                    s.back[(size_t)y * s.width + x] = command.color;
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
    if (pixels)
        *pixels = s.back;
    if (width)
        *width = s.width;
    if (height)
        *height = s.height;
    return true;
}

}  // namespace d3d8
