// The music graph: one object behind the graph builder, control, event, seeking and audio
// interfaces, playing an MP3 file decoded by libmpg123 as the mixer's stream; also the filter
// graph's creation and the wide-character paths it takes.
#include <mpg123.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dsound/DShow.h"
#include "platform/dsound/MixerInternal.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Files.h"

// Our own identifiers.
const CLSID CLSID_FilterGraph = {0x6d2a0c10, 0x4b1e, 0x4f52, {0x9a, 0x21, 0x0b, 0x6d, 0x5e, 0x31, 0x70, 0x01}};
const IID IID_IGraphBuilder = {0x6d2a0c11, 0x4b1e, 0x4f52, {0x9a, 0x21, 0x0b, 0x6d, 0x5e, 0x31, 0x70, 0x02}};
const IID IID_IMediaControl = {0x6d2a0c12, 0x4b1e, 0x4f52, {0x9a, 0x21, 0x0b, 0x6d, 0x5e, 0x31, 0x70, 0x03}};
const IID IID_IMediaEventEx = {0x6d2a0c13, 0x4b1e, 0x4f52, {0x9a, 0x21, 0x0b, 0x6d, 0x5e, 0x31, 0x70, 0x04}};
const IID IID_IMediaSeeking = {0x6d2a0c14, 0x4b1e, 0x4f52, {0x9a, 0x21, 0x0b, 0x6d, 0x5e, 0x31, 0x70, 0x05}};
const IID IID_IBasicAudio = {0x6d2a0c15, 0x4b1e, 0x4f52, {0x9a, 0x21, 0x0b, 0x6d, 0x5e, 0x31, 0x70, 0x06}};

namespace {

using dsound::Mixer;
using dsound::StreamSource;
using dsound::StreamVoice;

// Example: 2 s is 20,000,000 units, which is frame 88,200 at 44,100 Hz.
constexpr LONGLONG kUnitsPerSecond = 10000000;  // media time: 100 ns units

// ---------------------------------------------------------------------------------------------
// Wide characters: UTF-32 on this system, reached through UTF-8 from the code page.

void AppendUtf8(std::string& out, uint32_t c) {
    // Encodes one code point as 1 to 4 UTF-8 bytes. Example: 0xE9 is below 0x800, so it becomes
    // 0xC0|(0xE9>>6) = 0xC3 followed by 0x80|(0xE9&0x3F) = 0xA9.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += '?';
    }
}

// UTF-8 to code points; a malformed sequence becomes '?'.
std::vector<uint32_t> DecodeUtf8(const std::string& text) {
    // The lead byte gives the count of continuation bytes: 0 below 0x80, then 1, 2 or 3 for the
    // 110, 1110 and 11110 prefixes. Any other lead, such as a stray continuation byte, gets -1.
    std::vector<uint32_t> out;
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        const int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        // The mask 0x3F >> extra keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3
        // continuation bytes. Example: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        uint32_t c = extra <= 0 ? b : (b & (0x3Fu >> extra));
        // This requires the last continuation byte, at index i + extra, to exist before n. A lead
        // of -1 fails at once.
        bool good = extra >= 0 && i + static_cast<size_t>(extra) < n;
        for (int k = 1; good && k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                good = false;
            else
                c = (c << 6) | (next & 0x3F);
        }
        // Only one byte is skipped, so the bytes after a bad lead are decoded on their own.
        if (!good) {
            out.push_back('?');
            ++i;
            continue;
        }
        out.push_back(c);
        i += 1 + extra;
    }
    return out;
}

// Each WCHAR is taken as one code point and encoded to UTF-8, then converted to the code page. The
// input must end in a nul.
std::string WideToCodePage(LPCWSTR wide) {
    std::string utf8;
    for (const WCHAR* p = wide; *p; ++p) AppendUtf8(utf8, static_cast<uint32_t>(*p));
    return Utf8ToCodePage(utf8.data(), utf8.size());
}

// ---------------------------------------------------------------------------------------------
// The MP3 decoder: the whole file in memory, read by libmpg123 through our reader.

std::once_flag g_mpg123Once;
// How far past damage the decoder looks for the next frame (libmpg123's own default).
constexpr long kResyncBytes = 1024;

// Reads the whole MP3 into m_file, and libmpg123 pulls from that copy through ReadFile and
// SeekFile. Open must succeed before Read, Seek or Length mean anything. Read gives interleaved
// float frames at Rate() and Channels().
class Mp3Source : public StreamSource {
public:
    // A failed Open may leave no handle, so the handle is closed and deleted only if mpg123_new
    // made one.
    ~Mp3Source() override {
        if (m_handle) {
            mpg123_close(m_handle);
            mpg123_delete(m_handle);
        }
    }

