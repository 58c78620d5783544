// The DirectShow interfaces the background music is played through: a filter graph made with
// CoCreateInstance that renders one MP3 file, with its control, event, seeking and audio
// interfaces, and the wide-character path RenderFile takes.
//
// The graph decodes the file (libmpg123) into the same audio output as the sound effects. At the
// end of the file the graph stays running, queues EC_COMPLETE and posts the notify message given
// to SetNotifyWindow to that window; seeking to the start then plays the file again. The
// interfaces are ordinary classes reached through pointers (p->Method(...)); all of them belong
// to the one graph object, which lives until the last of their references is released. The
// identifier and constant values are our own.
#pragma once
#include "platform/dsound/Guid.h"
#include "platform/win32/Types.h"

// Wide characters: the path as RenderFile takes it.
typedef wchar_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;

#define CP_ACP 0
// Code-page text (our one double-byte code page; the code page argument is not looked at) to
// wide characters. A length of -1 converts up to and with the terminating NUL. A zero wide
// length asks for the count only. The result is the wide characters written (with the NUL when
// it was converted), 0 when they do not fit.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR wide, int wideLength);

// COM object creation: only the filter graph is offered, in process.
#define CLSCTX_INPROC_SERVER 0x1
HRESULT CoCreateInstance(REFCLSID classId, LPUNKNOWN outer, DWORD context, REFIID interfaceId, LPVOID* object);

extern const CLSID CLSID_FilterGraph;
extern const IID IID_IGraphBuilder;
extern const IID IID_IMediaControl;
extern const IID IID_IMediaEventEx;
extern const IID IID_IMediaSeeking;
extern const IID IID_IBasicAudio;

#ifndef E_ABORT
#define E_ABORT ((HRESULT)0x80004004L)
#endif
#define BM_VFWERR(code) ((HRESULT)(0x80D40000u | (code)))
#define VFW_E_NOT_FOUND BM_VFWERR(1)           // RenderFile: no such file
#define VFW_E_UNSUPPORTED_STREAM BM_VFWERR(2)  // RenderFile: not an MP3 file
#define VFW_E_NO_AUDIO_HARDWARE BM_VFWERR(3)   // RenderFile: the audio output cannot be opened
#define VFW_E_WRONG_STATE BM_VFWERR(4)

// Window handles as the graph takes them.
typedef LONG_PTR OAHWND;
// Media time, in units of 100 nanoseconds.
typedef LONGLONG REFERENCE_TIME;

// Graph events. EC_COMPLETE: the file has been played to its end (parameter 1 is S_OK).
#define EC_COMPLETE 0x0101
#define EC_USERABORT 0x0102
#define EC_ERRORABORT 0x0103

// Seeking flags.
#define AM_SEEKING_NoPositioning 0x0
#define AM_SEEKING_AbsolutePositioning 0x1
#define AM_SEEKING_RelativePositioning 0x2
#define AM_SEEKING_PositioningBitsMask 0x3

#ifndef INFINITE
#define INFINITE 0xFFFFFFFFu
#endif

// Every interface of the graph answers QueryInterface for all five interface ids.
class IGraphBuilder {
public:
    HRESULT QueryInterface(REFIID interfaceId, LPVOID* object);
    ULONG AddRef();
    ULONG Release();
    // Opens an MP3 file by the game's path (the play list must be null). Fails with VFW_E_NOT_FOUND,
    // VFW_E_UNSUPPORTED_STREAM or VFW_E_NO_AUDIO_HARDWARE; the graph is then left empty: it runs
    // without sound and never completes. A second file replaces the first.
    HRESULT RenderFile(LPCWSTR file, LPCWSTR playList);

protected:
    IGraphBuilder() = default;
    ~IGraphBuilder() = default;
    IGraphBuilder(const IGraphBuilder&) = delete;
    IGraphBuilder& operator=(const IGraphBuilder&) = delete;
};

class IMediaControl {
public:
    HRESULT QueryInterface(REFIID interfaceId, LPVOID* object);
    ULONG AddRef();
    ULONG Release();
    // Plays from the current position.
    HRESULT Run();
    HRESULT Pause();
    // Stops playing and keeps the position.
    HRESULT Stop();

protected:
    IMediaControl() = default;
    ~IMediaControl() = default;
    IMediaControl(const IMediaControl&) = delete;
    IMediaControl& operator=(const IMediaControl&) = delete;
};

class IMediaEventEx {
public:
    HRESULT QueryInterface(REFIID interfaceId, LPVOID* object);
    ULONG AddRef();
    ULONG Release();
    // The next queued event; waits at most timeout milliseconds (INFINITE: until one comes) and
    // then fails with E_ABORT.
    HRESULT GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2, LONG timeout);
    HRESULT FreeEventParams(LONG eventCode, LONG_PTR param1, LONG_PTR param2);
    // Each queued event posts message (wParam 0, lParam the instance data) to the window; a null
    // window posts nothing.
    HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instanceData);

protected:
    IMediaEventEx() = default;
    ~IMediaEventEx() = default;
    IMediaEventEx(const IMediaEventEx&) = delete;
    IMediaEventEx& operator=(const IMediaEventEx&) = delete;
};

class IMediaSeeking {
public:
    HRESULT QueryInterface(REFIID interfaceId, LPVOID* object);
    ULONG AddRef();
    ULONG Release();
    // Moves the current position (absolute or relative, in 100 ns units, kept between the start
    // and the end of the file); a running graph plays on from there. The stop position is not
    // offered: its flags must be AM_SEEKING_NoPositioning.
    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags);
    HRESULT GetCurrentPosition(LONGLONG* current);

protected:
    IMediaSeeking() = default;
    ~IMediaSeeking() = default;
    IMediaSeeking(const IMediaSeeking&) = delete;
    IMediaSeeking& operator=(const IMediaSeeking&) = delete;
};

class IBasicAudio {
public:
    HRESULT QueryInterface(REFIID interfaceId, LPVOID* object);
    ULONG AddRef();
    ULONG Release();
    // Hundredths of a decibel, 0 (full) to -10000 (silent), as the sound buffers take it; any other
    // value fails with E_INVALIDARG.
    HRESULT put_Volume(LONG volume);
    HRESULT get_Volume(LONG* volume);

protected:
    IBasicAudio() = default;
    ~IBasicAudio() = default;
    IBasicAudio(const IBasicAudio&) = delete;
    IBasicAudio& operator=(const IBasicAudio&) = delete;
};
