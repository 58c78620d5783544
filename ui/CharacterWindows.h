// The character, skill, summon and player-information windows: the own attributes with their
// raise buttons, the skill list with skill-up and level choice, the own summon, another player
// character with the social commands; and the skill use shared with the shortcut bar.
#pragma once
#include "platform/win32/Types.h"

// The actor shown in the player-information window and that window's command state.
extern WORD g_wSelectedActorSlot;
void ResetPlayerInfoCommand();

// Uses skill-list row `row` at `level` (the level counts only for a skill whose level the player
// chooses, and is held to 1 .. the level in effect): sends it at once, or waits for a target
// picked with the mouse. 1 when a request was sent or targeting started, 0 when refused, passive
// or when the skill does nothing by itself.
int UseSkill(int row, int level);

// The level chosen for use in a skill row, held to 1 .. the row's level in effect (the chosen
// levels come from the registry unchecked); 0 for a row without a usable skill.
int ChosenSkillLevel(int row);
// The skill icon of a skill number (1 to 127) at (x, y); other numbers draw nothing. Binds the
// skill sheet: the caller binds the interface atlas again before its next picture.
void DrawSkillNumberIcon(int skill, float x, float y);

// What the Summon window shows of the own summon: the gauge's share (0 to 100), and the level
// shown for its skill k (0 to 2), 0 when that skill is not shown.
int SummonGaugePercent(WORD gauge, WORD gaugeMax);
int SummonSkillShownLevel(BYTE level, const BYTE* skills, int k);

// The painters; the argument is 1 when the window is not the topmost one.
void DrawWndState(int notTop);
void DrawWndSkill(int notTop);
void DrawWndSummon(int notTop);
void DrawWndPlayerInfo(int notTop);

// The click handlers at g_iMouseX, g_iMouseY. Those with an argument get 1 for a double click,
// 0 for a press.
void ClickWndState();
void ClickWndSkill(int doubleClick);
void ClickWndSummon(int doubleClick);
void ClickWndPlayerInfo();
