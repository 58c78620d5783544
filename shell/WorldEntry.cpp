// Entering the world and changing the map: everything is loaded inside one frame with the frame
// timer stopped and the progress presented between the steps; the following frames wait for the
// server's data on the own character, ask for what is missing and give up after a minute.
#include "shell/WorldEntry.h"

#include <cstdio>
#include <cstring>

#include "common/AppWindow.h"
#include "common/Catalogue.h"
#include "common/Random.h"
#include "common/Settings.h"
#include "effects/AttachedEffects.h"
#include "effects/DayNight.h"
#include "effects/EffectLists.h"
#include "effects/EffectSlots.h"
#include "effects/MapAmbient.h"
#include "effects/MapWater.h"
#include "effects/Missiles.h"
#include "engine/graphics/Billboard.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Particles.h"
#include "engine/graphics/RenderStates.h"
#include "engine/graphics/ScreenCapture.h"
#include "engine/graphics/SpriteVertex.h"
#include "engine/graphics/Terrain.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "engine/sound/BgmPlayer.h"
#include "net/CompositionMessages.h"
#include "net/EventMessages.h"
#include "net/ItemMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/Requests.h"
#include "net/ShopMessages.h"
#include "net/SocialMessages.h"
#include "platform/win32/Win32.h"
#include "shell/FrameTimer.h"
#include "shell/PlayFrame.h"
#include "ui/CharacterWindows.h"
#include "ui/Chat.h"
#include "ui/EditBox.h"
#include "ui/EventWindows.h"
#include "ui/GameMouse.h"
#include "ui/Hud.h"
#include "ui/Input.h"
#include "ui/ItemWindows.h"
#include "ui/PreGame.h"
#include "ui/ShopWindows.h"
#include "ui/SocialWindows.h"
#include "ui/SystemWindows.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/CameraControl.h"
#include "world/DayNightState.h"
#include "world/DrawLists.h"
#include "world/GroundItems.h"
#include "world/MapLoad.h"
#include "world/MapState.h"
#include "world/Picking.h"
#include "world/SpriteSets.h"
#include "world/WorldUpdate.h"

const char g_aszLoadingPictureNames[LOADING_PICTURES][64] = {
    "BrightmeadowDesktop01", "BrightmeadowDesktop02", "BrightmeadowDesktop03", "BrightmeadowDesktop04",
    "BrightmeadowDesktop05", "BrightmeadowDesktop06", "BrightmeadowDesktop07", "BrightmeadowDesktop08",
};

// The part flags: not wanted, to ask, asked, received.
#define PART_TO_ASK 1
#define PART_ASKED 2
#define PART_RECEIVED 3

// The own character's values the client shows are held to these after a map change, so that a
// value grown past what the panels can show never reaches them.
#define OWN_EXP_LIMIT 99999998u
#define OWN_EXP_NEXT_LIMIT 99999999u
#define OWN_MONEY_LIMIT 99999998
#define OWN_HP_LIMIT 30000
#define OWN_MP_LIMIT 9999
#define OWN_ATTACK_SPEED_LIMIT 1000
// The highest map byte an entering or re-entered own character may carry.
#define OWN_ENTRY_BYTE_LIMIT 81

// Heights the own actor and the gates are put on the ground from.
static const float kGroundProbeZ = 500.0f;

static void QueueRequest(const BYTE* pMessage, int iLength) { SendQueueAppend(pMessage, iLength); }

void RequestWorldEntryPart(int iPart) {
    const BYTE abyRequest[5] = {42, 0, 0, 0, static_cast<BYTE>(iPart)};
    QueueRequest(abyRequest, sizeof abyRequest);
}

void RequestReenterWorld() {
    const BYTE abyRequest[4] = {43, 0, 0, 0};
    QueueRequest(abyRequest, sizeof abyRequest);
}

void RequestInWorld() {
    const BYTE abyRequest[4] = {44, 0, 0, 0};
    QueueRequest(abyRequest, sizeof abyRequest);
}

