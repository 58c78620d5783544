// The composition windows (the item the composition is for and the five rows put in, sent with
// their OK buttons) and the two report windows that show the server's answer.
#pragma once

// The painters; the argument is 1 when the window is not the topmost one. A target or row slot
// outside its table shows nothing.
void DrawWndItemComposite(int notTop);
void DrawWndSummonComposite(int notTop);
void DrawWndCompItemReport(int notTop);
void DrawWndCompSummonReport(int notTop);

// The click handlers at g_iMouseX, g_iMouseY (a double click runs them again). The item
// composition's buttons do nothing while the amount dialog is open.
void ClickWndItemComposite();
void ClickWndSummonComposite();
void ClickWndCompItemReport();
void ClickWndCompSummonReport();
