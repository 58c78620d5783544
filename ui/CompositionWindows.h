// The composition windows and their reports. Their painters are not built yet and draw
// nothing.
#pragma once

void DrawWndItemComposite(int notTop);
void DrawWndSummonComposite(int notTop);
void DrawWndCompItemReport(int notTop);
void DrawWndCompSummonReport(int notTop);

// The click handlers, not built yet: a press on the window does nothing. Those with an
// argument get 1 for a double click, 0 for a press.
void ClickWndItemComposite();
void ClickWndSummonComposite();
void ClickWndCompItemReport();
void ClickWndCompSummonReport();
