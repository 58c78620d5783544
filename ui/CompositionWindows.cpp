#include "ui/CompositionWindows.h"

void DrawWndItemComposite(int) {}
void DrawWndSummonComposite(int) {}
void DrawWndCompItemReport(int) {}
void DrawWndCompSummonReport(int) {}

void ClickWndItemComposite() {}
void ClickWndSummonComposite() {}
void ClickWndCompItemReport() {}
void ClickWndCompSummonReport() {}