    HRESULT Open(const std::string& path) {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) return VFW_E_NOT_FOUND;
        // The file is read in 64 KB chunks until fread returns 0, at end of file or on a read
        // error.
        char block[65536];
        size_t got;
        while ((got = std::fread(block, 1, sizeof(block), file)) > 0) m_file.insert(m_file.end(), block, block + got);
        std::fclose(file);

        // libmpg123 is set up once per process, by whichever source opens first; call_once makes
        // concurrent opens wait for it.
        std::call_once(g_mpg123Once, [] { mpg123_init(); });
        int error = MPG123_OK;
        m_handle = mpg123_new(nullptr, &error);
        if (!m_handle) return E_OUTOFMEMORY;
        // What opening a file may cost is bounded by its own bytes, not by what they claim: the
        // tags at the start are stepped over unread (a tag's header gives its length, up to
        // 256 MB, and reading it would take a block of that length), and a search for the next
        // frame after damage stops after kResyncBytes.
        mpg123_param(m_handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_SKIP_ID3V2, 0);
        mpg123_param(m_handle, MPG123_RESYNC_LIMIT, kResyncBytes, 0);
        // Signed 16-bit output at the file's own rate and channels; the mixer resamples.
        mpg123_format_none(m_handle);
        const long* rates = nullptr;
        size_t rateCount = 0;
        mpg123_rates(&rates, &rateCount);
        for (size_t i = 0; i < rateCount; ++i)
            mpg123_format(m_handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        // The handle passed to open_handle is this object, which ReadFile and SeekFile cast back
        // to reach m_file.
        if (mpg123_replace_reader_handle(m_handle, ReadFile, SeekFile, nullptr) != MPG123_OK) return E_FAIL;
        if (mpg123_open_handle(m_handle, this) != MPG123_OK) return VFW_E_UNSUPPORTED_STREAM;
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat(m_handle, &rate, &channels, &encoding) != MPG123_OK) return VFW_E_UNSUPPORTED_STREAM;
        // The rate ceiling matches the one for sound buffers.
        if (rate <= 0 || rate > DSBFREQUENCY_MAX || (channels != 1 && channels != 2) ||
            encoding != MPG123_ENC_SIGNED_16)
            return VFW_E_UNSUPPORTED_STREAM;
        // The format stays as it starts, whatever later frames say.
        mpg123_format_none(m_handle);
        mpg123_format(m_handle, rate, channels, encoding);
        m_rate = static_cast<int>(rate);
        m_channels = channels;
        // The scan walks the whole stream to get an exact length. If it fails, m_length stays -1,
        // which means unknown.
        if (mpg123_scan(m_handle) == MPG123_OK) {
            off_t length = mpg123_length(m_handle);
            if (length >= 0) m_length = length;
        }
        // The scan moved the read position, so decoding is put back at frame 0.
        return mpg123_seek(m_handle, 0, SEEK_SET) >= 0 ? S_OK : VFW_E_UNSUPPORTED_STREAM;
    }

    int Rate() const override { return m_rate; }
    int Channels() const override { return m_channels; }

    // The caller's out must hold count * channels floats. Decoding loops because mpg123_read may
    // return less than asked. Fewer frames than count means the end or damage, after which every
    // call returns 0 until Seek. Samples are divided by 32768, so -32768 becomes -1.0.
    int Read(float* out, int count) override {
        if (count <= 0 || m_ended) return 0;
        m_pcm.resize(static_cast<size_t>(count) * m_channels);
        const size_t wanted = m_pcm.size() * sizeof(int16_t);
        size_t filled = 0;
        while (filled < wanted) {
            size_t done = 0;
            int status =
                mpg123_read(m_handle, reinterpret_cast<unsigned char*>(m_pcm.data()) + filled, wanted - filled, &done);
            filled += done;
            if (status == MPG123_NEW_FORMAT) continue;
            if (status != MPG123_OK) {
                m_ended = true;  // the end, or a damaged file: played up to there
                break;
            }
            // An OK read with no bytes has nothing more to give now, so the loop stops rather than
            // spin.
            if (done == 0) break;
        }
        // Trailing bytes of a partial frame are dropped. In stereo a frame is 4 bytes, so 1002
        // bytes give 250 frames.
        const size_t frames = filled / (sizeof(int16_t) * m_channels);
        // Walked by pointer: an index into both rows computed afresh for each sample costs more
        // than the conversion where every address is checked (the fuzzing builds).
        for (const int16_t *from = m_pcm.data(), *end = from + frames * m_channels; from != end; ++from, ++out)
            *out = *from * (1.0f / 32768.0f);
        return static_cast<int>(frames);
    }

    // The frame index is in samples per channel. Clearing m_ended lets a stream that reached its
    // end play again, for example when looping.
    bool Seek(int64_t frame) override {
        if (mpg123_seek(m_handle, static_cast<off_t>(frame), SEEK_SET) < 0) return false;
        m_ended = false;
        return true;
    }

    int64_t Length() override { return m_length; }

    // Reports the flags and resync limit actually set on the handle. The bounds stay
    // default-constructed if there is no handle or either query fails.
    dsound::Mp3DecoderBounds Bounds() const {
        dsound::Mp3DecoderBounds bounds;
        long flags = 0, resync = 0;
        double unused = 0;
        if (m_handle && mpg123_getparam(m_handle, MPG123_FLAGS, &flags, &unused) == MPG123_OK &&
            mpg123_getparam(m_handle, MPG123_RESYNC_LIMIT, &resync, &unused) == MPG123_OK) {
            bounds.skipsTags = (flags & MPG123_SKIP_ID3V2) != 0;
            bounds.resyncBytes = resync;
        }
        return bounds;
    }