static void ForgetOwnCharacter() {
    g_wMyServerId = 0xFFFF;
    g_wMyActor = NO_ACTOR;
}

// The caption of a loading step from its catalogue line, as plain text.
static void SetLoadingCaption(int iLine) {
    snprintf(g_szLoadingText, sizeof g_szLoadingText, "%s", CatalogueLine(iLine));
}

static void ShowLoadingStep(int bMapChange, float fProgress, int iCaptionLine) {
    g_fLoadProgress = fProgress;
    g_fLoadProgressTarget = fProgress;
    if (bMapChange) {
        DrawMapChangeScreen(fProgress);
    } else {
        SetLoadingCaption(iCaptionLine);
        DrawLoadingScreen(fProgress);
    }
}

// Steps 1 to 5 of the load: the timer stops, the previous world's resources and tables go.
static void ReleasePreviousWorld(int bKeepParty) {
    g_bFrameTimerOn = 0;
    StopFrameTimer();
    g_iLoadingPictureTex = -1;

    if (g_pTerrain != nullptr) g_pTerrain->Release();
    if (g_pEffectManager != nullptr) g_pEffectManager->Clear();
    if (g_pBillboard != nullptr) g_pBillboard->Clear();
    if (g_pTextRenderer != nullptr) g_pTextRenderer->FlushCache();
    if (g_pUITextures != nullptr) {
        g_pUITextures->ReleaseGroup(2);
        g_pUITextures->ReleaseGroup(3);
    }
    FreeMonsterSpriteSets();

    // The pictures loaded on demand are loaded again when next shown.
    ForgetOnDemandPictures();
    for (int i = 0; i < AMBIENT_TIMER_COUNT; ++i) g_aAmbientTimers[i] = i;

    if (g_pActors != nullptr) memset(g_pActors, 0, sizeof(Actor) * MAX_ACTORS);
    if (g_pActorSlotById != nullptr) memset(g_pActorSlotById, 0, sizeof(WORD) * MAX_ACTORS);
    if (g_pGroundItems != nullptr) memset(g_pGroundItems, 0, sizeof(GroundItem) * MAX_GROUND_ITEMS);
    if (g_pGroundItemSlotById != nullptr) memset(g_pGroundItemSlotById, 0, sizeof(WORD) * GROUND_ITEM_IDS);
    if (g_pGroundItems2 != nullptr) memset(g_pGroundItems2, 0, sizeof(GroundItem) * MAX_GROUND_ITEMS2);
    if (g_pGroundItem2SlotById != nullptr) memset(g_pGroundItem2SlotById, 0, sizeof(WORD) * GROUND_ITEM2_IDS);
    if (g_pDecals != nullptr) memset(g_pDecals, 0, sizeof(Decal) * MAX_DECALS);
    g_nDecals = 0;
    InitMissiles();
    // The gates of the new map take effect slots 0, 1, 2 ... in the order of their list.
    memset(g_EffectSlots, 0, sizeof g_EffectSlots);
    g_nEffectDrawList = 0;
    ClearAttachedEffects();
    g_iAttachedDrawCount = 0;
    if (!bKeepParty) {
        g_bInParty = 0;
        g_iPartyCount = 0;
    }
    ForgetOwnCharacter();
    g_nActorDrawList = 0;
    g_nVisibleGroundItems = 0;
    g_nVisibleGroundItems2 = 0;
}

static void ResetEditBox(int iBox, int iLimit) {
    if (g_apEditBox[iBox] == nullptr) return;
    g_apEditBox[iBox]->Clear();
    g_apEditBox[iBox]->SetMaxLength(iLimit);
}

// The per-window selections of a stay in the world, none chosen.
static void ResetWindowSelections() {
    g_iPartySel = -1;
    g_iGuildSel = -1;
    g_iFriendSel = -1;
    g_iQuestSel = -1;
    g_iShopPlusRow = -1;
    g_iShopMinusRow = -1;
    g_iSellPlusRow = -1;
    g_iSellMinusRow = -1;
}

