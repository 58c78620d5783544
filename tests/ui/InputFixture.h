// A fixture for the keyboard and mouse tests: six edit boxes of the test's own in place of the
// client's, play state with the default windows open, and the input state and thread queue
// cleared before and after.
#pragma once
#include <gtest/gtest.h>

#include "common/Settings.h"
#include "platform/win32/Win32.h"
#include "shell/MainWindow.h"
#include "ui/EditBox.h"
#include "ui/Input.h"
#include "ui/WindowManager.h"

namespace inputtest {

class InputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < EDITBOX_COUNT; ++i) {
            m_apSaved[i] = g_apEditBox[i];
            g_apEditBox[i] = &m_aBox[i];
            m_aBox[i].Clear();
            m_aBox[i].SetMaxLength(76);
        }
        g_iActiveEditBox = EDITBOX_CHAT;
        g_hMainWnd = NULL;
        g_iGamePhase = 6;
        g_iGameState = 60;
    }
    // The window table and the input state, once the test's screen size is set.
    void ResetInputAndWindows() {
        ClearInputState();
        ResetWindowStates();
        OpenDefaultWindows();
    }
    void TearDown() override {
        ResetWindowStates();
        ClearInputState();
        for (int i = 0; i < EDITBOX_COUNT; ++i) g_apEditBox[i] = m_apSaved[i];
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        }
    }

    CEditBox m_aBox[EDITBOX_COUNT];
    CEditBox* m_apSaved[EDITBOX_COUNT] = {};
};

}  // namespace inputtest
