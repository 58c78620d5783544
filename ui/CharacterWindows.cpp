#include "ui/CharacterWindows.h"

WORD g_wSelectedActorSlot;

void ResetPlayerInfoCommand() {}

void DrawWndState(int) {}
void DrawWndSkill(int) {}
void DrawWndSummon(int) {}
void DrawWndPlayerInfo(int) {}

void ClickWndState() {}
void ClickWndSkill(int) {}
void ClickWndSummon(int) {}
void ClickWndPlayerInfo() {}
