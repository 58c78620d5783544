#include "ui/TradeWindows.h"

void DrawWndTradeLeft(int) {}
void DrawWndTradeRight(int) {}
void DrawWndInviteTrade(int) {}

void ClickWndTradeLeft(int) {}
void ClickWndTradeRight() {}
void ClickWndInviteTrade() {}
