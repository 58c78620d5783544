// The client's configuration: fixed start values, the settings under the registry key
// "Software\Orba\Brightmeadow", the per-character settings below it and "IPData.ini".
#pragma once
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

int LoadConfig();
void LoadUserSettings();
void SaveUserSettings();
void LoadCharacterSettings();
void SaveCharacterSettings();
void DeleteCharacterSettings();

// The per-character key path "Software\Orba\Brightmeadow\<server>\<character>" (reader form)
// or the subkey "Orba\Brightmeadow\<server>\<character>" (writer form) for the selected server
// and character; both names are escaped so that they stay one key level each.
void BuildCharacterKeyPath(char* out, size_t size, bool readerForm);
// Clamps the screen size and derives the float size, the scales and the display size.
void ApplyScreenSize();
