// The trade windows and the trade invitation. Their painters are not built yet and draw
// nothing.
#pragma once

void DrawWndTradeLeft(int notTop);
void DrawWndTradeRight(int notTop);
void DrawWndInviteTrade(int notTop);
