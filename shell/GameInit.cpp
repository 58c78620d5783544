// Engine and game-data start-up once the device exists, and the teardown that releases it all:
// the frame lock, the start values, the fixed work buffers, the window layout and the network
// receive thread.
#include "shell/GameInit.h"

#include <cstring>

#include "engine/graphics/Camera.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/ScreenCapture.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "engine/sound/BgmPlayer.h"
#include "net/Net.h"
#include "platform/win32/Win32.h"
#include "shell/MainWindow.h"
#include "shell/RunFrame.h"
#include "shell/Settings.h"
#include "shell/UISprites.h"
#include "ui/EditBox.h"
#include "ui/Shortcut.h"
#include "ui/WindowManager.h"

// The work buffers in the order they are allocated.
struct WorkBuffer {
    BYTE** m_ppBuffer;
    SIZE_T m_dwBytes;
};

static const WorkBuffer s_aWorkBuffers[] = {
    {&g_pSendQueue, SEND_QUEUE_BYTES},
    {&g_pRequestBuf, REQUEST_BUF_BYTES},
    {&g_pDrainBuf, DRAIN_BUF_BYTES},
    {&g_pFrameBuf, FRAME_BUF_BYTES},
    {&g_pLoginRequestBuf, LOGIN_REQUEST_BUF_BYTES},
    {&g_pMessageBuf, MESSAGE_BUF_BYTES},
    {&g_pRecvBuf, RECV_BUF_BYTES},
    {&g_pRecvShiftBuf, RECV_SHIFT_BUF_BYTES},
};

float g_fAspect;
D3DXMATRIX g_matProjection;
D3DXMATRIX g_matWorld;
D3DLIGHT8 g_FillLight;
D3DMATERIAL8 g_UIMaterial;
D3DMATERIAL8 g_WhiteMaterial;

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

int CreateEngineObjects() {
    // 1. The camera, placed back, up and around from the origin.
    g_pCamera = new CCamera(g_pd3dDevice);
    g_pCamera->MoveForward(-50.0f);
    g_pCamera->AddHeight(30.0f);
    g_pCamera->Orbit(-30.0f);
    g_pCamera->SetProjection(&g_matProjection);
    // 2. The text renderer with its cache, DIB section and staging texture.
    g_pTextRenderer = new CTextRenderer(g_pd3dDevice);
    g_pTextRenderer->Init();
    // 3. The interface textures.
    g_pUITextures = new CUITextures(g_pd3dDevice);
    // 4. The screen capture, given the device's current render target.
    g_pScreenCapture = new CScreenCapture(g_pd3dDevice);
    IDirect3DSurface8* renderTarget = NULL;
    if (g_pd3dDevice != NULL && SUCCEEDED(g_pd3dDevice->GetRenderTarget(&renderTarget)) && renderTarget != NULL) {
        g_pScreenCapture->Init(renderTarget);
        renderTarget->Release();
    }
    // 5. to 7. The terrain, water, billboards and effect manager are made here as their engine
    // parts arrive.
    // 8. The six edit boxes: login id, password, character name, chat, amount, trade money.
    for (int i = 0; i < EDITBOX_COUNT; ++i) g_apEditBox[i] = new CEditBox;
    return 1;
}

int CreateBgmPlayer() {
    g_pBgmPlayer = new CBgmPlayer;
    // The window procedure hands this message on to CBgmPlayer::OnGraphEvent.
    g_pBgmPlayer->SetNotifyMessage(WM_USER + 4);
    if (g_pd3dDevice != NULL) g_pd3dDevice->ShowCursor(FALSE);
    return 1;
}

int InitGameData() {
    // 1. The frame lock, before any thread that takes it exists.
    InitializeCriticalSection(&g_csFrame);
    g_bFrameLockCreated = 1;
    InitSendQueue();

    // 2. Start values.
    g_wMyServerId = 0xFFFF;
    g_iRaidaMapMode = 3;
    g_iGamePhase = 0;
    g_iGameState = 0;
    g_iFrameCounter = 0;
    g_iSocketState = 0;
    g_iShortcutPage = 0;
    g_dwTickTime = 0;
    g_dwLastSendFlush = 0;
    g_dwSinceSendFlush = 0;
    memset(g_szUserId, 0, sizeof g_szUserId);
    memset(g_szPassword, 0, sizeof g_szPassword);

    // 3. The work buffers; the first that cannot be had ends the start-up (ShutdownGame frees
    // those already allocated).
    for (const WorkBuffer& buffer : s_aWorkBuffers) {
        *buffer.m_ppBuffer = (BYTE*)GlobalAlloc(GPTR, buffer.m_dwBytes);
        if (*buffer.m_ppBuffer == NULL) return 0;
    }

    // 4. The shortcut slots and the skill levels.
    memset(g_aShortcut, 0, sizeof g_aShortcut);
    for (int i = 0; i < SKILL_LEVELS; ++i) g_aiSkillLevel[i] = 1;

    // 5. The window layout.
    LoadWindowLayout();

    // The interface pictures and the data tables come here with the engine and the world.

    // 8. The text renderer draws with the 12-pixel font.
    if (g_pTextRenderer != NULL) g_pTextRenderer->SetFont(g_hFont12, g_iFont12Width, g_iFont12Height);

    // What the device can do.
    ReadDeviceCapabilityFlags();

    // 6. The network receive thread.
    g_hNetStopEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
    if (g_hNetStopEvent == NULL) return 0;
    g_hNetThread = CreateThread(NULL, 0, WinSockRecvBlockThreadProc, NULL, 0, &g_dwNetThreadId);
    if (g_hNetThread == NULL) {
        SetEvent(g_hNetStopEvent);
        CloseHandle(g_hNetStopEvent);
        g_hNetStopEvent = NULL;
        g_dwNetThreadId = 0;
        return 0;
    }
    return 1;
}

void FreeGameBuffers() {
    if (g_bMusicDevice == 1 && g_pBgmPlayer != NULL) DeleteBgmPlayer();
    for (const WorkBuffer& buffer : s_aWorkBuffers) {
        if (*buffer.m_ppBuffer != NULL) {
            GlobalFree((HGLOBAL)*buffer.m_ppBuffer);
            *buffer.m_ppBuffer = NULL;
        }
    }
    g_iSendQueueLen = 0;
}

void DeleteEngineObjects() {
    delete g_pTextRenderer;
    g_pTextRenderer = NULL;
    delete g_pCamera;
    g_pCamera = NULL;
    delete g_pScreenCapture;
    g_pScreenCapture = NULL;
    // The interface textures' destructor releases their textures.
    delete g_pUITextures;
    g_pUITextures = NULL;
    // The terrain, effect manager, billboards and water follow once they exist.
    for (int i = 0; i < EDITBOX_COUNT; ++i) {
        delete g_apEditBox[i];
        g_apEditBox[i] = NULL;
    }
}

void ShutdownGame() {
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
