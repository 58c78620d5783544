// Engine and game-data start-up once the device exists, and the teardown that releases it all:
// the engine objects, the frame lock, the start values and constants, the fixed work buffers,
// the window layout, the interface pictures, the data tables and the network receive thread.
#include "shell/GameInit.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "common/AppWindow.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "effects/DayNight.h"
#include "effects/Missiles.h"
#include "engine/graphics/Billboard.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Particles.h"
#include "engine/graphics/ScreenCapture.h"
#include "engine/graphics/Terrain.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "engine/graphics/Water.h"
#include "engine/sound/BgmPlayer.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "platform/win32/Win32.h"
#include "shell/MainWindow.h"
#include "shell/RunFrame.h"
#include "ui/Chat.h"
#include "ui/EditBox.h"
#include "ui/Hud.h"
#include "ui/Ime.h"
#include "ui/Input.h"
#include "ui/ItemWindows.h"
#include "ui/PreGame.h"
#include "ui/Shortcut.h"
#include "ui/UISprites.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/CameraControl.h"
#include "world/DataTables.h"
#include "world/GroundItems.h"
#include "world/MapLoad.h"
#include "world/MapState.h"

// The work buffers in the order they are allocated, each zero-filled.
struct WorkBuffer {
    void** m_ppBuffer;
    SIZE_T m_dwBytes;
    const char* m_szName;
};

static const WorkBuffer s_aWorkBuffers[] = {
    {(void**)&g_pSendQueue, SEND_QUEUE_BYTES, "g_pSendQueue"},
    {(void**)&g_pRequestBuf, REQUEST_BUF_BYTES, "g_pRequestBuf"},
    {(void**)&g_pDrainBuf, DRAIN_BUF_BYTES, "g_pDrainBuf"},
    {(void**)&g_pFrameBuf, FRAME_BUF_BYTES, "g_pFrameBuf"},
    {(void**)&g_pLoginRequestBuf, LOGIN_REQUEST_BUF_BYTES, "g_pLoginRequestBuf"},
    {(void**)&g_pMessageBuf, MESSAGE_BUF_BYTES, "g_pMessageBuf"},
    {(void**)&g_pRecvBuf, RECV_BUF_BYTES, "g_pRecvBuf"},
    {(void**)&g_pRecvShiftBuf, RECV_SHIFT_BUF_BYTES, "g_pRecvShiftBuf"},
    {(void**)&g_pActors, MAX_ACTORS * sizeof(Actor), "g_pActors"},
    {(void**)&g_pActorSlotById, MAX_ACTORS * sizeof(WORD), "g_pActorSlotById"},
    {(void**)&g_pGroundItems, MAX_GROUND_ITEMS * sizeof(GroundItem), "g_pGroundItems"},
    {(void**)&g_pGroundItemSlotById, GROUND_ITEM_IDS * sizeof(WORD), "g_pGroundItemSlotById"},
    {(void**)&g_pGroundItems2, MAX_GROUND_ITEMS2 * sizeof(GroundItem), "g_pGroundItems2"},
    {(void**)&g_pGroundItem2SlotById, GROUND_ITEM2_IDS * sizeof(WORD), "g_pGroundItem2SlotById"},
    {(void**)&g_pDecals, MAX_DECALS * sizeof(Decal), "g_pDecals"},
    {(void**)&g_pSkillData, SKILL_TABLE_BYTES, "g_pSkillData"},
};




static const COLORREF s_acrItemClassText[4] = {0xFAFAFA, 0xFA965A, 0x46FA5D, 0x0AFAFA};
static const D3DCOLOR s_adwDecalColor[DECAL_COLOURS] = {0xFF7F7F7F, 0xFF0066FF, 0xFFFF0000, 0xFF8400FF,
                                                         0xFFFFAE00, 0xFF00F0FF, 0xFF8C8C8C, 0xFF12FF00};
