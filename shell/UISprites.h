// The interface image table: every screen-space image of the interface, made once at start-up.
#pragma once

class CImage;

// The first image made: no texture and an empty rectangle, so drawing it shows nothing.
extern CImage* g_pImageBlank;

int CreateUISprites();
void DeleteUISprites();
