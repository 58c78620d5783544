// The trade windows: both offers side by side with the money and the offer, confirm and cancel
// buttons (window 15), the inventory the offer is dragged from (window 16), and the trade
// invitation (window 24). The trade tables and steps live with the trade messages
// (net/ShopMessages.h); the drops between windows 15 and 16 are drop rules (ui/GameMouse.h).
#pragma once

// The painters; the argument is 1 when the window is not the topmost one.
void DrawWndTradeLeft(int notTop);
void DrawWndTradeRight(int notTop);
void DrawWndInviteTrade(int notTop);

// The click handlers at g_iMouseX, g_iMouseY. Those with an argument get 1 for a double click,
// 0 for a press.
void ClickWndTradeLeft(int doubleClick);
void ClickWndTradeRight();
void ClickWndInviteTrade();

// The money a text offers: its leading decimal digits only (a sign, a blank or any other
// character ends the number; no digits give 0), held to the own money g_iMoney, so neither a
// number past 32 bits nor more than the player has is ever offered.
int TradeMoneyFromText(const char* text);
// The money the trade's money box offers now (TradeMoneyFromText of its text; 0 without a box).
int ReadTradeMoneyBox();
