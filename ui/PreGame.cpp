// The pre-game screens' page state, the set-up of the login screen and the check of a new
// character's name.
#include "ui/PreGame.h"

#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "common/Settings.h"
#include "effects/ParticlePresets.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Particles.h"
#include "engine/graphics/RenderStates.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "ui/Chat.h"
#include "ui/Input.h"
#include "ui/UISprites.h"
#include "world/SpriteSets.h"
#include "world/WorldUpdate.h"

// Scroll state of the world-group list, kept the same way as the server list's below; both thumb
// ranges start at 53.
int g_iWorldGroupScroll;
int g_iWorldGroupThumbPos;
int g_bWorldGroupThumbDrag;
int g_iWorldGroupThumbRange = 53;
int g_iWorldGroupMaxScroll;
float g_fWorldGroupRowsPerPixel;
int g_iServerListScroll;
int g_iServerListScrollMax;
float g_fServerListScrollStep;
int g_iServerListThumbPos;
int g_bServerListThumbDrag;
int g_iServerListThumbRange = 53;

float g_fDialogX;
float g_fDialogY;
float g_fCharPanelX;
float g_fCharPanelY;
int g_iPressedButton;
unsigned int g_iDialogAlpha;
int g_iLoginDialogFrames;
int g_bCursorShown;
int g_iSplashTex;
int g_iSelectedWorldGroup;
int g_iSelectedClass;
float g_afClassHighlight[CREATE_CLASS_BUTTONS];
float g_fCreateTurntable;
int g_aiClassTex[CREATE_CLASS_BUTTONS] = {-1, -1, -1, -1, -1, -1};
int g_iLoadingPictureTex = -1;
int g_iLoginBackTex = -1;
int g_iLoginTitleTex = -1;
int g_iLoginDialogTex = -1;
int g_iCreateClassButton;
int g_iCreateClassRow;
int g_iCreateHead;
int g_iCreateFace;
int g_iCreateBody;
int g_iCreateColour;
int g_bCreateReady;

// Puts the eye at the origin looking along +y with +x as its side. Then, only when a camera
// exists, it pushes the shared matrices into the camera and rebuilds its view and frustum.
void ResetPreGameCamera() {
    g_vCameraEye = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    g_vViewDir = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    g_vCameraSide = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    if (g_pCamera == NULL) return;
    g_pCamera->SetProjection(&g_matProjection);
    g_pCamera->SetWorld(&g_matWorld);
    g_pCamera->SetVectors(&g_vCameraEye.x, &g_vViewDir.x, &g_vCameraSide.x);
    // The frustum is rebuilt after the view, and SetViewPlanes reads m_Frustum, so the effect
    // manager is given the planes of the camera just set.
    g_pCamera->UpdateView(&g_matView, &g_matViewInverse);
    g_pCamera->UpdateFrustum();
    if (g_pEffectManager != NULL) g_pEffectManager->SetViewPlanes(g_pCamera->m_Frustum);
}

// The camera of the login screen, turned as the logos' is.
static void SetLoginCamera() {
    // ResetPreGameCamera leaves the roll alone; LoadLoginScreen also passes this roll to each
    // effect update of the sparks.
    g_fCameraRoll = 1.5705f;
    ResetPreGameCamera();
}

// Does nothing without a device. When alpha test is available (flag exactly 1), texels with alpha
// below 8 are discarded, since the test passes alpha greater than or equal to the reference 8.
void SetPreGameRenderStates() {
    if (g_pd3dDevice == NULL) return;
    g_pd3dDevice->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    g_pd3dDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_ANISOTROPIC);
    g_pd3dDevice->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    g_pd3dDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    g_pd3dDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    g_pd3dDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    g_pd3dDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_USEW);
    g_pd3dDevice->SetRenderState(D3DRS_AMBIENT, 0x00C0C0C0);
    g_pd3dDevice->SetMaterial(&g_UIMaterial);
    if (g_bAlphaTestAvailable == 1) {
        g_pd3dDevice->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        g_pd3dDevice->SetRenderState(D3DRS_ALPHAREF, 8);
        g_pd3dDevice->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    }
}

