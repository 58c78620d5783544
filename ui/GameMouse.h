// The in-game mouse dispatch and drag and drop: a press goes to the window under the cursor or,
// over the world, becomes a walk, turn, pick-up, attack or talk request or the target of the
// skill waiting for one (the pick under the cursor and the targeting state are in
// world/Picking.h); the release ends the hold and the drag, and a dragged icon dropped on a
// container becomes a move-item request, a change of the shortcut bar or the amount dialog.
#pragma once
#include "platform/win32/Types.h"
#include "world/Picking.h"

// In play: the left button's press, release and double click (a double click reaches only the
// window under the cursor).
void GameLButtonDown();
void GameLButtonUp();
void GameLButtonDblClk();

// Where the release of a dragged icon dropped it: the target container (window id, 0 the world)
// and slot (65535: no particular slot).
extern int g_iDropWindow;
extern WORD g_wDropSlot;
// Applies the drop rules to the drag that just ended on g_iDropWindow / g_wDropSlot.
void DoGameLButtonUp();
// Return in the amount dialog (window 32): completes the pending move with the typed amount.
void ConfirmDragAmount();

// The pending move the amount dialog completes: containers are window ids (0 the ground, 4 the
// shortcut bar, 6 the equipment, 7 the own summon, 8 the inventory, 9 the carried summons ...).
extern int g_iMoveSrcWindow;   // 0 after a move that needed neither dialog nor request
extern int g_iMoveSrcSlot;
extern int g_iMoveDstWindow;
extern int g_iMoveDstSlot;
extern int g_iMoveCount;       // the amount chosen (1 while the dialog is open)
extern int g_iMoveAmountMax;   // the largest amount the dialog takes
// What a confirmed amount does: 0 a move-item request, 1 a trade offer move, 2 and 3 the price of
// an item / a summon in the own personal shop, 4 and 5 an item / summon composition count.
extern int g_iMoveAmountMode;

// An item or skill icon dragged with the mouse.
extern BOOL g_bDragIcon;
// Where the dragged icon comes from: the window id and the slot in that window's list.
extern int g_iDragSrcWindow;
extern int g_iDragSrcSlot;

// The selectable level range of the skill waiting for its target.
extern BYTE g_byTargetSkillLevel;
extern BYTE g_byTargetSkillLevelMin;
extern BYTE g_byTargetSkillLevelMax;
// The cursor variant while a skill waits for its target: 0 the plain targeting cursor, k cell 7 + k.
extern BYTE g_byTargetingCursor;

// Installs the interface's answers to what picking asks (the cursor, the window under it, the
// dragged icon, the waiting skill's target flags and the party).
void InstallPickingQuery();
