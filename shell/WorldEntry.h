// Entering the world and changing the map: the loading frames, the waits for the own character
// with their time-outs, the completion that starts play; and the quitting of the program.
#pragma once
#include "platform/win32/Types.h"

// Frames the waits for the server's data last before the client gives up and goes back to the
// login screen; how often an unanswered part is asked again.
#define WORLD_ENTRY_WAIT_FRAMES 3600
#define WORLD_ENTRY_ASK_FRAMES 60
// The number of loading pictures, one picked at random for each entry.
#define LOADING_PICTURES 8

extern const char g_aszLoadingPictureNames[LOADING_PICTURES][64];

// The four requests of the entry: {u32 42, u8 part} asks for part 1 to 4 of the own character,
// {u32 43} for the own character again after a map change, {u32 44} says the client is in.
void RequestWorldEntryPart(int iPart);
void RequestReenterWorld();
void RequestInWorld();

// The states of the loading phase, one frame each call: 5.50 loads the world and 5.51 waits for
// the own character; 5.52 loads the new map and 5.53 waits for the own character again.
void RunWorldEntryLoad();
void RunWorldEntryWait();
void RunMapChangeLoad();
void RunMapChangeWait();
