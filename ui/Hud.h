// The head-up display: the main panel's pictures and the input-method line. Not built yet
// beyond these names: the line draws nothing.
#pragma once

// The two show switches of the main panel's pictures.
extern int g_abMainPanelShow[2];
// The input-method line (composition and candidates) drawn over the screens with text fields.
void DrawChatInput();
