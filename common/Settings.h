// The client's configuration values every floor reads: the global settings under the registry
// key "Software\Orba\Brightmeadow", the per-character values below it, "IPData.ini", and the
// game phase and state; with the reads and writes of single values of the settings key.
#pragma once
#include <cstddef>

#include "platform/win32/Types.h"

#define MAX_WORLD_GROUPS 20
#define WHISPER_NAMES 20
#define WHISPER_NAME_BYTES 15
#define SKILL_LEVELS 50

// Paths and names.
extern char g_szCurrentDir[260];
extern char g_szClassName[256];
extern char g_szCaption[256];
extern char g_szTexExt[8];
extern char g_szIniName[32];

// Global settings.
extern BOOL g_bFullScreen;
extern BOOL g_bEnableLightMap;
extern BOOL g_bEnableWave;
extern BOOL g_bEnableFog;
extern BOOL g_bEnableParticle;
extern BOOL g_bEnableBumpMap;
extern BOOL g_bEnableLowPerformance;
extern BOOL g_bEnableMusic;
extern BOOL g_bEnableSound;
extern int g_iMouseVolumeSetting;
extern int g_iSoundVolumeSetting;
extern int g_iMusicVolume;    // hundredths of a decibel
extern int g_iSoundVolumeDb;  // hundredths of a decibel
extern float g_fCameraRotateSpeed;
extern int g_iScreenWidth;
extern int g_iScreenHeight;
extern float g_fScreenWidth;
extern float g_fScreenHeight;
extern float g_fScaleX;
extern float g_fScaleY;
extern char g_szUserId[36];
extern char g_szPassword[36];
extern int g_iRaidaMapMode;

// "IPData.ini".
extern char g_szWebSite[64];
extern int g_nWorldGroups;
extern char g_aszWorldGroupName[MAX_WORLD_GROUPS][64];

// Per-character settings.
extern char g_aWhisperName[WHISPER_NAMES][WHISPER_NAME_BYTES];
extern int g_aiSkillLevel[SKILL_LEVELS];

// The game phase and state, the two values every subsystem tests.
extern int g_iGamePhase;
extern int g_iGameState;

// One value of the settings key: 1 when it could be read.
int ReadSetting(DWORD* value, const char* name);
// A flag or number of the settings key, or its default when it cannot be read.
DWORD SettingOr(const char* name, DWORD defaultValue);
void WriteSetting(const char* name, DWORD value);
// Copies at most limit bytes of a fixed field that need not hold a NUL.
void CopyField(char* out, size_t size, const char* field, size_t limit);
