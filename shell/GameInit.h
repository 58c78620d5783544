// Engine and game-data start-up and teardown.
#pragma once

void SetupRenderStates();
int CreateEngineObjects();
int CreateBgmPlayer();
int InitGameData();
void ShutdownGame();
void FreeGameBuffers();
void DeleteEngineObjects();
