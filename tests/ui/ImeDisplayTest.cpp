// Typed and composed text on a real display: key, text and editing events go into SDL's own
// queue, the platform's pump turns them into messages, and the characters and the input method's
// result reach the active edit box once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32/Imm.h"
#include "platform/win32/Window.h"
#include "ui/EditBox.h"
#include "ui/Ime.h"

namespace {

// The window procedure's routing of characters and of the input method in full screen.
bool g_bTestFullScreen = false;

LRESULT TypingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CHAR:
        OnChar(hwnd, wParam);
        return 0;
    case WM_IME_STARTCOMPOSITION:
        if (!g_bTestFullScreen) break;
        OnImeStartComposition(hwnd);
        return 0;
    case WM_IME_ENDCOMPOSITION:
        if (!g_bTestFullScreen) break;
        OnImeEndComposition(hwnd);
        return 0;
    case WM_IME_COMPOSITION:
        if (!g_bTestFullScreen) break;
        OnImeComposition(hwnd, wParam, lParam);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class TypingDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetImeForTesting();
        WNDCLASSA wc{};
        wc.lpfnWndProc = TypingProc;
        wc.lpszClassName = "TypingDisplayTest";
        RegisterClassA(&wc);  // a second registration of the same name is refused, which is fine
        for (int i = 0; i < EDITBOX_COUNT; ++i) g_apEditBox[i] = new CEditBox();
        g_apEditBox[EDITBOX_CHAT]->SetMaxLength(76);
        g_iActiveEditBox = EDITBOX_CHAT;
        g_bTextInputOn = 1;
    }
    void TearDown() override {
        if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
        Drain();
        for (int i = 0; i < EDITBOX_COUNT; ++i) {
            delete g_apEditBox[i];
            g_apEditBox[i] = nullptr;
        }
        g_bTextInputOn = 0;
        ResetImeForTesting();
    }
    void MakeWindow(bool fullScreen) {
        g_bTestFullScreen = fullScreen;
        if (fullScreen) {
            hwnd = CreateWindowExA(0, "TypingDisplayTest", "Typing", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr,
                                   nullptr, nullptr);
        } else {
            int frame = GetSystemMetrics(SM_CXSIZEFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
            hwnd = CreateWindowExA(0, "TypingDisplayTest", "Typing", WS_CAPTION | WS_SYSMENU, 20, 20,
                                   800 + 2 * frame, 600 + 2 * frame + caption, nullptr, nullptr, nullptr, nullptr);
        }
        ASSERT_NE(hwnd, nullptr);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        Drain();
        g_apEditBox[EDITBOX_CHAT]->Clear();
    }
    // The program's loop until nothing waits: SDL's queue is pumped inside PeekMessageA, so
    // everything pushed before is handled by the time it runs dry.
    static void Drain() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    static std::string ChatText() {
        char out[EDITBOX_BUFFER_SIZE];
        int n = g_apEditBox[EDITBOX_CHAT]->GetText(out);
        return std::string(out, static_cast<size_t>(n));
    }
    HWND hwnd = nullptr;
};

TEST_F(TypingDisplayTest, KeysTypedInAWindowReachTheActiveEditBox) {
    MakeWindow(false);
    PushKeyTypingForTesting(hwnd, "H", "h");
    PushKeyTypingForTesting(hwnd, "I", "i");
    PushKeyTypingForTesting(hwnd, "Space", " ");
    // Return and Backspace are keys: they type nothing into the box.
    PushKeyTypingForTesting(hwnd, "Return", nullptr);
    // Text the system's input method commits in a window comes as a double-byte character.
    PushImeEditingEventForTesting(hwnd, "\xEA\xB0\x80", 1, 0);
    PushTextInputEventForTesting(hwnd, "\xEA\xB0\x80");
    PushKeyTypingForTesting(hwnd, "1", "1");
    Drain();
    EXPECT_EQ(ChatText(), "hi \xB0\xA1" "1");
}

TEST_F(TypingDisplayTest, InFullScreenTheCompositionResultReachesTheBoxOnce) {
    MakeWindow(true);
    PushKeyTypingForTesting(hwnd, "A", "a");
    PushImeEditingEventForTesting(hwnd, "\xEA\xB0\x80", 1, 0);
    PushImeEditingEventForTesting(hwnd, "\xEA\xB0\x80\xEB\x82\x98", 2, 0);
    Drain();
    EXPECT_STREQ(g_szCompStr, "\xB0\xA1\xB3\xAA");
    EXPECT_EQ(IsImeComposing(hwnd), 1);
    EXPECT_EQ(ChatText(), "a");
    PushTextInputEventForTesting(hwnd, "\xEA\xB0\x80\xEB\x82\x98");
    PushImeEditingEventForTesting(hwnd, "", 0, 0);
    PushKeyTypingForTesting(hwnd, "B", "b");
    Drain();
    EXPECT_EQ(ChatText(), "a\xB0\xA1\xB3\xAA" "b");
    EXPECT_EQ(IsImeComposing(hwnd), 0);
}

}  // namespace
