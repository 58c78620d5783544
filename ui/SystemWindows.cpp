/*
 * Draws and handles clicks for the error window, the three-page option window and the online help
 * window, and loads the help, shop, say and class pictures into tables on first use. Click
 * handlers compare g_iMouseX and g_iMouseY with offsets from the window's position, change shared
 * settings and then send a request or tell the terrain or music player. g_iOptionPage picks both
 * what the option window draws and which click handler runs. A help click moves g_iHelpPage and
 * loads that page's picture, and the next draw binds it.
 */
#include "ui/SystemWindows.h"

#include <cstdio>
#include <cstring>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ScreenCapture.h"
#include "engine/graphics/Terrain.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/TextureFile.h"
#include "engine/graphics/UITextures.h"
#include "engine/sound/BgmPlayer.h"
#include "engine/sound/Sound.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/Requests.h"
#include "platform/win32/Timer.h"
#include "ui/CharacterSettings.h"
#include "ui/Chat.h"
#include "ui/Input.h"
#include "ui/PreGame.h"
#include "ui/UISprites.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/DayNightState.h"
#include "world/MapState.h"

// An entry of -1 means the picture is not loaded; LoadOnDemandPicture fills only such entries.
int g_aiOnlineHelpTex[HELP_PAGES] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int g_aiShopTex[SHOP_PICTURES] = {-1, -1, -1, -1, -1};
int g_aiSayTex[SAY_PICTURES] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// 0 is the revive and quit page, 1 the play options with camera speed, 2 graphics and sound; other
// values draw no panel and ignore clicks below the tabs.
int g_iOptionPage;
int g_bMusicSliderHeld;
int g_bSoundSliderHeld;
// Index into g_aiOnlineHelpTex; a value outside 0 to HELP_PAGES - 1 draws nothing.
int g_iHelpPage;

