// The OpenGL back end of the device: a render thread that alone owns the GL context and runs
// the front end's commands in order from a queue bounded in commands and in the bytes of their
// copies; reads wait for it. The room the queue keeps is given back when frames need far less.
#include "platform/d3d8/GlBackend.h"

#include "platform/d3d8/GlRenderer.h"
#include "platform/win32/WindowInternal.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <vector>
#include <mutex>
#include <thread>

#include <time.h>

namespace d3d8 {

namespace {

// Commands waiting at most; beyond, the caller waits for the render thread to catch up.
const size_t kMaxQueued = 16384;
// Presents waiting at most: the game runs at most this many frames ahead of the screen.
const int kMaxFramesInFlight = 2;
// A render thread waiting for work is woken once this many commands wait, or by a present, a
// read or the end, not by each command: a thread that gathers draws runs a command far faster
// than the game makes one, so it would otherwise sleep and be woken again for nearly every
// command, both threads paying a system call each time. What waits is not seen before a
// present or a read.
const size_t kWakeAt = 256;
// A queued command keeps at most this much room for its vertex and index copies once it ran:
// the quads of sprites, particles and text, most of a frame's draws, fit.
const size_t kKeptCopyBytes = 2048;
// The copy room the commands of one of the queue's two lists keep at most: a play frame's
// draws keep theirs (a frame's copies are well under a megabyte), and both lists together
// keep a few megabytes however many commands a burst once queued.
const size_t kKeptCopyBytesPerList = 2u << 20;
// The copies in flight (the vertices, indices and texture pixels of commands queued and not yet
// run) at most: beyond, the game waits for the render thread. A play frame's are well under a
// megabyte; a map change or a crowd arriving queues sprite sets' textures of up to a megabyte a
// level, and 16 MB lets a burst of those through while the render thread uploads them, without
// the queue holding more pixels than the textures' own copies and the driver's already do.
const size_t kMaxBytesInFlight = 16u << 20;
// The render thread tells a waiting game of the copies it has run after this many bytes, not
// after each command.
const size_t kBytesRunStep = kMaxBytesInFlight / 8;
// The queue's places (commands kept to be filled again) are given back when the frames of a
// whole window of kGiveBackFrames presents and of the window since filled far fewer: a list
// keeps kPlacesPerFrame times the most one frame filled, and at least kMinKeptPlaces. 300
// presents are several seconds of play, long past a map change's burst; a list may hold two
// frames in flight and more that the game made while the render thread ran the other list.
const int kGiveBackFrames = 300;
const size_t kPlacesPerFrame = 4;
const size_t kMinKeptPlaces = 1024;

std::mutex g_nameLock;
std::string g_lastRendererName;
class GlBackend;
GlBackend* g_newest = nullptr;  // the newest open GL device, under g_nameLock

struct ReadJob {
    bool front = false;
    RECT rect = {};
    std::vector<DWORD>* pixels = nullptr;
    bool result = false;
    bool done = false;
    GlFigures* figures = nullptr;  // a read of the render thread's figures instead
};

struct Item {
    enum Kind { Run, Read, Stop } kind = Run;
    Command command;
    ReadJob* read = nullptr;
    size_t bytes = 0;  // of the command's copies, counted in flight until it ran
};

class GlBackend : public Backend {
public:
    ~GlBackend() override { Close(); }

    // The figures are read with the render thread at rest, before and after: what was queued
    // before has run and nothing is left for it, so that what follows the read starts from a
    // known point (the list it fills and the render thread asleep).
    bool ReadFigures(GlFigures* figures) {
        ReadJob job;
        job.figures = figures;
        std::unique_lock<std::mutex> lock(m_lock);
        if (!m_thread.joinable())
            return false;
        AtRest(lock);
        Push(Item::Read, &job);
        Wake();
        m_changed.wait(lock, [&job] { return job.done; });
        AtRest(lock);
        return job.result;
    }

    bool Open(const BackendSetup& setup) override {
        SDL_Window* window = setup.window ? GetSdlWindow(setup.window) : nullptr;
        if (!window || setup.width == 0 || setup.height == 0) {
            std::fprintf(stderr, "GL device: no window to draw in\n");
            return false;
        }
        std::thread thread([this, setup, window] { Run(setup, window); });
        int state;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_changed.wait(lock, [this] { return m_openState != 0; });
            state = m_openState;
        }
        if (state < 0) {
            thread.join();
            return false;
        }
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_thread = std::move(thread);
        }
        std::lock_guard<std::mutex> guard(g_nameLock);
        g_newest = this;
        return true;
    }

