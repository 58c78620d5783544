// The character screens: select, the delete question, creation, their message boxes and waits:
// their click handlers.
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "engine/graphics/D3DWrapper.h"
#include "net/Net.h"
#include "platform/win32/Files.h"
#include "shell/MainWindow.h"
#include "shell/RunFrame.h"
#include "shell/Settings.h"
#include "ui/PreGame.h"
#include "ui/PreGameNeeds.h"

void CharListWaitLButtonUp() {}
void CreateWaitLButtonUp() {}
void CharSelectLButtonDown() {}
void CharSelectLButtonUp() {}
void CharSelectLButtonDblClk() {}
void DeleteConfirmLButtonDown() {}
void DeleteConfirmLButtonUp() {}
void CharMessageLButtonUp() {}
void CharCreateMessageLButtonUp() {}
void CharCreateLButtonDown() {}
void CharCreateLButtonUp() {}
