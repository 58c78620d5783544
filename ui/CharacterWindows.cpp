#include "ui/CharacterWindows.h"

WORD g_wSelectedActorSlot;

void ResetPlayerInfoCommand() {}

int UseSkill(int, int) { return 0; }

void DrawWndState(int) {}
void DrawWndSkill(int) {}
void DrawWndSummon(int) {}
void DrawWndPlayerInfo(int) {}

void ClickWndState() {}
void ClickWndSkill(int) {}
void ClickWndSummon(int) {}
void ClickWndPlayerInfo() {}