    void Execute(Command&& command) override {
        const bool present = command.type == CommandType::Present;
        std::unique_lock<std::mutex> lock(m_lock);
        Item* item = Next(lock);
        if (!item)
            return;
        item->command = std::move(command);
        const Command& c = item->command;
        Count(item, c.vertices.size() + c.indices.size() * sizeof(UINT) + c.rects.size() * sizeof(D3DRECT) +
                        (c.pixels ? c.pixels->size() : 0));
        if (present) {
            ++m_presentsQueued;
            EndFrame();
        }
        Queued(present);
        if (present)
            m_changed.wait(lock, [this] { return m_presentsQueued <= kMaxFramesInFlight; });
    }

    // The commands of a frame are written into the queue's own: its commands keep the room of
    // their vertex and index copies from one round to the next.
    void SetState(CommandType type, DWORD stage, DWORD state, DWORD value) override {
        std::unique_lock<std::mutex> lock(m_lock);
        Item* item = Next(lock);
        if (!item)
            return;
        FillStateCommand(&item->command, type, stage, state, value);
        Queued(false);
    }

    void SetTransform(DWORD state, const D3DMATRIX& matrix) override {
        std::unique_lock<std::mutex> lock(m_lock);
        Item* item = Next(lock);
        if (!item)
            return;
        Command* c = &item->command;
        c->type = CommandType::Transform;
        c->state = state;
        c->matrix = matrix;
        Queued(false);
    }

    void Draw(const DrawCall& draw) override {
        std::unique_lock<std::mutex> lock(m_lock);
        Item* item = Next(lock);
        if (!item)
            return;
        draw.Fill(&item->command);
        Count(item, item->command.vertices.size() + item->command.indices.size() * sizeof(UINT));
        Queued(false);
    }

    bool ReadRenderTarget(const RECT& rect, std::vector<DWORD>* pixels) override { return ReadBack(false, rect, pixels); }

    bool ReadFrontBuffer(const RECT& rect, std::vector<DWORD>* pixels) override { return ReadBack(true, rect, pixels); }

    void Close() override {
        {
            std::lock_guard<std::mutex> guard(g_nameLock);
            if (g_newest == this)
                g_newest = nullptr;
        }
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (!m_thread.joinable())
                return;
            // Stopping is never held back by the copies in flight.
            Push(Item::Stop, nullptr);
            Wake();
        }
        m_thread.join();
    }