static const float s_aStatusTint[STATUS_TINTS][4] = {
    {255.0f, 242.25f, 76.5f, 76.5f},   {204.0f, 102.0f, 102.0f, 255.0f}, {255.0f, 204.0f, 204.0f, 255.0f},
    {255.0f, 76.5f, 216.75f, 76.5f},   {255.0f, 89.25f, 89.25f, 89.25f}, {63.75f, 255.0f, 255.0f, 255.0f},
    {255.0f, 140.25f, 63.75f, 63.75f}, {255.0f, 255.0f, 255.0f, 102.0f}, {76.5f, 255.0f, 255.0f, 255.0f},
};
// Texture corners (u, v) of vertices 0 to 3 of every decal and of the ground cursor marker.
static const float s_afDecalUV[4][2] = {
    {0.5f, 0.38671875f}, {0.00390625f, 0.38671875f}, {0.5f, 0.8828125f}, {0.00390625f, 0.8828125f}};
static const float s_afGroundCursorUV[4][2] = {{65.0f / 511.0f, 66.0f / 511.0f},
                                               {34.0f / 511.0f, 66.0f / 511.0f},
                                               {65.0f / 511.0f, 97.0f / 511.0f},
                                               {34.0f / 511.0f, 97.0f / 511.0f}};
static const float s_avGroundItemCorner[4][3] = {
    {1.0f, 1.066f, 1.16f}, {1.0f, -1.066f, 1.16f}, {1.0f, 1.066f, -0.7f}, {1.0f, -1.066f, -0.7f}};
static const float s_avMissileCorner[4][3] = {
    {2.5f, 1.066f, 0.93f}, {2.5f, -1.066f, 0.93f}, {2.5f, 1.066f, -0.93f}, {2.5f, -1.066f, -0.93f}};

// The camera's start values; the far zoom limit is shorter in low-performance mode.
#define CAMERA_START_DISTANCE 50.0f
#define CAMERA_MAX_DISTANCE 70.0f
#define CAMERA_MAX_DISTANCE_LOW 60.0f
#define CAMERA_START_TILT 0.26175f
#define CAMERA_TILT_LIMIT 0.91275f


static D3DCOLORVALUE ColourValue(float r, float g, float b, float a) {
    D3DCOLORVALUE colour;
    colour.r = r;
    colour.g = g;
    colour.b = b;
    colour.a = a;
    return colour;
}

void SetupRenderStates() {
    // 1. The projection the camera and the picking share.
    g_fAspect = g_fScreenWidth / g_fScreenHeight;
    D3DXMatrixPerspectiveFovRH(&g_matProjection, 0.5f, g_fAspect, 5.0f, 500.0f);
    g_pd3dDevice->SetTransform(D3DTS_PROJECTION, &g_matProjection);

    // 2. Render states.
    g_pd3dDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    g_pd3dDevice->SetRenderState(D3DRS_DITHERENABLE, TRUE);
    g_pd3dDevice->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    g_pd3dDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_USEW);
    g_pd3dDevice->SetRenderState(D3DRS_NORMALIZENORMALS, FALSE);
    g_pd3dDevice->SetRenderState(D3DRS_COLORVERTEX, FALSE);
    g_pd3dDevice->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    g_pd3dDevice->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    g_pd3dDevice->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, FALSE);

    // 3. Stage 0: texture times diffuse, for colour and alpha.
    g_pd3dDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    g_pd3dDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    g_pd3dDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    g_pd3dDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    g_pd3dDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    g_pd3dDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);

    // 4. Alpha blending, filtering and addressing.
    g_pd3dDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    g_pd3dDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_pd3dDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    g_pd3dDevice->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    g_pd3dDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    g_pd3dDevice->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    g_pd3dDevice->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);

    // 5. The one directional light.
    memset(&g_FillLight, 0, sizeof g_FillLight);
    g_FillLight.Type = D3DLIGHT_DIRECTIONAL;
    g_FillLight.Diffuse = ColourValue(0.7f, 0.7f, 0.7f, 0.7f);
    g_FillLight.Ambient = ColourValue(0.1f, 0.1f, 0.1f, 0.1f);
    D3DXVECTOR3 direction(-1.0f, 1.0f, -1.0f);
    D3DXVec3Normalize(&direction, &direction);
    g_FillLight.Direction = direction;
    g_pd3dDevice->SetLight(0, &g_FillLight);
    g_pd3dDevice->LightEnable(0, TRUE);
    g_pd3dDevice->SetRenderState(D3DRS_LIGHTING, TRUE);
    g_pd3dDevice->SetRenderState(D3DRS_AMBIENT, 0x00C0C0C0);

    // 6. Position, normal and one texture coordinate pair.
    g_pd3dDevice->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);

    // 7. The materials; the interface one is the device's.
    memset(&g_UIMaterial, 0, sizeof g_UIMaterial);
    g_UIMaterial.Diffuse = ColourValue(0.6f, 0.6f, 0.6f, 1.0f);
    g_UIMaterial.Ambient = ColourValue(0.5f, 0.5f, 0.5f, 1.0f);
    g_UIMaterial.Power = 1.0f;
    memset(&g_WhiteMaterial, 0, sizeof g_WhiteMaterial);
    g_WhiteMaterial.Diffuse = ColourValue(1.0f, 1.0f, 1.0f, 1.0f);
    g_WhiteMaterial.Ambient = ColourValue(1.0f, 1.0f, 1.0f, 1.0f);
    g_WhiteMaterial.Specular = ColourValue(1.0f, 1.0f, 1.0f, 1.0f);
    g_WhiteMaterial.Emissive = ColourValue(1.0f, 1.0f, 1.0f, 1.0f);
    g_WhiteMaterial.Power = 1.0f;
    g_pd3dDevice->SetMaterial(&g_UIMaterial);

    // 8. The world matrix.
    D3DXMatrixIdentity(&g_matWorld);
}

