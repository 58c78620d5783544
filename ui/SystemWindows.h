// The error, option and help windows, and the interface pictures loaded only when first shown
// (help pages, shop pictures, the shop clerk's speech pictures, class pictures).
#pragma once

// The on-demand pictures: texture ids, -1 while not loaded.
#define HELP_PAGES 11
#define SHOP_PICTURES 5
#define SAY_PICTURES 11
extern int g_aiOnlineHelpTex[HELP_PAGES];
extern int g_aiShopTex[SHOP_PICTURES];
extern int g_aiSayTex[SAY_PICTURES];
// (The class pictures are g_aiClassTex of the pre-game screens.)

// Each loads "Texture\<name><index>" in the configured texture format into interface texture
// group 2, once; an index outside its table or a picture already loaded does nothing.
void LoadOnlineHelpTexture(int page);
void LoadShopTextures();
void LoadSayTexture(int index);
void LoadClassTexture(int iClass);
// Marks every on-demand picture as not loaded; called whenever texture group 2 is released, so
// each is loaded again when next shown.
void ForgetOnDemandPictures();

// Option window: its page (0 actions, 1 play options and camera speed, 2 graphics and sound)
// and the two volume sliders held by the mouse.
extern int g_iOptionPage;
extern int g_bMusicSliderHeld;
extern int g_bSoundSliderHeld;
// Help window: the page shown, 0 to 10.
extern int g_iHelpPage;

// The painters; the argument is 1 when the window is not the topmost one.
void DrawWndErrorMessage(int notTop);
void DrawWndGameOption(int notTop);
void DrawWndOnlineHelp(int notTop);

// The click handlers at g_iMouseX, g_iMouseY, called by the in-game button-down dispatch (a
// double click calls them again).
void ClickWndErrorMessage();
void ClickWndGameOption();
void ClickWndOnlineHelp();
