// The pre-game screens: the world-group list's scroll state and the painter of the current screen.
#include "ui/PreGame.h"

int g_iWorldGroupScroll;
int g_iWorldGroupThumbPos;
int g_bWorldGroupThumbDrag;
int g_iWorldGroupThumbRange = 53;
int g_iWorldGroupMaxScroll;
float g_fWorldGroupRowsPerPixel;

void DrawPreGameScreen() {
    // The screens of the logos, the world groups, the login and the characters are drawn and
    // presented here once the device exists.
}
