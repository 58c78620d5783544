#include "ui/SystemWindows.h"

int g_bMusicSliderHeld;
int g_bSoundSliderHeld;
int g_iHelpPage;

void LoadOnlineHelpTexture(int) {}

void DrawWndErrorMessage(int) {}
void DrawWndGameOption(int) {}
void DrawWndOnlineHelp(int) {}

void ClickWndErrorMessage() {}
void ClickWndGameOption() {}
void ClickWndOnlineHelp() {}