// The raise hints of the State and Skill windows: none lit until the new stay's values come and
// recompute them, so that no raise is offered (or asked for) on the last stay's points.
static void ClearLevelUpHints() {
    g_bStatUpHint = 0;
    memset(g_awStatUpCost, 0, sizeof g_awStatUpCost);
    g_bSkillUpHint = 0;
    memset(g_awSkillUpCost, 0, sizeof g_awSkillUpCost);
}

// What belongs to one stay on a map and is cleared on every map: the raise hints, the gates, the
// selections, the two list requests and the day.
static void ResetMapStay() {
    ClearLevelUpHints();
    g_nMoonGates = 0;
    ResetWindowSelections();
    g_bBankListWanted = 0;
    g_bGuildBankListWanted = 0;
    g_iDayPhase = 1;
    ResetShopAndTradeForPlay();
    ResetEventDialog();
    // A composition is asked for on one map; its target slot must not be sent from the next.
    g_wCompTarget = 0xFFFF;
    for (int row = 0; row < COMP_ROWS; ++row) {
        g_aiCompRowSlot[row] = -1;
        g_aiCompRowCount[row] = 0;
    }
}

// The right-drag camera, the held buttons and their repeats, the thing under the cursor and the
// targeting mode: nothing the pointer did in the last stay carries over.
static void ResetPointerState() {
    g_bRightDragCamera = 0;
    g_iLButtonHeldFrames = 0;
    g_iMoveRepeatFrames = 0;
    g_iRepeatPhase = 0;
    g_iRepeatCount = 0;
    g_iCursorTargetKind = CURSOR_TARGET_NONE;
    g_wCursorTargetSlot = 0xFFFF;
    g_iTargetingMode = 0;
    g_bTargetingArmed = 0;
}

// The interface state of the previous stay in the world.
static void ResetInterfaceForEntry() {
    g_iActiveEditBox = EDITBOX_CHAT;
    g_bTextInputOn = 1;
    ResetPointerState();
    g_iMouseOverWindow = 0;
    g_bDragIcon = 0;
    g_iItemDescSource = 0;
    g_iPersonalShopState = 0;
    g_iNoticeTimer = 0;
    g_iChatVisibleLines = 5;
    g_iInvTab = 0;
    ResetBankTables();
    ResetMapStay();
}

// The party and the guild of the previous character, with the member counts their windows' lists
// were set for: the next character's lists start from none.
static void ClearPartyAndGuild() {
    ForgetParty();
    g_wPartyListedCount = 0;
    memset(&g_GuildInfo, 0, sizeof g_GuildInfo);
    g_wGuildListedCount = 0;
}

// The own character's values of the previous stay.
static void ClearOwnCharacterValues() {
    g_fHpPercent = 0.0f;
    g_fMpPercent = 0.0f;
    g_fExpPercent = 0.0f;
    g_iOnlineShopValue = 0;
    g_iMoney = 0;
    g_iStatPoints = 0;
    g_iSkillPoints = 0;
    memset(g_aiStatBase, 0, sizeof g_aiStatBase);
    memset(g_aiStat, 0, sizeof g_aiStat);
    memset(g_aiCombatValue, 0, sizeof g_aiCombatValue);
    memset(g_aiCombatPercent, 0, sizeof g_aiCombatPercent);
    // The worn items and the own summon too: the next character's lists name only the slots it
    // fills, and what it does not wear must not stay in the windows, nor be dragged.
    memset(g_aEquipSlots, 0, sizeof g_aEquipSlots);
    memset(g_aInventory, 0, sizeof g_aInventory);
    g_iInvCapacity = 15;
    g_iInvTab = 0;
    memset(g_aSkillList, 0, sizeof g_aSkillList);
    g_nSkillList = 0;
    memset(&g_OwnSummon, 0, sizeof g_OwnSummon);
    memset(g_aSummonSlots, 0, sizeof g_aSummonSlots);
    ClearPartyAndGuild();
}

