#include "ui/CompositionWindows.h"

void DrawWndItemComposite(int) {}
void DrawWndSummonComposite(int) {}
void DrawWndCompItemReport(int) {}
void DrawWndCompSummonReport(int) {}