// Reports an object or block of the start-up that cannot be had.
static void ReportAllocFailure(const char* szStep, const char* szName) {
    char szLine[128];
    snprintf(szLine, sizeof szLine, "%s: %s cannot be allocated", szStep, szName);
    WriteErrorLog(szLine);
}

// One engine object, or null (reported) when it cannot be allocated.
template <class T, class... Args>
static T* NewEngineObject(const char* szName, Args... args) {
    T* pObject = StartupAllocAllowed() ? new (std::nothrow) T(args...) : NULL;
    if (pObject == NULL) ReportAllocFailure("CreateEngineObjects", szName);
    return pObject;
}

// The effect atlas into particle texture 0, then its 49 cells.
static void LoadEffectAtlas() {
    char szPath[64];
    snprintf(szPath, sizeof szPath, "Texture\\Effect.%s", g_szTexExt);
    if (strcmp(g_szTexExt, "tga") == 0) {
        g_pEffectManager->LoadTextureTGA(szPath, D3DFMT_A8R8G8B8, 0);
    } else {
        g_pEffectManager->LoadTextureTXB(szPath, D3DFMT_A8R8G8B8, 0);
    }
    for (int i = 0; i < EFFECT_ATLAS_FRAMES; ++i) {
        const float* cell = g_afEffectAtlasFrame[i];
        g_pEffectManager->SetFrameRect(0, i, cell[2], cell[3], cell[0], cell[1]);
    }
}