// The device state the progress screens draw with. A map change sets only the texture stage's
// colour and keeps the blend it had.
static void SetProgressScreenStates(int bMapChange) {
    if (g_pd3dDevice == nullptr) return;
    IDirect3DDevice8* d = g_pd3dDevice;
    d->SetRenderState(D3DRS_ZENABLE, 2);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    if (!bMapChange) {
        d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }
    d->SetTransform(D3DTS_WORLD, &g_matWorld);
    d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_ANISOTROPIC);
    d->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    if (!bMapChange) d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetMaterial(&g_UIMaterial);
    d->SetRenderState(D3DRS_AMBIENT, 0x00606060);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
}

// The camera at the origin looking along y, as on the logos.
static void ResetEntryCamera() {
    g_fCameraRoll = 1.5705f;
    g_vCameraEye = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    g_vViewDir = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    g_vCameraSide = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    if (g_pCamera == nullptr) return;
    g_pCamera->SetVectors(&g_vCameraEye.x, &g_vViewDir.x, &g_vCameraSide.x);
    g_pCamera->UpdateView(&g_matView, &g_matViewInverse);
}

static void LoadLoadingPicture() {
    if (g_pUITextures == nullptr) return;
    char szName[128];
    snprintf(szName, sizeof szName, "Texture\\%s_%d.%s", g_aszLoadingPictureNames[GetRandomBelow(LOADING_PICTURES)],
             g_iScreenWidth, g_szTexExt);
    g_iLoadingPictureTex = g_pUITextures->Load(szName, D3DFMT_A8R8G8B8, 3);
}

// A map that cannot be loaded ends the program: the link goes and the quit follows this frame.
static void GiveUpOnMap() {
    g_bWorldEntered = 0;
    CloseGameSocket();
    ForgetOwnCharacter();
}

// The map and what depends on it, with the progress at 40 and 50. The map's water and lighting
// are set up only on a map that loaded; a failed load leaves them as they are, since the program
// is about to quit and they would read a map that is not there. Returns the load's result.
static DWORD LoadMapWithEnvironment(int bMapChange) {
    const DWORD dwLoaded = LoadMap();
    if (!dwLoaded) GiveUpOnMap();
    ShowLoadingStep(bMapChange, 40.0f, 85);
    if (dwLoaded) {
        SetupMapWater();
        SetupDayNightLighting();
    }
    ShowLoadingStep(bMapChange, 50.0f, 86);
    return dwLoaded;
}

// Steps 13 to 15 of the load: the last progress step, the send queue emptied of whatever was
// queued meanwhile, the timer started again and the wait (or, after a failed load, the quit).
static void FinishLoad(int bMapChange, DWORD dwLoaded, int iWaitState) {
    g_fLoadProgress = 60.0f;
    g_fLoadProgressTarget = 60.0f;
    g_bLinkLostShown = 0;
    ShowLoadingStep(bMapChange, 60.0f, 87);

    g_bPingPending = 0;
    LockSendQueue();
    g_iSendQueueLen = 0;
    UnlockSendQueue();
    g_iWorldEntryFrames = 0;
    g_aiWorldEntryPart[0] = PART_TO_ASK;

    StartFrameTimer();
    g_bFrameTimerOn = 1;
    g_iGameState = iWaitState;
    if (!dwLoaded) {
        g_iGamePhase = PHASE_QUIT;
        g_iGameState = STATE_QUIT;
    }
}

void RunWorldEntryLoad() {
    ReleasePreviousWorld(0);
    LoadLoadingPicture();
    ResetEditBox(EDITBOX_CHAT, 76);
    ResetEditBox(EDITBOX_AMOUNT, 9);
    ResetInterfaceForEntry();
    ResetEntryCamera();
    SetProgressScreenStates(0);

    ShowLoadingStep(0, 0.0f, 83);
    LoadGameSprites();
    ShowLoadingStep(0, 10.0f, 84);
    const DWORD dwLoaded = LoadMapWithEnvironment(0);
    ClearInputState();

    ClearOwnCharacterValues();
    g_aiWorldEntryPart[0] = PART_TO_ASK;
    g_aiWorldEntryPart[1] = 0;
    g_aiWorldEntryPart[2] = 0;
    g_aiWorldEntryPart[3] = 0;
    FinishLoad(0, dwLoaded, STATE_WORLD_ENTRY);
}

