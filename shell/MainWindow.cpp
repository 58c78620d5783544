// The main window: its class, its full-screen or windowed form, the three fixed-pitch fonts, the
// window procedure with the frame tick, the quit on focus loss or close, and the last teardown.
#include "shell/MainWindow.h"

#include "common/Catalogue.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/sound/BgmPlayer.h"
#include "engine/sound/Sound.h"
#include "net/Net.h"
#include "net/Requests.h"
#include "platform/win32/Win32.h"
#include "shell/FrameTimer.h"
#include "shell/GameInit.h"
#include "shell/RunFrame.h"
#include "shell/WinMain.h"
#include "ui/CharacterSettings.h"
#include "ui/Input.h"
#include "ui/WindowManager.h"

// Property bits of the input method that decide who draws the composition.
#ifndef IME_PROP_AT_CARET
#define IME_PROP_AT_CARET 0x00010000u
#endif
#ifndef IME_PROP_SPECIAL_UI
#define IME_PROP_SPECIAL_UI 0x00020000u
#endif

BOOL g_bStartupDone;

// The outer size of the windowed form whose client area is exactly the screen size.
static void GetWindowedOuterSize(int* width, int* height) {
    *width = g_iScreenWidth + 2 * GetSystemMetrics(SM_CXSIZEFRAME);
    *height = g_iScreenHeight + 2 * GetSystemMetrics(SM_CYSIZEFRAME) + GetSystemMetrics(SM_CYCAPTION);
}

// The client area's top-left corner in screen coordinates, with the client width and height.
static void ReadClientRect(HWND hwnd) {
    RECT rc = {0, 0, 0, 0};
    GetClientRect(hwnd, &rc);
    POINT corner = {rc.left, rc.top};
    ClientToScreen(hwnd, &corner);
    g_rcClient.left = corner.x;
    g_rcClient.top = corner.y;
    g_rcClient.right = rc.right;
    g_rcClient.bottom = rc.bottom;
}

static void InitWindowFailed(int catalogueLine) {
    ShowCatalogueBox(catalogueLine, 0);
    WriteErrorLogLine(catalogueLine);
}

int InitWindow(HINSTANCE instance) {
    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = WndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = NULL;
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszMenuName = NULL;
    wc.lpszClassName = g_szClassName;
    if (!RegisterClassA(&wc)) {
        InitWindowFailed(4);
        return 0;
    }

    if (g_bFullScreen == 1) {
        g_hMainWnd = CreateWindowExA(WS_EX_APPWINDOW, g_szClassName, g_szCaption, WS_POPUP | WS_VISIBLE, 0, 0,
                                     g_iScreenWidth, g_iScreenHeight, NULL, NULL, instance, NULL);
    } else {
        int width = 0;
        int height = 0;
        GetWindowedOuterSize(&width, &height);
        // Not yet visible: the graphics start-up places and shows it.
        g_hMainWnd = CreateWindowExA(0, g_szClassName, g_szCaption,
                                     WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, CW_USEDEFAULT,
                                     CW_USEDEFAULT, width, height, NULL, NULL, instance, NULL);
    }
    if (g_hMainWnd == NULL) {
        InitWindowFailed(5);
        return 0;
    }

    ReadClientRect(g_hMainWnd);
    SetClassLongPtrA(g_hMainWnd, GCLP_HICON, (LONG_PTR)LoadIconA(instance, MAKEINTRESOURCEA(101)));

    g_hFont12 = CreateFontA(12, 6, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_DONTCARE, NULL);
    g_hFont10 = CreateFontA(10, 5, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DRAFT_QUALITY, FIXED_PITCH | FF_DONTCARE, NULL);
    g_hFont20 = CreateFontA(20, 10, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_DONTCARE, NULL);
    g_iFont12Width = 6;
    g_iFont12Height = 12;
    g_iFont20Width = 10;
    g_iFont20Height = 20;
    if (g_hFont12 == NULL || g_hFont10 == NULL || g_hFont20 == NULL) {
        InitWindowFailed(6);
        // The start-up has not finished, so this destruction tears nothing down; WinMain frees
        // the fonts that were made and the catalogue after its own log line.
        DestroyWindow(g_hMainWnd);
        g_hMainWnd = NULL;
        return 0;
    }

    SetWindowTextA(g_hMainWnd, g_szCaption);
    g_rcPresentDest.left = 0;
    g_rcPresentDest.top = 0;
    g_rcPresentDest.right = g_iScreenWidth;
    g_rcPresentDest.bottom = g_iScreenHeight;
    g_rcPresentSource.left = 0;
    g_rcPresentSource.top = 0;
    g_rcPresentSource.right = g_iDisplayWidth;
    g_rcPresentSource.bottom = g_iDisplayHeight;
    return 1;
}

