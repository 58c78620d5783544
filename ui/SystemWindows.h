// The error, option and help windows. Their painters are not built yet and draw nothing; the
// help pictures load nothing.
#pragma once

// Option window: the two volume sliders held by the mouse.
extern int g_bMusicSliderHeld;
extern int g_bSoundSliderHeld;
// Help window.
extern int g_iHelpPage;
void LoadOnlineHelpTexture(int page);

// The painters; the argument is 1 when the window is not the topmost one.
void DrawWndErrorMessage(int notTop);
void DrawWndGameOption(int notTop);
void DrawWndOnlineHelp(int notTop);

// The click handlers, not built yet: a press on the window does nothing. Those with an
// argument get 1 for a double click, 0 for a press.
void ClickWndErrorMessage();
void ClickWndGameOption();
void ClickWndOnlineHelp();