void RunMapChangeLoad() {
    ReleasePreviousWorld(1);
    ResetEditBox(EDITBOX_CHAT, 76);
    ResetEditBox(EDITBOX_AMOUNT, 9);
    ResetMapStay();
    SetProgressScreenStates(1);

    ShowLoadingStep(1, 0.0f, 83);
    LoadGameSprites();
    ShowLoadingStep(1, 10.0f, 84);
    const DWORD dwLoaded = LoadMapWithEnvironment(1);
    ResetEntryCamera();
    ClearInputState();
    // The other three parts stay as the map-change message left them (not wanted).
    FinishLoad(1, dwLoaded, STATE_MAP_CHANGE);
}

// The shown progress creeps toward its target by one a frame.
static void CreepProgress(int bMapChange) {
    if (g_fLoadProgress <= g_fLoadProgressTarget - 1.0f) g_fLoadProgress += 1.0f;
    if (bMapChange) {
        DrawMapChangeScreen(g_fLoadProgress);
    } else {
        DrawLoadingScreen(g_fLoadProgress);
    }
}

// The server's data did not come within the wait: the link goes and the login screen comes back,
// without a message. Returns 1 when the wait has run out.
static int WaitRanOut() {
    ++g_iWorldEntryFrames;
    if (g_iWorldEntryFrames <= WORLD_ENTRY_WAIT_FRAMES) return 0;
    g_bWorldEntered = 0;
    CloseGameSocket();
    ForgetOwnCharacter();
    g_iGamePhase = PHASE_LOGIN;
    g_iGameState = STATE_LOGIN_LOAD;
    g_dwLastSendFlush = g_dwTickTime;
    return 1;
}

static void NoteAsked() {
    g_iNetIdleFrames = 0;
    g_bPingPending = 0;
}

// Puts the own actor on the floor under it: the floor found from high above, the light there.
static void PutOwnActorOnGround() {
    Actor* pOwn = OwnActor();
    if (pOwn == nullptr || g_pTerrain == nullptr) return;
    const float afPoint[3] = {pOwn->m_fX, pOwn->m_fY, kGroundProbeZ};
    float fDistance = 9999.0f;
    DWORD dwFloor = 0, dwFace = 0;
    float fU = 0.0f, fV = 0.0f;
    g_pTerrain->GetFloorUnder(afPoint, &fDistance, &dwFloor, &dwFace, &fU, &fV);
    pOwn->m_fZ = 500.05f - fDistance;
    pOwn->m_dwShade = g_pTerrain->GetLightAt(dwFloor, dwFace, fU, fV);
}

// The gates of the map: their minimap markers, their ground heights and their effects, gate i
// in effect slot i.
static void PlaceGates() {
    int nGates = g_nMoonGates;
    if (nGates < 0) nGates = 0;
    if (nGates > MAX_MOON_GATES) nGates = MAX_MOON_GATES;
    for (int i = 0; i < nGates; ++i) {
        const float fX = static_cast<float>(g_aMoonGates[i].m_wX);
        const float fY = static_cast<float>(g_aMoonGates[i].m_wY);
        g_afGateMiniMapX[i] = g_fMiniMapCellPixels * fX + g_fMiniMapLeft - 2.0f;
        g_afGateMiniMapY[i] =
            g_fMiniMapCellPixels * (static_cast<float>(g_iWalkGridHeight) - fY) + g_fMiniMapTop - 2.0f;
        const float afProbe[3] = {fX, fY, kGroundProbeZ};
        g_afGateZ[i] = g_pTerrain != nullptr ? kGroundProbeZ - g_pTerrain->GetHeight(afProbe) : 0.0f;
        const float afEffect[3] = {fX, fY, g_afGateZ[i] + 2.0f};
        CreateSimpleEffect(afEffect, 121, 0);
    }
}