private:
    // Reads are clamped to the bytes left, so a read at the end returns 0.
    static mpg123_ssize_t ReadFile(void* handle, void* buffer, size_t bytes) {
        Mp3Source* self = static_cast<Mp3Source*>(handle);
        size_t left = self->m_file.size() - self->m_offset;
        if (bytes > left) bytes = left;
        if (bytes > 0) std::memcpy(buffer, self->m_file.data() + self->m_offset, bytes);
        self->m_offset += bytes;
        return static_cast<mpg123_ssize_t>(bytes);
    }

    // SEEK_SET and SEEK_CUR choose their base, and any other whence counts from the end. Targets
    // outside 0..size return -1 with the position unchanged. Exactly size is allowed, after which
    // ReadFile returns 0.
    static off_t SeekFile(void* handle, off_t offset, int whence) {
        Mp3Source* self = static_cast<Mp3Source*>(handle);
        int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<int64_t>(self->m_offset)
                                            : static_cast<int64_t>(self->m_file.size());
        int64_t target = base + offset;
        if (target < 0 || target > static_cast<int64_t>(self->m_file.size())) return -1;
        self->m_offset = static_cast<size_t>(target);
        return static_cast<off_t>(target);
    }

    std::vector<unsigned char> m_file;
    // This is the read position in m_file, kept within 0..size by SeekFile and ReadFile.
    size_t m_offset = 0;
    mpg123_handle* m_handle = nullptr;
    int m_rate = 0;
    int m_channels = 0;
    // Holds the total frames from the scan, or -1 when unknown.
    int64_t m_length = -1;
    // Set by Read when decoding stops, and cleared only by Seek.
    bool m_ended = false;
    // Scratch space reused across Read calls, resized to count * channels samples each time.
    std::vector<int16_t> m_pcm;
};

// ---------------------------------------------------------------------------------------------
// The graph object.

class GraphObject : public IGraphBuilder,
                    public IMediaControl,
                    public IMediaEventEx,
                    public IMediaSeeking,
                    public IBasicAudio {
public:
    // The voice is in the mixer for the object's whole life, even before any file. The output is
    // taken only when RenderFile first opens a source.
    GraphObject() { Mixer::Get().AddStream(&voice); }
    // Removing the stream first stops the mixer using the voice before its members are destroyed.
    // hasOutput makes the output release happen only if RenderFile acquired it.
    ~GraphObject() {
        Mixer::Get().RemoveStream(&voice);
        if (hasOutput) Mixer::Get().ReleaseOutput();
    }

    // One count is shared by all five interfaces, and the object is deleted when it reaches zero.
    ULONG AddReference() { return ++refs; }
    ULONG ReleaseReference() {
        ULONG left = --refs;
        if (left == 0) delete this;
        return left;
    }

    // Each static_cast yields the pointer to the matching base subobject, which Graph() casts back
    // by type. Only these five ids are answered. A success adds one reference, and an unknown id
    // leaves null and adds none.
    HRESULT Query(REFIID id, LPVOID* object) {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (id == IID_IGraphBuilder)
            *object = static_cast<IGraphBuilder*>(this);
        else if (id == IID_IMediaControl)
            *object = static_cast<IMediaControl*>(this);
        else if (id == IID_IMediaEventEx)
            *object = static_cast<IMediaEventEx*>(this);
        else if (id == IID_IMediaSeeking)
            *object = static_cast<IMediaSeeking*>(this);
        else if (id == IID_IBasicAudio)
            *object = static_cast<IBasicAudio*>(this);
        else
            return E_NOINTERFACE;
        AddReference();
        return S_OK;
    }

    std::atomic<ULONG> refs{1};
    // This becomes true once RenderFile has acquired the mixer output, so the destructor releases
    // it only once.
    bool hasOutput = false;  // set and read on the callers' side only
    StreamVoice voice;       // guarded by the mixer's lock
};