int CreateEngineObjects() {
    // 1. The camera, placed back, up and around from the origin.
    if ((g_pCamera = NewEngineObject<CCamera>("CCamera", g_pd3dDevice)) == NULL) return 0;
    g_pCamera->MoveForward(-50.0f);
    g_pCamera->AddHeight(30.0f);
    g_pCamera->Orbit(-30.0f);
    g_pCamera->SetProjection(&g_matProjection);
    // 2. The text renderer with its cache, DIB section and staging texture.
    if ((g_pTextRenderer = NewEngineObject<CTextRenderer>("CTextRenderer", g_pd3dDevice)) == NULL) return 0;
    g_pTextRenderer->Init();
    // 3. The interface textures.
    if ((g_pUITextures = NewEngineObject<CUITextures>("CUITextures", g_pd3dDevice)) == NULL) return 0;
    // 4. The screen capture, given the device's current render target.
    if ((g_pScreenCapture = NewEngineObject<CScreenCapture>("CScreenCapture", g_pd3dDevice)) == NULL) return 0;
    IDirect3DSurface8* renderTarget = NULL;
    if (g_pd3dDevice != NULL && SUCCEEDED(g_pd3dDevice->GetRenderTarget(&renderTarget)) && renderTarget != NULL) {
        g_pScreenCapture->Init(renderTarget);
        renderTarget->Release();
    }
    // 5. The terrain and the water, without a map.
    if ((g_pTerrain = NewEngineObject<CTerrain>("CTerrain", g_pd3dDevice)) == NULL) return 0;
    if ((g_pWater = NewEngineObject<CWater>("CWater", g_pd3dDevice)) == NULL) return 0;
    // 6. The number popups with the glyphs of the effect atlas: the ten digits, a single texel
    // and the picture.
    if ((g_pBillboard = NewEngineObject<CBillboard>("CBillboard", g_pd3dDevice)) == NULL) return 0;
    for (int i = 0; i < 10; ++i) {
        g_pBillboard->SetDigitRect(i, 512.0f, 512.0f, 11.0f, 15.0f, 373.0f + 14.0f * (float)i, 495.0f);
    }
    g_pBillboard->SetDigitRect(10, 512.0f, 512.0f, 1.0f, 1.0f, 511.0f, 511.0f);
    g_pBillboard->SetPictureRect(512.0f, 512.0f, 40.0f, 24.0f, 373.0f, 468.0f);
    memset(&g_BillboardDesc, 0, sizeof g_BillboardDesc);
    // 7. The particle system with the effect atlas.
    if ((g_pEffectManager = NewEngineObject<CEffectManager>("CEffectManager", g_pd3dDevice)) == NULL) return 0;
    LoadEffectAtlas();
    memset(&g_EmitterDesc, 0, sizeof g_EmitterDesc);
    // 8. The six edit boxes: login id, password, character name, chat, amount, trade money.
    for (int i = 0; i < EDITBOX_COUNT; ++i) {
        if ((g_apEditBox[i] = NewEngineObject<CEditBox>("CEditBox")) == NULL) return 0;
    }
    return 1;
}

int CreateBgmPlayer() {
    if ((g_pBgmPlayer = NewEngineObject<CBgmPlayer>("CBgmPlayer")) == NULL) return 0;
    // The window procedure hands this message on to CBgmPlayer::OnGraphEvent.
    g_pBgmPlayer->SetNotifyMessage(WM_BGM_GRAPH_EVENT);
    if (g_pd3dDevice != NULL) g_pd3dDevice->ShowCursor(FALSE);
    return 1;
}

// Loads one interface picture "Texture\<name>.<ext>" and keeps it compressed; its slot or -1.
static int LoadInterfacePicture(const char* szName) {
    if (g_pUITextures == NULL) return -1;
    char szPath[64];
    snprintf(szPath, sizeof szPath, "Texture\\%s.%s", szName, g_szTexExt);
    int iSlot = g_pUITextures->Load(szPath, D3DFMT_A8R8G8B8, 0);
    if (iSlot != -1) g_pUITextures->ConvertFormat(iSlot, D3DFMT_DXT4);
    return iSlot;
}

static void SetQuadCorners(SpriteVertex* quad, DWORD colour, const float (*uv)[2]) {
    for (int i = 0; i < 4; ++i) {
        quad[i].nx = 0.0f;
        quad[i].ny = 0.0f;
        quad[i].nz = 1.0f;
        quad[i].color = colour;
        quad[i].u = uv[i][0];
        quad[i].v = uv[i][1];
    }
}

