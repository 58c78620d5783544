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

// The phases. Their numbers are the game's own: stored settings and tests use them.
constexpr int PHASE_LOGOS = 0;
constexpr int PHASE_WORLD_GROUPS = 1;
constexpr int PHASE_LOGIN = 2;
constexpr int PHASE_CHARACTERS = 3;
constexpr int PHASE_LOADING = 5;
constexpr int PHASE_PLAY = 6;
constexpr int PHASE_QUIT = 99;

// The states, numbered through all phases.
constexpr int STATE_FIRST_LOGO_LOAD = 0;
constexpr int STATE_FIRST_LOGO = 1;
constexpr int STATE_FIRST_LOGO_END = 2;
constexpr int STATE_SECOND_LOGO_LOAD = 3;
constexpr int STATE_SECOND_LOGO = 4;
constexpr int STATE_SECOND_LOGO_END = 5;
constexpr int STATE_WORLD_GROUPS_LOAD = 6;
constexpr int STATE_WORLD_GROUPS = 7;
constexpr int STATE_LOGIN_START = 10;          // the stored account read, or the command line's
constexpr int STATE_LOGIN_LOAD = 11;           // the login screen and its boxes set up
constexpr int STATE_LOGIN_FADE = 12;           // the screen fades in
constexpr int STATE_LOGIN_DIALOG = 13;         // the id and password are typed
constexpr int STATE_LOGIN_MESSAGE = 14;        // the message box over the login screen
constexpr int STATE_LOGIN_CONNECT = 15;        // the login server is called
constexpr int STATE_LOGIN_WAIT = 16;           // waiting for the login server's answer
constexpr int STATE_SERVER_LIST = 17;          // the game-server list
constexpr int STATE_SERVER_WAIT = 18;          // waiting for the game server's answer
constexpr int STATE_CHAR_LIST_WAIT = 30;       // waiting for the character list
constexpr int STATE_CHAR_SELECT = 31;
constexpr int STATE_CHAR_DELETE_QUESTION = 32;
constexpr int STATE_CHAR_DELETE_WAIT = 33;
constexpr int STATE_CHAR_MESSAGE = 34;         // a message on the select screen
constexpr int STATE_CHAR_CREATE_MESSAGE = 35;  // a message on the creation screen
constexpr int STATE_CHAR_CREATE = 40;
constexpr int STATE_CHAR_CREATE_WAIT = 41;
constexpr int STATE_WORLD_ENTRY_LOAD = 50;     // the world entry's loading after the choice
constexpr int STATE_WORLD_ENTRY = 51;          // the world entry's parts asked for and received
constexpr int STATE_MAP_CHANGE_LOAD = 52;
constexpr int STATE_MAP_CHANGE = 53;
constexpr int STATE_PLAY = 60;
constexpr int STATE_LEAVE_WORLD = 61;
constexpr int STATE_QUIT = 95;
constexpr int STATE_QUIT_DONE = 96;          // the window may now be destroyed

// One value of the settings key: 1 when it could be read.
int ReadSetting(DWORD* value, const char* name);
// A flag or number of the settings key, or its default when it cannot be read.
DWORD SettingOr(const char* name, DWORD defaultValue);
void WriteSetting(const char* name, DWORD value);
// Copies at most limit bytes of a fixed field that need not hold a NUL.
void CopyField(char* out, size_t size, const char* field, size_t limit);