// Loads one login picture into texture group 3; -1 when there is no texture table or no picture.
static int LoadLoginPicture(const char* szName, D3DFORMAT format) {
    if (g_pUITextures == NULL) return -1;
    return g_pUITextures->Load(szName, format, 3);
}

void LoadLoginScreen() {
    // The previous screen's pictures, particles and text pictures go; the screen starts black.
    if (g_pUITextures != NULL) {
        // Group 3 holds this screen's own pictures, so a repeated load frees the previous set
        // before loading it again.
        g_pUITextures->ReleaseGroup(3);
        g_pUITextures->ReleaseGroup(2);
    }
    if (g_pEffectManager != NULL) g_pEffectManager->Clear();
    if (g_pTextRenderer != NULL) g_pTextRenderer->FlushCache();
    if (g_pd3dDevice != NULL) g_pd3dDevice->Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);

    ClearChatRing();

    char szName[96];
    // The background follows the screen width: a width of 1024 asks for Texture\LoginBG_1024 with
    // the texture extension. snprintf cuts names longer than 95 bytes.
    snprintf(szName, sizeof szName, "Texture\\LoginBG_%d.%s", g_iScreenWidth, g_szTexExt);
    g_iLoginBackTex = LoadLoginPicture(szName, D3DFMT_A1R5G5B5);
    snprintf(szName, sizeof szName, "Texture\\LoginTitle.%s", g_szTexExt);
    // The title fades in with the dialog: its picture keeps soft alpha edges.
    g_iLoginTitleTex = LoadLoginPicture(szName, D3DFMT_A4R4G4B4);
    snprintf(szName, sizeof szName, "Texture\\LoginDialog.%s", g_szTexExt);
    g_iLoginDialogTex = LoadLoginPicture(szName, D3DFMT_A1R5G5B5);
    // The picture is converted only when the load gave a slot above 0; the -1 of a failed load is
    // left alone.
    if (g_iLoginDialogTex > 0) g_pUITextures->ConvertFormat(g_iLoginDialogTex, D3DFMT_DXT1);
    if (g_pImagePreGameBack != NULL) {
        g_pImagePreGameBack->Init(1024.0f, 1024.0f, g_fScreenWidth, g_fScreenHeight, 2.0f, 2.0f);
        g_pImagePreGameBack->SetPos(0.0f, 0.0f);
    }
    if (g_pImageLoginTitle != NULL) g_pImageLoginTitle->Init(512.0f, 256.0f, 462.0f, 192.0f, 2.0f, 2.0f);

    SetLoginCamera();
    SetPreGameRenderStates();
    // 260 is above 255, so the screen starts fully black.
    g_dwFade = 260;

    g_iCursorTargetKind = 0;
    g_iCreateClassButton = 0;
    // The first login click is accepted at once.
    g_iLoginDialogFrames = 100;
    g_iFrameCounter = 0;
    g_iWaitFrames = 0;
    g_iDialogAlpha = 0;
    // The play-time notices count the frames since the player last came back to this screen.
    g_iPlayFrames = 0;
    // Each timer starts at its own index (0, 1, 2 and on) rather than all at zero.
    for (int i = 0; i < AMBIENT_TIMER_COUNT; ++i) g_aAmbientTimers[i] = i;

    // The sparks are already in the air on the screen's first frame.
    for (int i = 0; i < 200; ++i) {
        SpawnLoginSparks();
        // Each of the 200 rounds spawns sparks and then advances the effects by one update, using
        // the login camera's roll and view direction.
        if (g_pEffectManager != NULL) g_pEffectManager->Update(g_fCameraRoll, 0.0f, &g_vViewDir);
    }
}

int IsValidCharacterName(const char* szName) {
    if (szName == NULL || strlen(szName) < 3) return 0;
    char szLower[32];
    memset(szLower, 0, sizeof szLower);
    snprintf(szLower, sizeof szLower, "%s", szName);
    for (char& c : szLower) c = (char)tolower((unsigned char)c);
    for (size_t i = 0; szLower[i] != '\0'; ++i) {
        // The terminator after the last byte lies inside the zeroed buffer, so reading i + 1 stays
        // in range.
        if (szLower[i] == 'g' && szLower[i + 1] == 'm') return 0;
        if (strchr("%/\\(),.", szLower[i]) != NULL) return 0;
    }
    return 1;
}