private:
    // Under m_lock: the next place of the queue to fill, once there is room for a command and
    // its copies; null when the render thread is gone. A command larger than the bound still
    // goes once what is in flight is below it.
    Item* Next(std::unique_lock<std::mutex>& lock) {
        if (!m_thread.joinable())
            return nullptr;
        if (m_queued >= kMaxQueued || m_bytesInFlight >= kMaxBytesInFlight) {
            if (m_bytesInFlight >= kMaxBytesInFlight)
                ++m_bytesWaits;
            m_gameWaiting = true;
            Wake();
            m_changed.wait(lock, [this] { return m_queued < kMaxQueued && m_bytesInFlight < kMaxBytesInFlight; });
            m_gameWaiting = false;
        }
        ++m_frameCommands;
        if (m_queued == m_queue.size())
            m_queue.emplace_back();
        Item& item = m_queue[m_queued++];
        item.kind = Item::Run;
        item.read = nullptr;
        item.bytes = 0;
        return &item;
    }

    // Under m_lock: the copies of a command just filled are in flight.
    void Count(Item* item, size_t bytes) {
        item->bytes = bytes;
        m_bytesInFlight += bytes;
        m_peakBytesInFlight = std::max(m_peakBytesInFlight, m_bytesInFlight);
    }

    // Under m_lock: waits until the render thread has taken and run everything queued and
    // waits for more (woken for what it has not seen).
    void AtRest(std::unique_lock<std::mutex>& lock) {
        if (m_queued > 0)
            Wake();
        ++m_restWaiters;
        m_changed.wait(lock, [this] { return m_renderWaiting && m_queued == 0; });
        --m_restWaiters;
    }

    // Under m_lock, at a present: the places the frame filled are noted, and the places a list
    // keeps follow what the frames of a while have filled. Each list is given back to that by
    // the render thread once it has run it, whichever list a present or a swap finds where.
    void EndFrame() {
        m_framePeak = std::max(m_framePeak, m_frameCommands);
        m_frameCommands = 0;
        if (++m_framesInWindow >= kGiveBackFrames) {
            m_lastWindowPeak = m_framePeak;
            m_framePeak = 0;
            m_framesInWindow = 0;
            m_windowSeen = true;
        }
        if (m_windowSeen)
            m_keptPlaces = std::max(kMinKeptPlaces, kPlacesPerFrame * std::max(m_framePeak, m_lastWindowPeak));
    }

    // Under m_lock, after a command was filled.
    void Queued(bool present) {
        if (present || m_queued >= kWakeAt)
            Wake();
    }

    // Under m_lock: a non-command item at the end of the queue.
    void Push(Item::Kind kind, ReadJob* read) {
        if (m_queued == m_queue.size())
            m_queue.emplace_back();
        Item& item = m_queue[m_queued++];
        item.kind = kind;
        item.read = read;
        item.bytes = 0;
    }

    // Under m_lock: a render thread waiting for work is woken (one that is not finds the queue
    // when it comes back for more).
    void Wake() {
        if (!m_renderWaiting)
            return;
        m_renderWaiting = false;
        m_work.notify_one();
    }

    bool ReadBack(bool front, const RECT& rect, std::vector<DWORD>* pixels) {
        if (!pixels)
            return false;
        ReadJob job;
        job.front = front;
        job.rect = rect;
        job.pixels = pixels;
        return Wait(&job);
    }

    // Queues a read and waits for the render thread to answer it.
    bool Wait(ReadJob* read) {
        ReadJob& job = *read;
        std::unique_lock<std::mutex> lock(m_lock);
        if (!m_thread.joinable())
            return false;
        Push(Item::Read, &job);
        Wake();
        m_changed.wait(lock, [&job] { return job.done; });
        return job.result;
    }

    void Run(BackendSetup setup, SDL_Window* window) {
        GlRenderer renderer;
        std::string error;
        bool ok = renderer.Open(setup, window, &error);
        if (!ok) {
            std::fprintf(stderr, "GL device: %s\n", error.c_str());
        } else {
            std::lock_guard<std::mutex> guard(g_nameLock);
            g_lastRendererName = renderer.RendererName();
        }
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_openState = ok ? 1 : -1;
            m_changed.notify_all();
        }
        if (!ok)
            return;
        // Everything queued is taken at once and run outside the lock; the items are handed
        // back with the next swap, to be filled again.
        std::vector<Item>& work = m_runList;
        size_t run = 0;  // bytes of copies run and let go, not yet taken off those in flight
        for (bool stop = false; !stop;) {
            size_t count, keep;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                Ran(&run);
                if (m_queued == 0) {
                    m_renderWaiting = true;
                    if (m_restWaiters > 0)
                        m_changed.notify_all();
                    m_work.wait(lock, [this] { return !m_renderWaiting; });
                    ++m_wakes;
                }
                work.swap(m_queue);
                keep = m_keptPlaces;
                count = m_queued;
                m_queued = 0;
                if (count >= kMaxQueued)
                    m_changed.notify_all();  // room in the queue for a caller that waits for it
            }
            size_t kept = 0;  // copy room the list's commands keep
            for (size_t i = 0; i < count; ++i) {
                Item& item = work[i];
                if (item.kind == Item::Stop) {
                    stop = true;
                    break;
                }
                RunItem(renderer, item);
                Release(item.command, &kept);
                run += item.bytes;
                item.bytes = 0;
                if (run >= kBytesRunStep) {
                    std::lock_guard<std::mutex> lock(m_lock);
                    Ran(&run);
                }
            }
            // The list just run keeps the places the frames of a while need (as they were when
            // it was taken), given back outside the lock.
            if (work.size() > keep) {
                work.resize(keep);
                work.shrink_to_fit();
            }
        }
        renderer.Close();
    }

    // Under m_lock: copies the render thread has run are no longer in flight; a game waiting
    // for room hears of it.
    void Ran(size_t* run) {
        if (*run == 0)
            return;
        m_bytesInFlight -= std::min(*run, m_bytesInFlight);
        *run = 0;
        if (m_gameWaiting)
            m_changed.notify_all();
    }

    // What a command that ran holds beyond the room its next draw may want is let go: a
    // texture's pixels, a rectangle list, copies far larger than a frame's draws, and room
    // beyond what the list's commands keep in all.
    static void Release(Command& c, size_t* kept) {
        c.pixels.reset();
        if (!c.rects.empty())
            std::vector<D3DRECT>().swap(c.rects);
        const size_t vertices = c.vertices.capacity(), indices = c.indices.capacity() * sizeof(UINT);
        if (vertices > kKeptCopyBytes || *kept + vertices > kKeptCopyBytesPerList)
            std::vector<BYTE>().swap(c.vertices);
        else
            *kept += vertices;
        if (indices > kKeptCopyBytes || *kept + indices > kKeptCopyBytesPerList)
            std::vector<UINT>().swap(c.indices);
        else
            *kept += indices;
    }

    void RunItem(GlRenderer& renderer, Item& item) {
        if (item.kind == Item::Read) {
            bool ok = true;
            if (item.read->figures) {
                timespec cpu;
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
                item.read->figures->draws = t_glTally.draws;
                item.read->figures->stateChanges = t_glTally.stateChanges;
                item.read->figures->bufferStorages = t_glTally.bufferStorages;
                item.read->figures->bufferRewinds = t_glTally.bufferRewinds;
                item.read->figures->wakes = m_wakes;
                renderer.ReadRoom(&item.read->figures->vertexBufferBytes, &item.read->figures->indexBufferBytes,
                                  &item.read->figures->batchBytes);
                size_t places = m_runList.capacity(), copyBytes = 0;
                for (const Item& kept : m_runList)
                    copyBytes += kept.command.vertices.capacity() + kept.command.indices.capacity() * sizeof(UINT);
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    places += m_queue.capacity();
                    for (const Item& kept : m_queue)
                        copyBytes += kept.command.vertices.capacity() + kept.command.indices.capacity() * sizeof(UINT);
                    item.read->figures->peakBytesInFlight = m_peakBytesInFlight;
                    item.read->figures->bytesWaits = m_bytesWaits;
                }
                item.read->figures->queuePlaces = places;
                item.read->figures->queueCopyBytes = copyBytes;
                item.read->figures->cpuMs = (double)cpu.tv_sec * 1e3 + (double)cpu.tv_nsec / 1e6;
            } else {
                ok = renderer.Read(item.read->front, item.read->rect, item.read->pixels);
            }
            std::lock_guard<std::mutex> lock(m_lock);
            item.read->result = ok;
            item.read->done = true;
            m_changed.notify_all();
            return;
        }
        renderer.Execute(item.command);
        if (item.command.type == CommandType::Present) {
            std::lock_guard<std::mutex> lock(m_lock);
            --m_presentsQueued;
            m_changed.notify_all();
        }
    }

    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_work;     // the render thread waits for items
    std::condition_variable m_changed;  // callers wait for room, presents and reads
    // A vector each, swapped: both keep their room, and their commands' room, from frame to
    // frame. m_queue[0 .. m_queued) wait; the items past them are kept to be filled again.
    std::vector<Item> m_queue;
    size_t m_queued = 0;
    std::vector<Item> m_runList;  // the other list, the render thread's own
    // Bytes of the copies queued and not yet run (the game waits at kMaxBytesInFlight), the most
    // there have been, and the times a command had to wait for room.
    size_t m_bytesInFlight = 0;
    size_t m_peakBytesInFlight = 0;
    uint64_t m_bytesWaits = 0;
    bool m_gameWaiting = false;  // a caller waits in Next
    // Places filled since the last present, the most a frame filled in this window of presents
    // and in the last, presents in this window, and whether a whole window has been seen.
    size_t m_frameCommands = 0;
    size_t m_framePeak = 0;
    size_t m_lastWindowPeak = 0;
    int m_framesInWindow = 0;
    bool m_windowSeen = false;
    // The places each list keeps once it ran: every one it has until a whole window was seen.
    size_t m_keptPlaces = SIZE_MAX;
    int m_presentsQueued = 0;
    // The render thread waits for m_work with nothing queued; whoever wakes it clears this.
    bool m_renderWaiting = false;
    int m_restWaiters = 0;  // callers in AtRest, told when the render thread goes to wait
    uint64_t m_wakes = 0;  // times the render thread woke from that wait; its own
    int m_openState = 0;  // 1 the context is up, -1 it could not be made
};

}  // namespace

std::unique_ptr<Backend> CreateGlBackend() {
    return std::make_unique<GlBackend>();
}

bool ReadGlFigures(GlFigures* figures) {
    // The caller keeps the device open while its figures are read.
    GlBackend* newest;
    {
        std::lock_guard<std::mutex> guard(g_nameLock);
        newest = g_newest;
    }
    return figures && newest && newest->ReadFigures(figures);
}

std::string LastGlRendererName() {
    std::lock_guard<std::mutex> guard(g_nameLock);
    return g_lastRendererName;
}

}  // namespace d3d8
