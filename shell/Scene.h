// The scene of a play frame: the world in three dimensions, the labels and bars over actors and
// items, then the interface over it (minimap, windows, panel, notice, chat input, cursor, the
// fade of a map change), and the present.
#pragma once
#include "platform/win32/Types.h"

// Draws and presents one whole play frame. Nothing at all while the window is inactive; the
// scene itself only in the play state and when BeginScene succeeds, the present in every case.
// Called by the play frame, by the repaint in play and, for the last frame of a map, by the
// map-change message on the receive thread; always inside g_csFrame.
void DrawScene();

// The interface pass of the scene on its own (the benchmarks time it); inside BeginScene.
void DrawInterface();

// The name colours of the second ground list's items by their grade (COLORREF); a grade past
// the table is named in its first colour.
#define GRADE_TEXT_COLOURS 10
extern const COLORREF g_acrGradeText[GRADE_TEXT_COLOURS];

// The pieces of the scene that decide something on their own, open to the tests.

// An alpha value held to 0..255 before it is packed into the top byte of a colour, so that a
// value past the scale never spills into the neighbouring channel.
DWORD AlphaByte(int iAlpha);
DWORD AlphaByte(float fAlpha);

// The COLORREF of a monster's name under the cursor by its level minus the own level: blue
// below -14, red above 14, and a grey that turns bluer or redder in between.
COLORREF LevelDifferenceColour(int iDifference);

// A speech balloon's box: anchor (x, y) already projected; the half width and the line count
// give its size. The anchor is held inside [5, width - 6] x [5, height - 6], and the box is moved
// (never shrunk) to stay inside the same margins.
struct BalloonBox {
    float m_fLeft, m_fTop, m_fRight, m_fBottom;
};
BalloonBox PlaceBalloonBox(float fAnchorX, float fAnchorY, float fHalfWidth, int iLines, float fLineHeight,
                           float fScreenWidth, float fScreenHeight);

// The cursor of the frame: which cell of the cursor sheet, centred or pointing; or a dragged
// icon; or nothing.
enum SceneCursorKind {
    SCENE_CURSOR_NONE = 0,     // nothing is drawn this frame
    SCENE_CURSOR_CENTRED = 1,  // cell centred on the mouse
    SCENE_CURSOR_POINTING = 2, // cell with its tip at the mouse
    SCENE_CURSOR_ICON = 3,     // the dragged item or skill icon
};
struct SceneCursor {
    int m_iKind;
    int m_iCell;  // cursor cell for CENTRED and POINTING
};
// The first case that applies of the cursor table (targeting, items, monster, NPC, party member,
// anything else, a drag with nothing under the cursor, the plain arrow).
SceneCursor ChooseSceneCursor();