namespace {

// Quitting is refused this long after the server's last time stamp (a map change), so that the
// server has settled the character before the link goes.
const DWORD kQuitHoldMs = 5000;
const int kQuitRefusedLine = 88;
const int kChatKindSystem = 5;

// The camera speeds the option window offers.
const float kCameraSlow = 8.0f;
// DrawWndGameOption compares the camera speed with these constants exactly, so any other speed
// lights the middle lamp.
const float kCameraMiddle = 15.0f;
const float kCameraFast = 30.0f;

// ---------------------------------------------------------------------------------------------
// On-demand pictures.

// One picture of a family into its table entry: "<dir>\Texture\<prefix><index>.<ext>", the index
// written with at least the given number of digits. A header whose format byte is 1 (a colour-mapped TGA,
// a palette TXB) takes a 16-bit texture with 1-bit alpha, anything else 32 bits.
void LoadOnDemandPicture(int* table, int count, int index, const char* prefix, int digits) {
    // An index out of range or an entry already loaded is left alone, so calling this again for a
    // loaded picture does nothing.
    if (table == nullptr || index < 0 || index >= count || table[index] != -1) return;
    if (g_pUITextures == nullptr) return;
    char szPath[UI_TEXTURE_PATH_BYTES];
    // For example, prefix "OnlineHelp" with 2 digits and index 5 gives
    // "<dir>\Texture\OnlineHelp05.<ext>"; "Shop" with 1 digit and index 3 gives "Shop3".
    const int len =
        snprintf(szPath, sizeof szPath, "%s\\Texture\\%s%0*d.%s", g_szCurrentDir, prefix, digits, index, g_szTexExt);
    // A path that would not fit is not loaded; the entry stays -1, so a later call tries again.
    if (len < 0 || len >= static_cast<int>(sizeof szPath)) return;
    BYTE formatByte = 0;
    // An extension starting with "tga" reads a TGA header, anything else a TXB header; when the
    // header cannot be read the format byte stays 0 and the texture gets 32 bits.
    if (strncmp(g_szTexExt, "tga", 3) == 0) {
        TgaHeader header;
        if (ReadTGAHeader(szPath, &header)) formatByte = header.byImageType;
    } else {
        TxbHeader header;
        if (ReadTXBHeader(szPath, &header)) formatByte = header.byType;
    }
    const D3DFORMAT format = formatByte == 1 ? D3DFMT_A1R5G5B5 : D3DFMT_A8R8G8B8;
    table[index] = g_pUITextures->Load(szPath, format, 2);
}

// ---------------------------------------------------------------------------------------------
// Drawing and hit helpers.

void Bind(int slot) {
    // Only slots above 0 are bound, so a picture still at -1 leaves the texture already bound in
    // place.
    if (g_pUITextures != nullptr && slot > 0) g_pUITextures->SetTexture(0, slot);
}

void DrawAt(CImage* image, int x, int y) {
    if (image != nullptr) image->DrawAt(static_cast<float>(x), static_cast<float>(y));
}

void Click() { PlaySoundEffect(0, 0); }

int WindowX(int id) { return g_aWindowState[id].m_iX; }
int WindowY(int id) { return g_aWindowState[id].m_iY; }

// The option window's switches: the lamp column of a setting that is on or off, and the on and
// off hit columns.
const int kLampOnX = 110;
const int kLampOffX = 139;
const int kSwitchOnX0 = 111, kSwitchOnX1 = 120;
const int kSwitchOffX0 = 140, kSwitchOffX1 = 149;
// The switch rows' tops below the window's top; a row is 10 pixels high.
const int kServerOptionRows[5] = {39, 57, 75, 93, 111};
const int kSwitchRowHeight = 9;

void DrawLamp(int x, int y, int on, int row) {
    DrawAt(g_pImageSwitchLamp, x + (on ? kLampOnX : kLampOffX), y + row);
}

// Which switch of a row the mouse is on: 1 on, 0 off, -1 neither.
int SwitchUnderMouse(int x, int y, int row) {
    // For a row at 57 in a window at y = 100, the mouse must be between 157 and 166.
    if (g_iMouseY < y + row || g_iMouseY > y + row + kSwitchRowHeight) return -1;
    if (g_iMouseX >= x + kSwitchOnX0 && g_iMouseX <= x + kSwitchOnX1) return 1;
    if (g_iMouseX >= x + kSwitchOffX0 && g_iMouseX <= x + kSwitchOffX1) return 0;
    return -1;
}

int* ServerOption(int i) {
    int* const options[5] = {&g_bServerOption1, &g_bServerOption2, &g_bServerOption3, &g_bServerOption4,
                             &g_bServerOption5};
    // i must be 0 to 4; every caller loops over exactly those five.
    return options[i];
}

// The terrain shows no light map at night (day phases 4 and 5).
void TellTerrainRenderOptions() {
    if (g_pTerrain == nullptr) return;
    // A phase outside 1 to 6 leaves the terrain's options as they were.
    switch (g_iDayPhase) {
    case 1:
    case 2:
    case 3:
    case 6: g_pTerrain->SetRenderOptions(g_bEnableLightMap, g_bEnableBumpMap); break;
    case 4:
    case 5: g_pTerrain->SetRenderOptions(0, g_bEnableBumpMap); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// Option window clicks.

void ClickQuit() {
    // A second quit click while already quitting does nothing.
    if (g_iGamePhase == PHASE_QUIT) return;
    // DWORD subtraction keeps the elapsed time right across a wrap of timeGetTime; with a stamp at
    // 1000 and now 5500, 4500 ms have passed and quitting is refused.
    if (timeGetTime() - g_dwServerTimeStamp <= kQuitHoldMs) {
        AddChatLine(CatalogueLine(kQuitRefusedLine), kChatKindSystem);
        return;
    }
    // Only during play: an open trade is cancelled, open party and trade invitations are refused,
    // and the settings and window layout are saved before the link closes.
    if (g_iGameState == STATE_PLAY) {
        if (g_aWindowState[CnltTradeLeft].m_bOpen) RequestTradeCancel();
        if (g_aWindowState[CnltInviteParty].m_bOpen) RequestPartyInviteReply(0);
        if (g_aWindowState[CnltInviteTrade].m_bOpen) RequestTradeInviteReply(0);
        SaveCharacterSettings();
        SaveWindowLayout();
    }
    // What was just asked of the server leaves before the link goes; the queue is dropped with
    // the link otherwise.
    if (g_iSendQueueLen > 0) SendQueueFlush();
    CloseGameSocket();
    g_iGamePhase = PHASE_QUIT;
    g_iGameState = STATE_QUIT;
}

void ClickOptionActions(int x, int y) {
    // Revive is asked only when the own actor is dead, yet the window closes with a click either
    // way.
    if (MouseIn(x + 20, x + 120, y + 38, y + 49)) {
        const Actor* me = OwnUsedActor();
        if (me != nullptr && me->m_bDead) RequestRevive();
    } else if (MouseIn(x + 22, x + 85, y + 57, y + 66)) {
        ClickQuit();
    } else {
        // A press outside both actions keeps the window open and silent.
        return;
    }
    CloseWindow(CnltGameOption);
    Click();
}

void ClickPlayOptions(int x, int y) {
    bool changed = false;
    // The first row whose switch is under the mouse wins; the loop stops there.
    for (int i = 0; i < 5 && !changed; ++i) {
        const int on = SwitchUnderMouse(x, y, kServerOptionRows[i]);
        if (on < 0) continue;
        *ServerOption(i) = on;
        changed = true;
    }
    // The camera-speed row is tried only when no option switch was hit.
    if (!changed && g_iMouseY >= y + 130 && g_iMouseY <= y + 141) {
        if (g_iMouseX >= x + 81 && g_iMouseX <= x + 91) {
            g_fCameraRotateSpeed = kCameraSlow;
            changed = true;
        } else if (g_iMouseX >= x + 108 && g_iMouseX <= x + 118) {
            g_fCameraRotateSpeed = kCameraMiddle;
            changed = true;
        } else if (g_iMouseX >= x + 140 && g_iMouseX <= x + 149) {
            g_fCameraRotateSpeed = kCameraFast;
            changed = true;
        }
    }
    // Each change of this page is followed by one RequestSetOption; a press that changes nothing
    // sends nothing.
    if (!changed) return;
    Click();
    RequestSetOption();
}

// A press on a volume knob holds its slider; the mouse-move handler then moves it.
bool HoldSlider(int x, int y, int volume, int top, int* held) {
    // The knob's hit area is 25 pixels wide starting at x + 22 + volume and 7 high; with volume 40
    // it spans x + 62 to x + 87.
    if (!MouseIn(x + 22 + volume, x + 47 + volume, y + top, y + top + 7)) return false;
    *held = 1;
    g_iDragAnchorX = g_iMouseX;
    g_iDragAnchorY = g_iMouseY - volume;
    g_bSkipMouseMove = 0;
    return true;
}

void ClickGraphicsAndSound(int x, int y) {
    // A hit on a knob ends the click, so the switches are not looked at.
    if (HoldSlider(x, y, g_iMouseVolumeSetting, 146, &g_bMusicSliderHeld)) return;
    if (HoldSlider(x, y, g_iSoundVolumeSetting, 177, &g_bSoundSliderHeld)) return;

    // Light map and bump map feed the terrain's render options, so both are passed on at once; the
    // plain switches below only set their flags.
    int on = SwitchUnderMouse(x, y, 39);
    if (on >= 0) {
        g_bEnableLightMap = on;
        Click();
        TellTerrainRenderOptions();
        return;
    }
    on = SwitchUnderMouse(x, y, 111);
    if (on >= 0) {
        g_bEnableBumpMap = on;
        Click();
        TellTerrainRenderOptions();
        return;
    }
    struct PlainSwitch {
        int row;
        BOOL* flag;
    };
    const PlainSwitch plain[] = {{57, &g_bEnableWave}, {75, &g_bEnableFog}, {93, &g_bEnableParticle},
                                 {161, &g_bEnableSound}};
    for (const PlainSwitch& s : plain) {
        on = SwitchUnderMouse(x, y, s.row);
        if (on < 0) continue;
        *s.flag = on;
        Click();
        return;
    }
    on = SwitchUnderMouse(x, y, 129);
    // On plays the current map's track; off stops the music before the flag is cleared.
    if (on == 1) {
        g_bEnableMusic = 1;
        Click();
        PlayBgm(g_iBgmOffset + g_iMapNo);
    } else if (on == 0) {
        PlayBgm(-1);
        g_bEnableMusic = 0;
        Click();
    }
}

}  // namespace

void LoadOnlineHelpTexture(int page) { LoadOnDemandPicture(g_aiOnlineHelpTex, HELP_PAGES, page, "OnlineHelp", 2); }

// Every shop picture is asked for; those already loaded are skipped.
void LoadShopTextures() {
    for (int i = 0; i < SHOP_PICTURES; ++i) LoadOnDemandPicture(g_aiShopTex, SHOP_PICTURES, i, "Shop", 1);
}

void LoadSayTexture(int index) { LoadOnDemandPicture(g_aiSayTex, SAY_PICTURES, index, "say", 2); }

void LoadClassTexture(int iClass) { LoadOnDemandPicture(g_aiClassTex, CREATE_CLASS_BUTTONS, iClass, "class", 2); }

// Every entry is marked unloaded, so each next request reads its picture from file again.
void ForgetOnDemandPictures() {
    for (int& tex : g_aiOnlineHelpTex) tex = -1;
    for (int& tex : g_aiShopTex) tex = -1;
    for (int& tex : g_aiSayTex) tex = -1;
    for (int& tex : g_aiClassTex) tex = -1;
}

// ---------------------------------------------------------------------------------------------
// Error window.

void DrawWndErrorMessage(int) {
    const int x = WindowX(CnltErrorMessage), y = WindowY(CnltErrorMessage);
    DrawAt(g_pImageErrorFrame, x, y);
    // The text comes from the servers and the catalogue: drawn as it stands, never as a format,
    // and read no further than its buffer.
    if (g_pTextRenderer != nullptr && memchr(g_szErrorWindowText, '\0', sizeof g_szErrorWindowText) != nullptr &&
        g_szErrorWindowText[0] != '\0') {
        g_pTextRenderer->DrawTextPlain(1, x + 11, y + 31, 255, g_crTextLightGrey, g_crTextDarkGrey,
                                       g_szErrorWindowText);
    }
    DrawAt(g_pImageOkButton, x + 138, y + 109);
}

void ClickWndErrorMessage() {
    const int x = WindowX(CnltErrorMessage), y = WindowY(CnltErrorMessage);
    // Only the close box or the OK button act; either closes the link, grabs the screen and
    // returns to loading the login.
    if (!MouseIn(x + 192, x + 202, y + 5, y + 15) && !MouseIn(x + 138, x + 178, y + 109, y + 126)) return;
    CloseGameSocket();
    if (g_pScreenCapture != nullptr) g_pScreenCapture->Grab();
    g_bWorldEntered = 0;
    g_iGamePhase = PHASE_LOGIN;
    g_iGameState = STATE_LOGIN_LOAD;
}

// ---------------------------------------------------------------------------------------------
// Option window.

void DrawWndGameOption(int) {
    const int x = WindowX(CnltGameOption), y = WindowY(CnltGameOption);
    DrawAt(g_pImageOptionFrame, x, y);
    switch (g_iOptionPage) {
    case 0: DrawAt(g_pImageOptionPanel1, x + 22, y + 39); break;
    case 1: {
        DrawAt(g_pImageOptionPanel2, x + 22, y + 39);
        DrawAt(g_pImageOptionPanel3, x + 22, y + 128);
        for (int i = 0; i < 5; ++i) DrawLamp(x, y, *ServerOption(i), kServerOptionRows[i]);
        int lampX = 108;
        // The lamp sits over the button of the current speed: 81 slow, 108 middle, 139 fast.
        if (g_fCameraRotateSpeed == kCameraSlow) lampX = 81;
        else if (g_fCameraRotateSpeed == kCameraFast) lampX = 139;
        DrawAt(g_pImageSwitchLamp, x + lampX, y + 130);
        break;
    }
    case 2: {
        DrawAt(g_pImageOptionPanel4, x + 22, y + 39);
        const struct {
            int row;
            BOOL on;
        } lamps[] = {{39, g_bEnableLightMap}, {57, g_bEnableWave},   {75, g_bEnableFog},   {93, g_bEnableParticle},
                     {111, g_bEnableBumpMap}, {129, g_bEnableMusic}, {161, g_bEnableSound}};
        for (const auto& lamp : lamps) DrawLamp(x, y, lamp.on, lamp.row);
        // The knob is drawn where HoldSlider's hit area starts, so the two move together with the
        // volume.
        DrawAt(g_pImageSliderKnob, x + 22 + g_iMouseVolumeSetting, y + 146);
        DrawAt(g_pImageSliderKnob, x + 22 + g_iSoundVolumeSetting, y + 177);
        break;
    }
    default: break;
    }
}

void ClickWndGameOption() {
    const int x = WindowX(CnltGameOption), y = WindowY(CnltGameOption);
    if (MouseIn(x + 176, x + 187, y + 7, y + 18)) {
        CloseWindow(CnltGameOption);
        Click();
        return;
    }
    if (g_iMouseY >= y + 196 && g_iMouseY <= y + 213) {
        for (int page = 0; page < 3; ++page) {
            // Three tabs 40 pixels wide at a 48-pixel pitch; page 1's tab spans x + 64 to x + 104.
            if (g_iMouseX >= x + 16 + 48 * page && g_iMouseX <= x + 56 + 48 * page) {
                g_iOptionPage = page;
                Click();
                return;
            }
        }
    }
    // Presses outside the close box and the tabs go to the current page's handler.
    switch (g_iOptionPage) {
    case 0: ClickOptionActions(x, y); break;
    case 1: ClickPlayOptions(x, y); break;
    case 2: ClickGraphicsAndSound(x, y); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// Help window.

void DrawWndOnlineHelp(int) {
    if (g_iHelpPage < 0 || g_iHelpPage >= HELP_PAGES) return;
    // The page's picture is bound for the help image only, then the interface texture is bound
    // again for the windows drawn after it.
    Bind(g_aiOnlineHelpTex[g_iHelpPage]);
    DrawAt(g_pImageHelp, WindowX(CnltOnlineHelp), WindowY(CnltOnlineHelp));
    Bind(g_iInterfaceTex);
}

void ClickWndOnlineHelp() {
    const int x = WindowX(CnltOnlineHelp), y = WindowY(CnltOnlineHelp);
    // Ten tabs at a 42-pixel pitch in the top strip pick pages 1 to 10; a press at x + 82 falls in
    // the second tab and shows page 2.
    if (g_iMouseY >= y && g_iMouseY <= y + 27) {
        for (int k = 0; k < 10; ++k) {
            if (g_iMouseX >= x + 40 + 42 * k && g_iMouseX <= x + 74 + 42 * k) {
                g_iHelpPage = k + 1;
                Click();
                break;
            }
        }
    } else if (g_iHelpPage >= HELP_PAGES - 1 || g_iHelpPage < 0) {
        CloseWindow(CnltOnlineHelp);
    } else {
        ++g_iHelpPage;
    }
    // The chosen page's picture is loaded now so the next draw can bind it; an index out of range
    // is ignored by the loader.
    LoadOnlineHelpTexture(g_iHelpPage);
}
