// The character, skill, summon and player-information windows. Their painters are not built yet
// and draw nothing.
#pragma once
#include "platform/win32/Types.h"

// The actor shown in the player-information window and that window's command state.
extern WORD g_wSelectedActorSlot;
void ResetPlayerInfoCommand();

// Uses skill-list row `row` at `level`: sends it at once, or waits for a target picked with the
// mouse. 1 when a request was sent or targeting started, 0 when refused or passive.
int UseSkill(int row, int level);

// The painters; the argument is 1 when the window is not the topmost one.
void DrawWndState(int notTop);
void DrawWndSkill(int notTop);
void DrawWndSummon(int notTop);
void DrawWndPlayerInfo(int notTop);

// The click handlers, not built yet: a press on the window does nothing. Those with an
// argument get 1 for a double click, 0 for a press.
void ClickWndState();
void ClickWndSkill(int doubleClick);
void ClickWndSummon(int doubleClick);
void ClickWndPlayerInfo();
