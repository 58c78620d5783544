#include "net/EventMessages.h"

int g_iTalkActorId = 0xFFFF;
WORD g_awEventChoice[5];
int g_iQuestCount;
