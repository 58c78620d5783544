// Least stand-ins for what the character screens use of the world until the world's own code
// provides it.
#include "ui/PreGameCharacterNeeds.h"

int g_iMapNo;