int InitGameData() {
    // 1. The frame lock, before any thread that takes it exists.
    if (!g_bFrameLockCreated) {
        InitializeCriticalSection(&g_csFrame);
        g_bFrameLockCreated = 1;
    }
    InitSendQueue();

    // 2. Text colours, start values and the camera.
    g_crTextWhite = 0xFAFAFA;
    memcpy(g_acrItemClassText, s_acrItemClassText, sizeof g_acrItemClassText);
    g_crTextDarkGrey = 0x323232;
    g_crTextDarkGrey2 = 0x323232;
    g_crTextLightGrey = 0xE6E6E6;
    g_crTextOlive = 0x143228;
    g_crTextYellow = 0x00FAFA;
    g_crTextPink = 0xBEBEFA;
    g_wMyServerId = 0xFFFF;
    g_wMyActor = NO_ACTOR;
    g_iDragTarget = -1;
    g_iChatMode = 1;
    g_iRaidaMapMode = 3;
    g_iBgmOffset = 1;
    g_abMainPanelShow[0] = 1;
    g_abMainPanelShow[1] = 1;
    g_fCameraDistance = CAMERA_START_DISTANCE;
    g_fCameraDistanceMin = CAMERA_START_DISTANCE;
    g_fCameraDistanceMax = g_bEnableLowPerformance ? CAMERA_MAX_DISTANCE_LOW : CAMERA_MAX_DISTANCE;
    g_fCameraYaw = CAMERA_START_TILT;
    g_fCameraTilt = CAMERA_START_TILT;
    g_fCameraYawMin = CAMERA_START_TILT;
    g_fCameraTiltLimit = CAMERA_TILT_LIMIT;
    g_fCameraYawMax = CAMERA_TILT_LIMIT;
    g_iSocketState = 0;
    g_iShortcutPage = 0;
    g_dwTickTime = 0;
    g_dwLastSendFlush = 0;
    g_dwSinceSendFlush = 0;
    g_dwServerTimeStamp = 0;
    g_bLinkLostShown = 0;
    g_bTextInputOn = 0;
    memset(g_szUserId, 0, sizeof g_szUserId);
    memset(g_szPassword, 0, sizeof g_szPassword);

    // 3. The work buffers; the first that cannot be had ends the start-up (ShutdownGame frees
    // those already allocated).
    for (const WorkBuffer& buffer : s_aWorkBuffers) {
        if (*buffer.m_ppBuffer != NULL) continue;  // kept from an earlier start-up
        *buffer.m_ppBuffer = StartupAllocAllowed() ? (void*)GlobalAlloc(GPTR, buffer.m_dwBytes) : NULL;
        if (*buffer.m_ppBuffer == NULL) {
            ReportAllocFailure("InitGameData", buffer.m_szName);
            return 0;
        }
    }

    // 4. The sprite-set caches, the colour and geometry constants, the decal vertices, the item
    // description, the phase and counters, the shortcuts and the skill levels.
    ResetSpriteSetCaches();
    memcpy(g_adwDecalColor, s_adwDecalColor, sizeof g_adwDecalColor);
    memcpy(g_aStatusTint, s_aStatusTint, sizeof g_aStatusTint);
    g_dwGroundItemColor = 0xFFF24C4C;
    for (int i = 0; i < MAX_DECALS; ++i) SetQuadCorners(g_pDecals[i].m_aQuad, 0xFF9F9F9F, s_afDecalUV);
    memset(g_szItemDescText, 0, sizeof g_szItemDescText);
    g_iGamePhase = PHASE_LOGOS;
    g_iGameState = STATE_FIRST_LOGO_LOAD;
    g_iFrameCounter = 0;
    g_iFrameCounter720 = 0;
    g_iDayPhase = 0;
    g_iPhaseSteps = 0;
    memset(g_aShortcut, 0, sizeof g_aShortcut);
    for (int i = 0; i < SKILL_LEVELS; ++i) g_aiSkillLevel[i] = 1;

    // 5. The window layout: the defaults, then what the registry holds.
    LoadWindowLayout();

    // 6. The skill list and the three interface pictures; no other picture is loaded yet.
    memset(g_aSkillList, 0, sizeof g_aSkillList);
    g_iMouseTex = LoadInterfacePicture("Mouse");
    g_iSystemImeTex = LoadInterfacePicture("SystemIme");
    g_iInterfaceTex = LoadInterfacePicture("InterFace");
    g_iLoadingPictureTex = -1;

    // 7. The start-up loaders; each reports its own failures and the start-up goes on.
    InitMissiles();
    InitItemIconSprites();
    LoadSkillDat();
    LoadNpcClientData();
    LoadTextTables();
    LoadHelmetSprites();
    LoadEffectTexture();
    InitSkillIconSprites();

    // 8. The ground cursor marker and the corner vectors; the text renderer's 12-pixel font.
    SetQuadCorners(g_GroundCursorQuad, 0xFFFFFFFF, s_afGroundCursorUV);
    memcpy(g_avGroundItemCorner, s_avGroundItemCorner, sizeof g_avGroundItemCorner);
    memcpy(g_avGroundItem2Corner, s_avGroundItemCorner, sizeof g_avGroundItem2Corner);
    memcpy(g_avMissileCorner, s_avMissileCorner, sizeof g_avMissileCorner);
    if (g_pTextRenderer != NULL) g_pTextRenderer->SetFont(g_hFont12, g_iFont12Width, g_iFont12Height);

    // 9. What the device can do.
    ReadDeviceCapabilityFlags();

    // 10. The network receive thread, once everything it uses exists.
    g_hNetStopEvent = StartupAllocAllowed() ? CreateEventA(NULL, TRUE, FALSE, NULL) : NULL;
    if (g_hNetStopEvent == NULL) {
        ReportAllocFailure("InitGameData", "the network stop event");
        return 0;
    }
    g_SocketSet.m_nCount = 0;
    g_hNetThread = StartupAllocAllowed() ? CreateThread(NULL, 0, WinSockRecvBlockThreadProc, NULL, 0, &g_dwNetThreadId)
                                         : NULL;
    if (g_hNetThread == NULL) {
        ReportAllocFailure("InitGameData", "the network receive thread");
        SetEvent(g_hNetStopEvent);
        CloseHandle(g_hNetStopEvent);
        g_hNetStopEvent = NULL;
        g_dwNetThreadId = 0;
        return 0;
    }
    return 1;
}

