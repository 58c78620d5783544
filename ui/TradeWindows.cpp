#include "ui/TradeWindows.h"

void DrawWndTradeLeft(int) {}
void DrawWndTradeRight(int) {}
void DrawWndInviteTrade(int) {}