// The interface and play state of one stay in the world, cleared when play starts.
static void ResetPlayState() {
    g_vPickPoint = D3DXVECTOR2(0.0f, 0.0f);
    g_bTextInputOn = 1;
    g_iActiveEditBox = EDITBOX_CHAT;
    g_iItemDescSource = 0;
    ResetPointerState();
    g_wSelectedActorSlot = 0;
    g_iMouseOverWindow = 0;
    g_iClickedWindow = 0;
    g_bDragIcon = 0;
    g_bCtrlDown = 0;
    g_bShiftDown = 0;
    memset(g_szNotice, 0, sizeof g_szNotice);
    g_iNoticeTimer = 0;
    g_nActorDrawList = 0;
    g_nVisibleGroundItems = 0;
    g_nVisibleGroundItems2 = 0;
    g_nEffectDrawList = 0;
    g_bSceneDimmed = 0;
    g_fSceneBrightness = 1.0f;
}

// The end of an entry or a map change: the client says it is in, keeps the finished progress
// screen as the picture that fades into play, resets one stay's state, starts the time step, the
// windows and the music, puts the own actor and the gates on the ground and switches to play.
static void CompleteEntry(int bMapChange) {
    RequestInWorld();
    if (bMapChange) {
        DrawMapChangeScreen(100.0f);
    } else {
        DrawLoadingScreen(100.0f);
    }
    if (g_pScreenCapture != nullptr) {
        g_pScreenCapture->Grab();
        g_pScreenCapture->SetPos(0.01f, -0.02f);
    }
    g_bWorldEntered = 1;
    ResetPlayState();

    g_WorldMaterial = g_Material;
    g_dwServerTimeStamp = timeGetTime();
    g_dwFade = 260;
    StartTimeStep(timeGetTime());
    ResetWindowStates();
    OpenDefaultWindows();
    if (!bMapChange && g_pd3dDevice != nullptr) {
        g_pd3dDevice->SetVertexShader(D3DFVF_SPRITEVERTEX);
        g_pd3dDevice->SetRenderState(D3DRS_AMBIENT, 0x00C0C0C0);
    }
    if (g_pUITextures != nullptr) g_pUITextures->ReleaseGroup(3);
    PlayBgm(g_iMapNo + g_iBgmOffset);
    // A reason the receive thread stored meanwhile is shown in the error window.
    if (g_bLinkLostShown == 1) OpenWindow(CnltErrorMessage);
    PutOwnActorOnGround();
    PlaceGates();

    RefreshMouse();
    g_dwLastSendFlush = g_dwTickTime;
    g_iGamePhase = PHASE_PLAY;
    g_iGameState = STATE_PLAY;
}

// A re-entered own character that cannot be taken is asked for again from the start.
static void RefuseReenteredCharacter() {
    g_aiWorldEntryPart[0] = PART_TO_ASK;
    g_aiWorldEntryPart[1] = 0;
    g_aiWorldEntryPart[2] = 0;
    g_aiWorldEntryPart[3] = 0;
    g_bWorldEntered = 0;
    ForgetOwnCharacter();
}

// Whether the own character that has come may be taken: its record is there and its map byte
// lies inside the map table. One that may not is refused and asked for again from part 1.
static int TakeOwnCharacter() {
    const Actor* pOwn = OwnActor();
    if (pOwn != nullptr && pOwn->m_byEntryByte <= OWN_ENTRY_BYTE_LIMIT) return 1;
    RefuseReenteredCharacter();
    return 0;
}