void DeleteFonts() {
    if (g_hFont12 != NULL) DeleteObject((HGDIOBJ)g_hFont12);
    if (g_hFont10 != NULL) DeleteObject((HGDIOBJ)g_hFont10);
    if (g_hFont20 != NULL) DeleteObject((HGDIOBJ)g_hFont20);
    g_hFont12 = NULL;
    g_hFont10 = NULL;
    g_hFont20 = NULL;
}

int ShutdownApp() {
    DeleteFonts();
    if (g_bSoundDevice == 1) ReleaseAllSounds();
    WriteErrorLogLine(24);
    CoUninitialize();
    FreeCatalogues();
    if (g_hMainWnd != NULL) ShowWindow(g_hMainWnd, SW_HIDE);
    ShowCursor(TRUE);
    return 1;
}

void RequestQuit() {
    // The quit sequence has been asked for or has run already: asking again would only repeat it.
    if (g_iGamePhase == PHASE_QUIT) return;
    if (g_iGameState == STATE_PLAY) {
        if (g_aWindowState[CnltTradeLeft].m_bOpen) RequestTradeCancel();
        if (g_aWindowState[CnltInviteParty].m_bOpen) RequestPartyInviteReply(0);
        if (g_aWindowState[CnltInviteGuild].m_bOpen) RequestGuildInviteReply(0);
        if (g_aWindowState[CnltInviteTrade].m_bOpen) RequestTradeInviteReply(0);
        SaveCharacterSettings();
        SaveWindowLayout();
    }
    g_iGamePhase = PHASE_QUIT;
    g_iGameState = STATE_QUIT;
}

// Focus loss in full screen ends the client; it changes game state, so it runs in the frame lock.
static void FocusLossQuit() {
    FrameLockGuard frameLock;
    RequestQuit();
}

void OnFrameTick() {
    g_dwTickTime = timeGetTime();

    // Send-queue pacing, before the frame lock: queued requests leave in batches at most every
    // 200 ms, and an empty queue restarts the 200 ms.
    if (g_dwTickTime < g_dwLastSendFlush) {
        g_dwLastSendFlush = g_dwTickTime;
    } else {
        g_dwSinceSendFlush = g_dwTickTime - g_dwLastSendFlush;
        if (g_dwSinceSendFlush > 200) {
            if (g_iSendQueueLen > 0 || g_iSendBacklogLen > 0) {
                SendQueueFlush();
            } else {
                g_dwSinceSendFlush = 0;
                g_dwLastSendFlush = g_dwTickTime;
            }
        }
    }

    {
        FrameLockGuard frameLock;
        RunFrame();
    }

    InterlockedExchange(&g_bFrameTickDone, 1);
}

// The input method draws its composition itself in full screen only when it has no interface
// of its own.
static bool ClientDrawsIme() {
    return g_bFullScreen == 1 && (g_dwImeProperty & IME_PROP_SPECIAL_UI) == 0;
}

LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        if (g_bFullScreen == 1) {
            InitIme(hwnd);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case WM_DESTROY:
        // A window whose start-up failed is destroyed before WinMain has written its log lines;
        // WinMain releases what exists itself.
        if (!g_bStartupDone) return 0;
        g_bStartupDone = 0;
        if (g_bFrameTimerOn == 1) {
            g_bFrameTimerOn = 0;
            StopFrameTimer();
        }
        // The network thread uses the buffers and the frame lock that ShutdownGame frees.
        StopNetThread();
        ShutdownGame();
        ShutdownApp();
        PostQuitMessage(0);
        return 0;

    case WM_CLOSE:
        // While frames run, closing goes through the quitting state, so the settings are saved
        // and the network thread stopped as on every other way out; that state closes the window
        // again once it has run (state 96), and that close destroys it.
        if (g_bFrameTimerOn == 1 && g_iGameState != STATE_QUIT_DONE) {
            {
                FrameLockGuard frameLock;
                RequestQuit();
            }
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case WM_MOVE:
        ReadClientRect(hwnd);
        return 0;

    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_ACTIVE || LOWORD(wParam) == WA_CLICKACTIVE) {
            g_bAppActive = 1;
            UpdateWindow(hwnd);
        } else if (LOWORD(wParam) == WA_INACTIVE) {
            g_bAppActive = 0;
            if (g_bFullScreen == 1) FocusLossQuit();
        }
        return 0;

    case WM_SETFOCUS:
        if (g_bFrameTimerOn == 1) {
            FrameLockGuard frameLock;
            RenderByPhase();
        }
        return 0;

    case WM_KILLFOCUS:
        // Keys released elsewhere never send their key-up here.
        {
            FrameLockGuard frameLock;
            ClearInputState();
        }
        if (g_bFullScreen == 1) FocusLossQuit();
        return 0;

    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        if (g_bFrameTimerOn == 1) {
            FrameLockGuard frameLock;
            RenderByPhase();
        }
        return 0;
    }

    case WM_ACTIVATEAPP:
        return 0;

    case WM_GETMINMAXINFO: {
        MINMAXINFO* info = (MINMAXINFO*)lParam;
        if (info != NULL) {
            int width = 0;
            int height = 0;
            GetWindowedOuterSize(&width, &height);
            info->ptMinTrackSize.x = width;
            info->ptMinTrackSize.y = height;
            info->ptMaxTrackSize.x = width;
            info->ptMaxTrackSize.y = height;
        }
        return 0;
    }

    case WM_INPUTLANGCHANGE:
        if (g_bFullScreen == 1) {
            FrameLockGuard frameLock;
            GetKeyboardLayoutText();
            OnInputLangChange();
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case WM_KEYDOWN:
        if (IsImeComposing() == 0) {
            FrameLockGuard frameLock;
            OnKeyDown(wParam);
        }
        return 0;

    case WM_KEYUP:
        if (IsImeComposing() == 0) {
            FrameLockGuard frameLock;
            OnKeyUp(wParam);
        }
        return 0;

    case WM_CHAR:
        if (g_iGameState >= STATE_LOGIN_DIALOG && (g_dwLastKeyDown == VK_PROCESSKEY || g_bCtrlDown == 0)) {
            FrameLockGuard frameLock;
            OnChar(wParam);
        }
        return 0;

    case WM_DEADCHAR:
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        // Alt and F10 never reach the system menu.
        return 0;

    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_COMPOSITION:
        if (ClientDrawsIme()) {
            {
                FrameLockGuard frameLock;
                if (message == WM_IME_STARTCOMPOSITION) {
                    OnImeStartComposition(wParam, lParam);
                } else if (message == WM_IME_ENDCOMPOSITION) {
                    OnImeEndComposition(wParam, lParam);
                } else {
                    OnImeComposition(wParam, lParam);
                }
            }
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        {
            FrameLockGuard frameLock;
            switch (message) {
            case WM_MOUSEMOVE: OnMouseMove(lParam); break;
            case WM_LBUTTONDOWN: OnLButtonDown(lParam); break;
            case WM_LBUTTONUP: OnLButtonUp(lParam); break;
            case WM_LBUTTONDBLCLK: OnLButtonDblClk(lParam); break;
            case WM_RBUTTONDOWN: OnRButtonDown(lParam); break;
            case WM_RBUTTONUP: OnRButtonUp(lParam); break;
            default: OnRButtonDblClk(lParam); break;
            }
        }
        return 0;

    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return 0;

    case WM_MOUSEWHEEL:
        {
            FrameLockGuard frameLock;
            OnMouseWheel(wParam, lParam);
        }
        return 0;

    case WM_MOVING:
        return 1;

    case WM_IME_SETCONTEXT:
        // With the composition drawn by the client at the caret, the input method shows neither
        // its composition window nor its four candidate windows.
        if (ClientDrawsIme() && (g_dwImeProperty & IME_PROP_AT_CARET) != 0) {
            return DefWindowProcA(hwnd, message, wParam, (LPARAM)((DWORD)lParam & 0x7FFFFFF0u));
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case WM_IME_NOTIFY:
        if (g_bFullScreen == 1) {
            int handled;
            {
                FrameLockGuard frameLock;
                handled = OnImeNotify(wParam, lParam);
            }
            if (handled == 0) return DefWindowProcA(hwnd, message, wParam, lParam);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case WM_IME_CONTROL:
        return 0;

    case WM_IME_COMPOSITIONFULL:
        if (g_bFullScreen == 1) return 0;
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case WM_FRAME_TICK:
        OnFrameTick();
        return 0;

    case WM_LOGIN_SOCKET_EVENT:
        OnLoginSocketEvent(wParam, lParam);
        return 0;

    case WM_GAME_SOCKET_EVENT:
        OnGameSocketEvent(wParam, lParam);
        return 0;

    case WM_BGM_GRAPH_EVENT:
        // Inside the frame lock: the receive thread may change the music (and release the graph)
        // while it holds the lock.
        {
            FrameLockGuard frameLock;
            if (g_pBgmPlayer != NULL) g_pBgmPlayer->OnGraphEvent();
        }
        return 0;

    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
