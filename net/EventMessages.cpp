#include "net/EventMessages.h"

WORD g_awEventChoice[5];
int g_iQuestCount;