// Each overload is valid only for an interface pointer that Query handed out from a GraphObject.
GraphObject* Graph(IGraphBuilder* p) { return static_cast<GraphObject*>(p); }
GraphObject* Graph(IMediaControl* p) { return static_cast<GraphObject*>(p); }
GraphObject* Graph(IMediaEventEx* p) { return static_cast<GraphObject*>(p); }
GraphObject* Graph(IMediaSeeking* p) { return static_cast<GraphObject*>(p); }
GraphObject* Graph(IBasicAudio* p) { return static_cast<GraphObject*>(p); }

// Drops the graph's source; the old one is handed back to be destroyed outside the lock.
std::unique_ptr<StreamSource> TakeSource(StreamVoice& v) { return std::move(v.source); }

}  // namespace

// ---------------------------------------------------------------------------------------------

std::unique_ptr<StreamSource> dsound::OpenMp3Source(const std::string& path, HRESULT* result) {
    // The result gets Open's code even on failure. The failed source is then destroyed here,
    // closing any handle it made.
    std::unique_ptr<Mp3Source> source(new Mp3Source());
    HRESULT hr = source->Open(path);
    if (result) *result = hr;
    if (FAILED(hr)) return nullptr;
    return source;
}

// Bounds are returned even if Open failed later on, because the limits are set right after
// mpg123_new.
dsound::Mp3DecoderBounds dsound::Mp3DecoderBoundsForTesting(const std::string& path, HRESULT* result) {
    Mp3Source source;
    const HRESULT hr = source.Open(path);
    if (result) *result = hr;
    return source.Bounds();
}

// Code-page bytes go to UTF-8 and then to one WCHAR per code point. A length of -1 means
// nul-terminated and counts the nul, so "ab" returns 3. A wideLength of 0 asks for the count only,
// and a buffer too small returns 0 with nothing written.
int MultiByteToWideChar(UINT, DWORD, LPCSTR text, int length, LPWSTR wide, int wideLength) {
    if (!text || length == 0 || length < -1 || wideLength < 0 || (wideLength > 0 && !wide)) return 0;
    const bool withNul = length == -1;
    const size_t bytes = withNul ? std::strlen(text) : static_cast<size_t>(length);
    std::vector<uint32_t> points = DecodeUtf8(CodePageToUtf8(text, bytes));
    if (withNul) points.push_back(0);
    if (wideLength == 0) return static_cast<int>(points.size());
    if (points.size() > static_cast<size_t>(wideLength)) return 0;
    for (size_t i = 0; i < points.size(); ++i) wide[i] = static_cast<WCHAR>(points[i]);
    return static_cast<int>(points.size());
}

// The graph starts at one reference, and Query adds one on success before the creation reference
// is dropped. On success the caller holds the only reference. If Query fails, the count reaches
// zero and the graph is deleted.
HRESULT CoCreateInstance(REFCLSID classId, LPUNKNOWN outer, DWORD, REFIID interfaceId, LPVOID* object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return E_INVALIDARG;
    if (classId != CLSID_FilterGraph) return E_NOINTERFACE;
    GraphObject* graph = new GraphObject();
    HRESULT hr = graph->Query(interfaceId, object);
    graph->ReleaseReference();
    return hr;
}

// IGraphBuilder

HRESULT IGraphBuilder::QueryInterface(REFIID id, LPVOID* object) { return Graph(this)->Query(id, object); }
ULONG IGraphBuilder::AddRef() { return Graph(this)->AddReference(); }
ULONG IGraphBuilder::Release() { return Graph(this)->ReleaseReference(); }

