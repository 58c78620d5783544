// Engine and game-data start-up and teardown.
#pragma once
#include "common/StartupAlloc.h"
#include "engine/graphics/RenderStates.h"
#include "engine/graphics/SpriteVertex.h"
#include "engine/graphics/TextRenderer.h"
#include "platform/d3d8/D3DX8.h"
#include "ui/UISprites.h"
#include "world/Picking.h"
#include "world/SpritePass.h"


// The colour and geometry constants that InitGameData sets live with their readers: the decal
// colours and the status tints in world/SpritePass.h, the ground cursor's quad in
// world/Picking.h.



void SetupRenderStates();
// 1, or 0 when an object cannot be allocated (logged; what was made stays for the teardown).
int CreateEngineObjects();
int CreateBgmPlayer();
int InitGameData();
// Releases everything the start-up made, in any state a start-up left behind; running it twice
// releases nothing twice.
void ShutdownGame();
void FreeGameBuffers();
void DeleteEngineObjects();
