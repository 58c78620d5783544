// The trade windows and the trade invitation. Their painters are not built yet and draw
// nothing.
#pragma once

void DrawWndTradeLeft(int notTop);
void DrawWndTradeRight(int notTop);
void DrawWndInviteTrade(int notTop);

// The click handlers, not built yet: a press on the window does nothing. Those with an
// argument get 1 for a double click, 0 for a press.
void ClickWndTradeLeft(int doubleClick);
void ClickWndTradeRight();
void ClickWndInviteTrade();
