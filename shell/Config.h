// The client's start-up configuration: fixed start values, the global settings under the
// registry key "Software\Orba\Brightmeadow" and "IPData.ini".
#pragma once

int LoadConfig();
void LoadUserSettings();
void SaveUserSettings();
// Clamps the screen size and derives the float size, the scales and the display size.
void ApplyScreenSize();
// The web address and the world groups of g_szIniName in g_szCurrentDir (LoadConfig reads them).
void ReadIpData();