void RunWorldEntryWait() {
    CreepProgress(0);
    if (g_aiWorldEntryPart[0] == PART_RECEIVED && g_aiWorldEntryPart[1] == PART_RECEIVED &&
        g_aiWorldEntryPart[2] == PART_RECEIVED && g_aiWorldEntryPart[3] == PART_RECEIVED &&
        g_wMyServerId != 0xFFFF) {
        if (TakeOwnCharacter()) CompleteEntry(0);
        return;
    }
    if (WaitRanOut()) return;
    // One part asked per frame, in order; an asked part that has not come is asked again every
    // WORLD_ENTRY_ASK_FRAMES frames.
    for (int i = 0; i < 4; ++i) {
        if (g_aiWorldEntryPart[i] != PART_TO_ASK) continue;
        RequestWorldEntryPart(i + 1);
        g_aiWorldEntryPart[i] = PART_ASKED;
        NoteAsked();
        return;
    }
    if (g_iWorldEntryFrames % WORLD_ENTRY_ASK_FRAMES != 0) return;
    for (int i = 0; i < 4; ++i) {
        if (g_aiWorldEntryPart[i] != PART_ASKED) continue;
        RequestWorldEntryPart(i + 1);
        return;
    }
}

static void CapValue(int* piValue, int iLimit) {
    if (*piValue > iLimit) *piValue = iLimit;
}

// The own values kept across a map change, held to what the panels show.
static void CapOwnValues(Actor* pOwn) {
    if (pOwn->m_dwExp > OWN_EXP_LIMIT) pOwn->m_dwExp = 0;
    if (pOwn->m_dwExpNext > OWN_EXP_NEXT_LIMIT) pOwn->m_dwExpNext = OWN_EXP_NEXT_LIMIT;
    if (g_iMoney > OWN_MONEY_LIMIT) g_iMoney = 0;
    if (g_iOnlineShopValue > OWN_MONEY_LIMIT) g_iOnlineShopValue = 0;
    if (pOwn->m_wHp > OWN_HP_LIMIT) pOwn->m_wHp = OWN_HP_LIMIT;
    if (pOwn->m_wMaxHp > OWN_HP_LIMIT) pOwn->m_wMaxHp = OWN_HP_LIMIT;
    if (pOwn->m_wMp > OWN_MP_LIMIT) pOwn->m_wMp = OWN_MP_LIMIT;
    if (pOwn->m_wMaxMp > OWN_MP_LIMIT) pOwn->m_wMaxMp = OWN_MP_LIMIT;
    if (pOwn->m_iAttackSpeed > OWN_ATTACK_SPEED_LIMIT) pOwn->m_iAttackSpeed = OWN_ATTACK_SPEED_LIMIT;
    // The values of the enter message: attributes (base and shown), the first two combat values,
    // the six percentages and the last two combat values.
    for (int& v : g_aiStatBase) CapValue(&v, 199);
    for (int& v : g_aiStat) CapValue(&v, 250);
    CapValue(&g_aiCombatValue[0], 50000);
    CapValue(&g_aiCombatValue[1], 50000);
    for (int& v : g_aiCombatPercent) CapValue(&v, 10000);
    CapValue(&g_aiCombatValue[2], 5000);
    CapValue(&g_aiCombatValue[3], 5000);
}

void RunMapChangeWait() {
    CreepProgress(1);
    if ((g_bWorldEntered == 1 || g_aiWorldEntryPart[0] == PART_RECEIVED) && g_wMyServerId != 0xFFFF) {
        if (!TakeOwnCharacter()) return;
        CapOwnValues(OwnActor());
        CompleteEntry(1);
        return;
    }
    if (WaitRanOut()) return;
    if (g_aiWorldEntryPart[0] == PART_TO_ASK) {
        RequestReenterWorld();
        g_aiWorldEntryPart[0] = PART_ASKED;
        NoteAsked();
    } else if (g_iWorldEntryFrames % WORLD_ENTRY_ASK_FRAMES == 0 && g_aiWorldEntryPart[0] == PART_ASKED) {
        RequestReenterWorld();
    }
}