void FreeGameBuffers() {
    // The player is deleted whenever it exists: it is made whether or not music can play.
    if (g_pBgmPlayer != NULL) DeleteBgmPlayer();
    FreeWalkGrid();
    for (const WorkBuffer& buffer : s_aWorkBuffers) {
        if (*buffer.m_ppBuffer != NULL) {
            GlobalFree((HGLOBAL)*buffer.m_ppBuffer);
            *buffer.m_ppBuffer = NULL;
        }
    }
    g_iSendQueueLen = 0;
    g_nDecals = 0;
    FreeNpcClientText();
    FreeSpriteSetBlocks();
}

// Deletes one engine object when it exists and forgets it.
template <class T>
static void DeleteEngineObject(T*& pObject) {
    delete pObject;
    pObject = NULL;
}

void DeleteEngineObjects() {
    DeleteEngineObject(g_pTextRenderer);
    DeleteEngineObject(g_pCamera);
    DeleteEngineObject(g_pScreenCapture);
    // The interface textures' destructor releases their textures.
    DeleteEngineObject(g_pUITextures);
    if (g_pTerrain != NULL) g_pTerrain->Release();
    DeleteEngineObject(g_pTerrain);
    DeleteEngineObject(g_pEffectManager);
    DeleteEngineObject(g_pBillboard);
    if (g_pWater != NULL) g_pWater->Clear();
    DeleteEngineObject(g_pWater);
    for (int i = 0; i < EDITBOX_COUNT; ++i) DeleteEngineObject(g_apEditBox[i]);
    g_iMouseTex = -1;
    g_iSystemImeTex = -1;
    g_iInterfaceTex = -1;
}

void ShutdownGame() {
    // The lock exists only when InitGameData came that far.
    if (g_bFrameLockCreated) {
        g_bFrameLockCreated = 0;
        DeleteCriticalSection(&g_csFrame);
    }
    FreeGameBuffers();
    DeleteUISprites();
    DeleteEngineObjects();
    ReleaseGraphics();
    DeleteSendQueue();
}
