// The composition windows and their reports. Their painters are not built yet and draw
// nothing.
#pragma once

void DrawWndItemComposite(int notTop);
void DrawWndSummonComposite(int notTop);
void DrawWndCompItemReport(int notTop);
void DrawWndCompSummonReport(int notTop);