// The opener is copied under the lock but called outside it, so opening and scanning the file
// never blocks the mixer. A source from an opener is checked for channels and rate here too. The
// new source, or none on failure, replaces the old one either way.
HRESULT IGraphBuilder::RenderFile(LPCWSTR file, LPCWSTR playList) {
    if (!file) return E_POINTER;
    if (playList) return E_INVALIDARG;
    GraphObject* graph = Graph(this);
    Mixer& mixer = Mixer::Get();
    const std::string path = NativePath(WideToCodePage(file).c_str());

    dsound::StreamSourceOpener opener;
    {
        std::lock_guard<std::mutex> guard(mixer.lock);
        opener = mixer.opener;
    }
    HRESULT hr = E_FAIL;
    // A mixer opener, when set, is used in place of the MP3 decoder.
    std::unique_ptr<StreamSource> source = opener ? opener(path, &hr) : dsound::OpenMp3Source(path, &hr);
    if (source && (source->Channels() < 1 || source->Channels() > 2 || source->Rate() <= 0)) {
        source.reset();
        hr = VFW_E_UNSUPPORTED_STREAM;
    }
    // The output is acquired once per graph, on the first source that opens, and kept until the
    // graph is destroyed.
    if (source && !graph->hasOutput) {
        graph->hasOutput = mixer.AcquireOutput();
        if (!graph->hasOutput) {
            source.reset();
            hr = VFW_E_NO_AUDIO_HARDWARE;
        }
    }
    // A non-null source always reports S_OK. No source with a success code becomes E_FAIL, so a
    // success never comes without a source.
    if (source)
        hr = S_OK;
    else if (SUCCEEDED(hr))
        hr = E_FAIL;

    // old is declared outside the locked block, so the previous source is destroyed only after the
    // lock is released, at return.
    std::unique_ptr<StreamSource> old;
    {
        std::lock_guard<std::mutex> guard(mixer.lock);
        old = TakeSource(graph->voice);
        graph->voice.source = std::move(source);
        // The stream is rewound to frame 0 under the same lock as the swap, so the mixer never
        // sees the new source at the old position.
        Mixer::SeekStream(graph->voice, 0);
    }
    return hr;
}

// IMediaControl

HRESULT IMediaControl::QueryInterface(REFIID id, LPVOID* object) { return Graph(this)->Query(id, object); }
ULONG IMediaControl::AddRef() { return Graph(this)->AddReference(); }
ULONG IMediaControl::Release() { return Graph(this)->ReleaseReference(); }

// Only the running flag changes. Pause and Stop below clear it without rewinding, so Run continues
// from where the stream was.
HRESULT IMediaControl::Run() {
    Mixer& mixer = Mixer::Get();
    std::lock_guard<std::mutex> guard(mixer.lock);
    Graph(this)->voice.running = true;
    return S_OK;
}

HRESULT IMediaControl::Pause() {
    Mixer& mixer = Mixer::Get();
    std::lock_guard<std::mutex> guard(mixer.lock);
    Graph(this)->voice.running = false;
    return S_OK;
}

HRESULT IMediaControl::Stop() {
    Mixer& mixer = Mixer::Get();
    std::lock_guard<std::mutex> guard(mixer.lock);
    Graph(this)->voice.running = false;
    return S_OK;
}

// IMediaEventEx

HRESULT IMediaEventEx::QueryInterface(REFIID id, LPVOID* object) { return Graph(this)->Query(id, object); }
ULONG IMediaEventEx::AddRef() { return Graph(this)->AddReference(); }
ULONG IMediaEventEx::Release() { return Graph(this)->ReleaseReference(); }

// The wait releases the mixer lock while blocked on eventQueued. A timeout of 0 only polls,
// INFINITE (as a LONG, -1) waits without limit, positive values wait that many milliseconds, and
// other negatives do not wait. Events come out in the order they were queued.
HRESULT IMediaEventEx::GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2, LONG timeout) {
    if (!eventCode || !param1 || !param2) return E_POINTER;
    *eventCode = 0;
    *param1 = *param2 = 0;
    Mixer& mixer = Mixer::Get();
    StreamVoice& v = Graph(this)->voice;
    std::unique_lock<std::mutex> guard(mixer.lock);
    if (v.events.empty() && timeout != 0) {
        auto ready = [&v] { return !v.events.empty(); };
        if (static_cast<DWORD>(timeout) == INFINITE)
            mixer.eventQueued.wait(guard, ready);
        else if (timeout > 0)
            mixer.eventQueued.wait_for(guard, std::chrono::milliseconds(timeout), ready);
    }
    if (v.events.empty()) return E_ABORT;
    const dsound::GraphEvent event = v.events.front();
    v.events.pop_front();
    *eventCode = event.code;
    *param1 = event.param1;
    *param2 = event.param2;
    return S_OK;
}

