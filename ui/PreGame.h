// The pre-game screens: the logos, the world-group list, the login dialog and its message box,
// the game-server list and the character screens, their painters, set-ups and click handlers.
#pragma once
#include "common/AppWindow.h"
#include "platform/win32/Types.h"
#include "world/MapState.h"

extern int g_iWorldGroupScroll;
extern int g_iWorldGroupThumbPos;
extern int g_bWorldGroupThumbDrag;
extern int g_iWorldGroupThumbRange;
extern int g_iWorldGroupMaxScroll;
extern float g_fWorldGroupRowsPerPixel;

// The server list's scroll state: first visible row, last first row, rows per thumb pixel, the
// thumb's position and its drag.
extern int g_iServerListScroll;
extern int g_iServerListScrollMax;
extern float g_fServerListScrollStep;
extern int g_iServerListThumbPos;
extern int g_bServerListThumbDrag;
extern int g_iServerListThumbRange;

// Rows the world-group list can ever hold, whatever the settings say.
#define WORLD_GROUP_LIST_ROWS 20
// The six class buttons of the creation screen.
#define CREATE_CLASS_BUTTONS 6
// Sprite sets a character record may name: bodies below 38, heads below 30.
#define CHAR_BODY_SETS 38
#define CHAR_HEAD_SETS 30

// Figures of sprite-set frames in screen space, for the character screens and the portraits of
// the character windows. A set that is not loaded, an entry of none and a frame of duration 0
// draw nothing; both leave the interface textures' last binding forgotten.
struct SpriteFrame;
// One frame (entry iEntry of a set's index block of iEntries entries) as a quad at (x, y), with
// the skin in interface-texture slot iSkin of the given size.
void DrawSpriteFrameOfSet(const int* pIndex, const SpriteFrame* pFrames, int iEntries, int iEntry, int iSkin,
                          float fSkinWidth, float fSkinHeight, float fX, float fY);
// A character's figure at (x, y): the six layers of layer-order row iRow (the headgear number)
// with body set iBody, its tint in dye colour iColour, head set iHead with face variant iFace,
// the tail and the headgear; each layer the standing frame of facing iDir; head and tail at the
// body frame's head point, fHeadDrop pixels lower.
void DrawCharacterFigure(float fX, float fY, int iRow, int iBody, int iHead, int iFace, int iColour, int iDir,
                         float fHeadDrop);

// Anchors of the pre-game pictures, scaled with the screen by the window layout: the dialog
// picture's top-left and the character-select panel's.
extern float g_fDialogX;
extern float g_fDialogY;
extern float g_fCharPanelX;
extern float g_fCharPanelY;

// Page state of the pre-game screens.
extern int g_iPressedButton;           // button held down on a pre-game screen, 0 none
extern unsigned int g_iDialogAlpha;    // 0 to 255, alpha of the login dialog
extern int g_iLoginDialogFrames;       // frames since the login dialog came up, up to 100
extern int g_bCursorShown;             // the painters draw the cursor only when 1
extern int g_iSplashTex;               // interface-texture slot of the logo shown
extern int g_iSelectedWorldGroup;      // world group chosen in the list
extern int g_iSelectedClass;           // class of the character being created, 0 none
extern float g_afClassHighlight[CREATE_CLASS_BUTTONS];
extern float g_fCreateTurntable;       // turntable angle of the creation preview, radians
extern int g_aiClassTex[CREATE_CLASS_BUTTONS];  // class pictures, loaded on demand; -1 none
extern int g_iLoadingPictureTex;       // picture of the world-entry loading screen, -1 none

// The rest of the page state the pre-game screens share; all of it is defined in ui/PreGame.cpp.
// Pictures of the login screen in texture group 3 (slots; -1 before the first load): the
// background of the screen width, the title and the dialog sheet (DXT1).
extern int g_iLoginBackTex;
extern int g_iLoginTitleTex;
extern int g_iLoginDialogTex;
// The creation screen's choices: class button 1..5 and its row 2..6 of the class table (0 none),
// head sprite set, face variant 0..6, body sprite set, overlay colour 0..7, the create button.
extern int g_iCreateClassButton;
extern int g_iCreateClassRow;
extern int g_iCreateHead;
extern int g_iCreateFace;
extern int g_iCreateBody;
extern int g_iCreateColour;
extern int g_bCreateReady;
// Attribute points not yet given out, and the creation control (1 to 11) under the held left
// button, which the mouse repeats; both defined with the character screens.
extern int g_iCreatePointsLeft;
extern int g_iCreateHeldControl;

// Painters: the whole frame of the current pre-game page, the login background layer and the
// two loading screens (progress 0 to 100). Each draws and presents the whole frame.
void DrawPreGameScreen();
void DrawLoginOverlay();
void DrawLoadingScreen(float fProgress);
void DrawMapChangeScreen(float fProgress);

// The render states of the two-dimensional pre-game screens (the logos and the login screen).
void SetPreGameRenderStates();
// The camera of the logos and the login screen: at the origin looking along y, so that the login
// sparks are placed in front of it and culled by its planes.
void ResetPreGameCamera();
// Connects to the chosen game server: the wait page (2.18) with the server's name, or the
// message box (2.14) with the connection-failure text.
void ConnectChosenServer();
// Prepares the login screen: its pictures, the title camera, the sparks already in the air.
void LoadLoginScreen();
// 1 when a new character's name may be sent, 0 when it is refused.
int IsValidCharacterName(const char* szName);

// Click handlers of the pre-game pages, called by the mouse code by phase and state; they read
// the pointer from g_iMouseX and g_iMouseY.
void WorldGroupListLButtonDown();
void WorldGroupListLButtonUp();
void LoginDialogLButtonDown();
void LoginDialogLButtonUp();
void MessageBoxLButtonDown();
void MessageBoxLButtonUp();
void WaitCancelLButtonDown();
void LoginWaitLButtonUp();
void ServerWaitLButtonUp();
void CharListWaitLButtonUp();
void CreateWaitLButtonUp();
void ServerListLButtonDown();
void ServerListLButtonUp();
void CharSelectLButtonDown();
void CharSelectLButtonUp();
void CharSelectLButtonDblClk();
void DeleteConfirmLButtonDown();
void DeleteConfirmLButtonUp();
void CharMessageLButtonUp();
void CharCreateMessageLButtonUp();
void CharCreateLButtonDown();
void CharCreateLButtonUp();

// The fade of the pre-game screens (0 clear, 255 and above black), the frames a wait has
// lasted, the frames a screen has been up (g_iFrameCounter, in common/AppWindow.h), and the text
// of the message box and the waits.
extern DWORD g_dwFade;
extern int g_iWaitFrames;
extern char g_szMessageBoxText[1024];

// Steps the pre-game states share.
// Copies a text into the message box as plain text (never as a format), cut to the box.
void SetMessageBoxText(const char* szText);
// The message box text from catalogue line n, the pressed button cleared, the state given.
void ShowMessageBox(int iLine, int iState);
// Posts the last mouse position so the hover state of a new screen is computed.
void RefreshMouse();
void DialogFadeOut();
void DialogFadeIn();
void ScreenFadeIn();
// The catalogue line of a refusal result 1 to 10 in the login server's wait (bGameServer 0) or
// in the game server's (1), 0 for other results.
int RefusalLine(int iResult, int bGameServer);

// (The class pictures are loaded into g_aiClassTex by LoadClassTexture, with the other pictures
// loaded on demand: ui/SystemWindows.h.)
// The line under the world-entry loading bar, g_szLoadingText, lives with the map state, since
// the map load sets it too.
