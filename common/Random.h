// The shared R250 generator (ring of 250 16-bit words, taps 250 and 103), seeded through a
// linear congruential generator. Safe to call from any thread.
#pragma once
#include "platform/win32/Types.h"

extern DWORD g_adwR250[250];
extern int g_iR250Index;
extern DWORD g_dwLcgSeed;

DWORD GetRandom();
int GetRandomBelow(int n);
float GetRandomFloat();
void InitRandom(DWORD seed);
DWORD GetLcgRandom();
void SeedLcgRandom(DWORD seed);