// The parameters are plain integers with nothing allocated, so there is nothing to free.
HRESULT IMediaEventEx::FreeEventParams(LONG, LONG_PTR, LONG_PTR) { return S_OK; }

// The window, message and instance data are stored on the voice under the mixer lock, where the
// mixer can read them.
HRESULT IMediaEventEx::SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instanceData) {
    Mixer& mixer = Mixer::Get();
    std::lock_guard<std::mutex> guard(mixer.lock);
    StreamVoice& v = Graph(this)->voice;
    v.notifyWindow = reinterpret_cast<HWND>(window);
    v.notifyMessage = static_cast<UINT>(message);
    v.notifyInstance = instanceData;
    return S_OK;
}

// IMediaSeeking

HRESULT IMediaSeeking::QueryInterface(REFIID id, LPVOID* object) { return Graph(this)->Query(id, object); }
ULONG IMediaSeeking::AddRef() { return Graph(this)->AddReference(); }
ULONG IMediaSeeking::Release() { return Graph(this)->ReleaseReference(); }

// A stop position is not supported. Absolute or relative current positions are converted from 100
// ns units to frames, so 1.5 s at 44,100 Hz is 66,150. The clamp to 9.0e15 stays below 2^53, so
// the double holds a whole frame count exactly and the cast to int64_t fits.
HRESULT IMediaSeeking::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG*, DWORD stopFlags) {
    if ((stopFlags & AM_SEEKING_PositioningBitsMask) != AM_SEEKING_NoPositioning) return E_INVALIDARG;
    const DWORD how = currentFlags & AM_SEEKING_PositioningBitsMask;
    if (how == AM_SEEKING_NoPositioning) return S_OK;
    if (how != AM_SEEKING_AbsolutePositioning && how != AM_SEEKING_RelativePositioning) return E_INVALIDARG;
    if (!current) return E_POINTER;
    Mixer& mixer = Mixer::Get();
    std::lock_guard<std::mutex> guard(mixer.lock);
    StreamVoice& v = Graph(this)->voice;
    if (!v.source) return S_OK;  // an empty graph has nowhere to go
    const int rate = v.source->Rate();
    // In frames, in double so that no time from the caller can overflow; SeekStream keeps it
    // within the file.
    double target = static_cast<double>(*current) * rate / kUnitsPerSecond;
    if (how == AM_SEEKING_RelativePositioning) target += static_cast<double>(v.currentFrame);
    if (target < 0) target = 0;
    if (target > 9.0e15) target = 9.0e15;
    return Mixer::SeekStream(v, static_cast<int64_t>(target)) ? S_OK : E_FAIL;
}

// Frames convert back to 100 ns units: frame 66,150 at 44,100 Hz gives 15,000,000. An empty graph
// reports 0.
HRESULT IMediaSeeking::GetCurrentPosition(LONGLONG* current) {
    if (!current) return E_POINTER;
    Mixer& mixer = Mixer::Get();
    std::lock_guard<std::mutex> guard(mixer.lock);
    const StreamVoice& v = Graph(this)->voice;
    *current = v.source ? v.currentFrame * kUnitsPerSecond / v.source->Rate() : 0;
    return S_OK;
}

// IBasicAudio

HRESULT IBasicAudio::QueryInterface(REFIID id, LPVOID* object) { return Graph(this)->Query(id, object); }
ULONG IBasicAudio::AddRef() { return Graph(this)->AddReference(); }
ULONG IBasicAudio::Release() { return Graph(this)->ReleaseReference(); }

// This uses the same range as buffer volumes. Volume and gain change together under the lock, so
// the mixer never sees them disagree.
HRESULT IBasicAudio::put_Volume(LONG volume) {
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return E_INVALIDARG;
    Mixer& mixer = Mixer::Get();
    std::lock_guard<std::mutex> guard(mixer.lock);
    StreamVoice& v = Graph(this)->voice;
    v.volume = volume;
    v.gain = dsound::GainOfLevel(volume);
    return S_OK;
}

HRESULT IBasicAudio::get_Volume(LONG* volume) {
    if (!volume) return E_POINTER;
    Mixer& mixer = Mixer::Get();
    std::lock_guard<std::mutex> guard(mixer.lock);
    *volume = Graph(this)->voice.volume;
    return S_OK;
}
