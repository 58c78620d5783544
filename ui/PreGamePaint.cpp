// The pre-game painter: the whole frame of each pre-game page (logos, world groups, login dialog,
// message boxes and waits, server list, character select, delete question, creation), the login
// background and the two loading screens.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/AppWindow.h"
#include "common/Catalogue.h"
#include "common/Patcher.h"
#include "common/Settings.h"
#include "effects/ParticlePresets.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Particles.h"
#include "engine/graphics/ScreenCapture.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "net/Net.h"
#include "ui/EditBox.h"
#include "ui/Hud.h"
#include "ui/Input.h"
#include "ui/PreGame.h"
#include "ui/SystemWindows.h"
#include "ui/UISprites.h"
#include "world/MapState.h"
#include "world/PlayerLayers.h"
#include "world/SpriteSets.h"

// The delete question's text colour (COLORREF, 0x00BBGGRR); the others are the shared ones.
static const COLORREF s_crDeleteQuestion = 0x006464FA;

// Pixels per byte of the 12-pixel interface font.
#define PREGAME_CELL 6
// Rows the lists show at once.
#define LIST_VISIBLE_ROWS 5
// The class buttons of the creation screen.
#define CREATE_CLASS_IMAGES 5
// The cursor cell of the pre-game pages: the pointing hand.
#define PREGAME_CURSOR_CELL 4
// Message boxes: bytes per line and lines at most of a wrapped message.
#define MESSAGE_LINE_BYTES 30
#define MESSAGE_MAX_LINES 10

// ---------------------------------------------------------------------------------------------
// Drawing helpers. Every picture may still be missing from the image table, and every texture
// slot may be unloaded: both are skipped.

static void Bind(int iSlot) {
    if (g_pUITextures != NULL && iSlot > 0) g_pUITextures->SetTexture(0, iSlot);
}

static void DrawImage(CImage* pImage) {
    if (pImage != NULL) pImage->Draw();
}

static void DrawImageAt(CImage* pImage, float fX, float fY) {
    if (pImage != NULL) pImage->DrawAt(fX, fY);
}

// A bar drawn from its left edge to a share of its width.
static void DrawBar(CImage* pImage, float fX, float fY, float fPercent) {
    if (pImage == NULL) return;
    if (fPercent < 0.0f || fPercent != fPercent) fPercent = 0.0f;
    if (fPercent > 100.0f) fPercent = 100.0f;
    pImage->SetPos(fX, fY);
    pImage->DrawPercent(fPercent);
}

// Outside texts (names from the servers and the records, the message box) are drawn as they
// stand, never as a format.
static void DrawPlain(int iStyle, int iX, int iY, COLORREF crText, COLORREF crSecond, const char* szText) {
    if (g_pTextRenderer == NULL || szText == NULL || szText[0] == '\0') return;
    g_pTextRenderer->DrawTextPlain(iStyle, iX, iY, 255, crText, crSecond, szText);
}

static void DrawGrey(int iX, int iY, const char* szText) { DrawPlain(1, iX, iY, g_crTextLightGrey, g_crTextDarkGrey, szText); }

// A number centred on x, style 1, light grey.
static void DrawNumberCentred(int iCentreX, int iY, int iValue) {
    char szNumber[16];
    int n = snprintf(szNumber, sizeof szNumber, "%d", iValue);
    if (n < 0) return;
    DrawGrey(iCentreX - (n / 2) * PREGAME_CELL, iY, szNumber);
}

// The black quad over the whole screen with alpha min(fade, 255).
static void DrawFadeLayer() {
    if (g_dwFade == 0 || g_pBackgroundImage == NULL || g_pd3dDevice == NULL) return;
    g_pd3dDevice->SetTexture(0, NULL);
    if (g_pUITextures != NULL) g_pUITextures->m_iLastBound = -1;
    g_pBackgroundImage->SetBrightness(0);
    g_pBackgroundImage->SetAlpha(g_dwFade > 255 ? 255 : g_dwFade);
    g_pBackgroundImage->Draw();
}

static void ClearScreen() {
    if (g_pd3dDevice != NULL) g_pd3dDevice->Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
}

static void PresentFrame() {
    if (g_pd3dDevice == NULL) return;
    if (g_bFullScreen) {
        g_pd3dDevice->Present(NULL, NULL, NULL, NULL);
    } else {
        g_pd3dDevice->Present(&g_rcPresentSource, &g_rcPresentDest, NULL, NULL);
    }
}

// The dialog anchor as floats and truncated.
static int DialogXi() { return (int)g_fDialogX; }
static int DialogYi() { return (int)g_fDialogY; }

// ---------------------------------------------------------------------------------------------
// Message boxes and waits: a short message is one centred line; a longer one is cut into lines
// of at most 30 bytes (never inside a double-byte character), at most 10, raised above the base
// by 25 pixels a line.
static void DrawMessage(int iBase, const char* szText, COLORREF crShort, int iCellWidth) {
    if (g_pTextRenderer == NULL) return;
    const int iXi = DialogXi();
    const int iYi = DialogYi();
    const int iLength = (int)strnlen(szText, sizeof g_szMessageBoxText - 1);
    if (iLength == 0) return;
    // The message box text is ended within its buffer; a copy keeps it so whatever wrote it.
    char szText0[sizeof g_szMessageBoxText];
    memcpy(szText0, szText, (size_t)iLength);
    szText0[iLength] = '\0';
    if (iLength < MESSAGE_LINE_BYTES) {
        DrawPlain(1, iXi + 107 - (iLength / 2) * iCellWidth, iYi + iBase, crShort, g_crTextDarkGrey, szText0);
        return;
    }
    const int nLines = g_pTextRenderer->CutLines(MESSAGE_LINE_BYTES, MESSAGE_MAX_LINES, szText0);
    g_pTextRenderer->DrawTextDBCS(1, iXi + 107 - 15 * PREGAME_CELL, iYi + iBase - 25 * nLines, 255, g_crTextLightGrey,
                                  g_crTextDarkGrey, MESSAGE_LINE_BYTES, MESSAGE_MAX_LINES, szText0);
}

static void DrawMessageBoxText(int iBase) { DrawMessage(iBase, g_szMessageBoxText, g_crTextLightGrey, PREGAME_CELL); }

// ---------------------------------------------------------------------------------------------
// The two lists (world groups and game servers): up to five rows, with the thumb and arrows and
// a scrolled window of five rows when there are more.

// One row's name as it is shown (bounded), or the empty text when the row is left out.
typedef void (*ListRowName)(int iEntry, int bScrolling, char* szOut, size_t outSize);

static void WorldGroupRowName(int iEntry, int bScrolling, char* szOut, size_t outSize) {
    (void)bScrolling;
    // An empty name is never drawn; in the scrolling form that is the rule, in the short form it
    // shows nothing either way.
    CopyField(szOut, outSize, g_aszWorldGroupName[iEntry], sizeof g_aszWorldGroupName[iEntry]);
}

static void ServerRowName(int iEntry, int bScrolling, char* szOut, size_t outSize) {
    const ServerInfo& server = g_aGameServers[iEntry];
    if (bScrolling) {
        // The port field is read with the two bytes after it as a signed 32-bit value.
        int iPort = 0;
        memcpy(&iPort, &server.m_wPort, sizeof iPort);
        if (iPort <= 0) {
            szOut[0] = '\0';
            return;
        }
    }
    CopyField(szOut, outSize, server.m_szName, sizeof server.m_szName);
}

static void DrawList(int nEntries, int iMaxEntries, int iFirst, int iChosen, int iThumb, ListRowName pfnName) {
    const float fX = g_fDialogX;
    const float fY = g_fDialogY;
    const int iXi = DialogXi();
    const int iYi = DialogYi();
    // The count comes from the settings or the server: no row beyond the table is read.
    if (nEntries > iMaxEntries) nEntries = iMaxEntries;
    if (nEntries < 0) nEntries = 0;
    char szName[72];
    if (nEntries <= LIST_VISIBLE_ROWS) {
        if (iChosen >= 0 && iChosen < nEntries) DrawImageAt(g_pImageListBar, fX + 15.0f, fY + 27.0f + 19.0f * iChosen);
        for (int i = 0; i < nEntries; ++i) {
            pfnName(i, 0, szName, sizeof szName);
            DrawPlain(1, iXi + 19, iYi + 29 + 19 * i, i == iChosen ? g_crTextYellow : g_crTextLightGrey, g_crTextDarkGrey, szName);
        }
        return;
    }
    DrawImageAt(g_pImageListThumb, fX + 207.0f, fY + 35.0f + (float)iThumb);
    DrawImageAt(g_pImageListUp, fX + 205.0f, fY + 23.0f);
    DrawImageAt(g_pImageListDown, fX + 205.0f, fY + 114.0f);
    if (iChosen >= iFirst && iChosen < iFirst + LIST_VISIBLE_ROWS) {
        DrawImageAt(g_pImageListBar, fX + 15.0f, fY + 27.0f + 19.0f * (iChosen - iFirst));
    }
    for (int i = 0; i < LIST_VISIBLE_ROWS; ++i) {
        const int iEntry = iFirst + i;
        if (iEntry < 0 || iEntry >= nEntries) continue;
        pfnName(iEntry, 1, szName, sizeof szName);
        if (szName[0] == '\0') continue;
        DrawPlain(1, iXi + 19, iYi + 29 + 19 * i, iEntry == iChosen ? g_crTextYellow : g_crTextLightGrey, g_crTextDarkGrey,
                  szName);
    }
}

// ---------------------------------------------------------------------------------------------
// Text fields: the text (or the password's asterisks), and in the active field the selection in
// three runs and the caret.

static void DrawCaret(int iX, int iY) {
    if (g_pImageCaret == NULL || g_iSystemImeTex <= 0) return;
    Bind(g_iSystemImeTex);
    g_pImageCaret->DrawAt((float)iX, (float)iY);
}

// Draws box iBox at (x, y); bMasked shows one asterisk per byte. With bActive the selection is
// drawn in runs and the caret picture at (x + 6 x caret - 1, caretY). The texture bound before
// is bound again when the caret was drawn.
static void DrawEditField(int iBox, int iX, int iY, int iCaretY, int bMasked, int bActive, int iRebind) {
    if (iBox < 0 || iBox >= EDITBOX_COUNT || g_apEditBox[iBox] == NULL) return;
    CEditBox* pBox = g_apEditBox[iBox];
    static char s_szRun[EDITBOX_BUFFER_SIZE];
    const int iLength = (int)strnlen(pBox->m_szText, sizeof pBox->m_szText - 1);
    if (bActive && pBox->m_bSelection && pBox->m_iSelEnd > pBox->m_iSelStart) {
        int aiCount[3];
        char aszRun[3][EDITBOX_BUFFER_SIZE];
        for (auto& szRun : aszRun) szRun[0] = '\0';
        aiCount[0] = pBox->GetTextBeforeSelection(aszRun[0]);
        aiCount[1] = pBox->GetSelectedText(aszRun[1]);
        aiCount[2] = pBox->GetTextAfterSelection(aszRun[2]);
        int iRunX = iX;
        for (int r = 0; r < 3; ++r) {
            if (aiCount[r] <= 0) continue;
            const char* szRun = aszRun[r];
            if (bMasked) {
                MaskEditText(s_szRun, aiCount[r]);
                szRun = s_szRun;
            }
            if (r == 1) {
                DrawPlain(3, iRunX, iY, g_crTextDarkGrey, g_crTextPink, szRun);
            } else {
                DrawPlain(1, iRunX, iY, g_crTextLightGrey, g_crTextDarkGrey, szRun);
            }
            iRunX += PREGAME_CELL * aiCount[r];
        }
    } else if (bMasked) {
        MaskEditText(s_szRun, iLength);
        DrawGrey(iX, iY, s_szRun);
    } else {
        CopyField(s_szRun, sizeof s_szRun, pBox->m_szText, sizeof pBox->m_szText);
        DrawGrey(iX, iY, s_szRun);
    }
    if (bActive) {
        int iCaret = pBox->m_iCaret;
        if (iCaret < 0) iCaret = 0;
        if (iCaret > iLength) iCaret = iLength;
        DrawCaret(iX + PREGAME_CELL * iCaret - 1, iCaretY);
        Bind(iRebind);
    }
}

// ---------------------------------------------------------------------------------------------
// Character figures: the layers of one layer-order row, each a quad of its set's current frame.

// What a loaded set gives a figure layer: its skin, the body's tint texture (null for none and
// for other sets), the skin's size and the frame of the standing motion, first facing, first
// frame.
struct FigureSprite {
    IDirect3DBaseTexture8* m_pSkin;
    IDirect3DBaseTexture8* m_pTint;
    float m_fSkinWidth, m_fSkinHeight;
    const SpriteFrame* m_pFrame;
};

static IDirect3DBaseTexture8* SkinTexture(int iSlot) {
    if (g_pUITextures == NULL || iSlot <= 0 || iSlot >= UI_TEXTURE_SLOTS) return NULL;
    return g_pUITextures->m_apTexture[iSlot];
}

// A set counts as loaded when both its blocks are there and it has a skin of a positive size.
static int GiveSprite(const int* pIndex, const SpriteFrame* pFrames, int iEntries, int iEntry, int iSkin, float fWidth,
                      float fHeight, FigureSprite* pSprite) {
    if (pIndex == NULL || pFrames == NULL || fWidth <= 0.0f || fHeight <= 0.0f) return 0;
    pSprite->m_pSkin = SkinTexture(iSkin);
    if (pSprite->m_pSkin == NULL) return 0;
    pSprite->m_pTint = NULL;
    pSprite->m_fSkinWidth = fWidth;
    pSprite->m_fSkinHeight = fHeight;
    pSprite->m_pFrame = GetSpriteSetFrame(pIndex, pFrames, iEntries, iEntry);
    return 1;
}

static int GetBodyFigureSprite(int iBody, int iDir, FigureSprite* pSprite) {
    if (iBody < 0 || iBody >= BODY_SETS) return 0;
    if (!GiveSprite(g_apBodyIndex[iBody], g_apBodyFrames[iBody], SPRITE_ENTRIES_CHARACTER, CharacterSpriteEntry(0, iDir, 0),
                    g_aiBodyTex[iBody], g_afBodyTexW[iBody], g_afBodyTexH[iBody], pSprite))
        return 0;
    pSprite->m_pTint = SkinTexture(g_aiBodyColorTex[iBody]);
    return 1;
}

static int GetHeadFigureSprite(int iHead, int iDir, FigureSprite* pSprite) {
    if (iHead < 0 || iHead >= HEAD_SETS) return 0;
    return GiveSprite(g_apHeadIndex[iHead], g_apHeadFrames[iHead], SPRITE_ENTRIES_CHARACTER,
                      CharacterSpriteEntry(0, iDir, 0), g_aiHeadTex[iHead], g_afHeadTexW[iHead], g_afHeadTexH[iHead],
                      pSprite);
}

static int GetTailFigureSprite(int iHead, int iDir, FigureSprite* pSprite) {
    if (iHead < 0 || iHead >= HEAD_SETS) return 0;
    return GiveSprite(g_apTailIndex[iHead], g_apTailFrames[iHead], SPRITE_ENTRIES_CHARACTER,
                      CharacterSpriteEntry(0, iDir, 0), g_aiTailTex[iHead], g_afTailTexW[iHead], g_afTailTexH[iHead],
                      pSprite);
}

// The layer-order row is the headgear number.
static int GetHelmetFigureSprite(int iRow, int iDir, FigureSprite* pSprite) {
    return GiveSprite(g_pHelmetIndex, g_pHelmetFrames, SPRITE_ENTRIES_HELMET, HelmetSpriteEntry(iRow, 0, iDir),
                      g_iHelmetTex, g_fHelmetTexW, g_fHelmetTexH, pSprite);
}

// One quad of a frame at (x, y) plus an offset, its texture window moved by (du, dv).
static void DrawFigureQuad(const FigureSprite& sprite, IDirect3DBaseTexture8* pTexture, float fX, float fY,
                           float fDu, float fDv, DWORD dwColour) {
    const SpriteFrame* pFrame = sprite.m_pFrame;
    if (pFrame == NULL || pFrame->m_wDuration == 0 || pTexture == NULL || g_pd3dDevice == NULL) return;
    ImageVertex aQuad[4];
    const float fLeft = (pFrame->m_fLeft + fDu) / sprite.m_fSkinWidth;
    const float fRight = (pFrame->m_fRight + fDu) / sprite.m_fSkinWidth;
    const float fTop = (pFrame->m_fTop + fDv) / sprite.m_fSkinHeight;
    const float fBottom = (pFrame->m_fBottom + fDv) / sprite.m_fSkinHeight;
    const float afU[4] = {fRight, fLeft, fRight, fLeft};
    const float afV[4] = {fTop, fTop, fBottom, fBottom};
    for (int i = 0; i < 4; ++i) {
        aQuad[i].x = fX + pFrame->m_afCorner[2 * i];
        aQuad[i].y = fY + pFrame->m_afCorner[2 * i + 1];
        aQuad[i].z = 0.0f;
        aQuad[i].rhw = 1.0f;
        aQuad[i].color = dwColour;
        aQuad[i].u = afU[i];
        aQuad[i].v = afV[i];
    }
    g_pd3dDevice->SetTexture(0, pTexture);
    if (g_pUITextures != NULL) g_pUITextures->m_iLastBound = -1;
    g_pd3dDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, aQuad, sizeof(ImageVertex));
}

void DrawSpriteFrameOfSet(const int* pIndex, const SpriteFrame* pFrames, int iEntries, int iEntry, int iSkin,
                          float fSkinWidth, float fSkinHeight, float fX, float fY) {
    FigureSprite sprite;
    if (!GiveSprite(pIndex, pFrames, iEntries, iEntry, iSkin, fSkinWidth, fSkinHeight, &sprite)) return;
    DrawFigureQuad(sprite, sprite.m_pSkin, fX, fY, 0.0f, 0.0f, 0xFFFFFFFF);
}

// The figure of a look at (x, y). Every look byte comes from the server's record (or the
// creation choices) and is checked before it indexes a table or names a set.
void DrawCharacterFigure(float fX, float fY, int iRow, int iBody, int iHead, int iFace, int iColour, int iDir,
                         float fHeadDrop) {
    if (iRow < 0 || iRow >= LAYER_ORDER_ROWS) return;
    FigureSprite body;
    const int bBody = iBody >= 0 && iBody < CHAR_BODY_SETS && GetBodyFigureSprite(iBody, iDir, &body);
    const int bHeadValid = iHead >= 0 && iHead < CHAR_HEAD_SETS && iHead < HEAD_SETS;
    float fDu = 0.0f;
    float fDv = 0.0f;
    if (bHeadValid && iFace >= 0 && iFace < HEAD_VARIANTS) {
        fDu = g_aHeadVariant[iFace + HEAD_VARIANTS * iHead][0];
        fDv = g_aHeadVariant[iFace + HEAD_VARIANTS * iHead][1];
    }
    const SpriteFrame* pBodyFrame = bBody && body.m_pFrame != NULL && body.m_pFrame->m_wDuration != 0 ? body.m_pFrame : NULL;
    for (int iLayer = 0; iLayer < LAYER_ORDER_PARTS; ++iLayer) {
        FigureSprite sprite;
        switch (g_abyLayerOrder[iRow][0][iLayer]) {
        case 1:
            if (!bBody) break;
            DrawFigureQuad(body, body.m_pSkin, fX, fY, 0.0f, 0.0f, 0xFFFFFFFF);
            if (iColour > 0 && iColour < DYE_COLOURS && body.m_pTint != NULL) {
                const BYTE* pRgb = g_aDyeColor[iColour];
                DrawFigureQuad(body, body.m_pTint, fX, fY, 0.0f, 0.0f,
                               0xFF000000 | ((DWORD)pRgb[0] << 16) | ((DWORD)pRgb[1] << 8) | pRgb[2]);
            }
            break;
        case 2:
            if (!bHeadValid || pBodyFrame == NULL || !GetHeadFigureSprite(iHead, iDir, &sprite)) break;
            DrawFigureQuad(sprite, sprite.m_pSkin, fX + pBodyFrame->m_fX, fY + pBodyFrame->m_fY + fHeadDrop, fDu, fDv,
                           0xFFFFFFFF);
            break;
        case 3:
            if (iRow >= TAIL_SHOWN_ROWS || !g_abTailShown[iRow]) break;
            if (!bHeadValid || pBodyFrame == NULL || !GetTailFigureSprite(iHead, iDir, &sprite)) break;
            DrawFigureQuad(sprite, sprite.m_pSkin, fX + pBodyFrame->m_fX, fY + pBodyFrame->m_fY + fHeadDrop, 0.0f,
                           0.0f, 0xFFFFFFFF);
            break;
        case 5:
            if (iRow <= 0 || pBodyFrame == NULL || !GetHelmetFigureSprite(iRow, iDir, &sprite)) break;
            DrawFigureQuad(sprite, sprite.m_pSkin, fX + pBodyFrame->m_fAX, fY + pBodyFrame->m_fAY, 0.0f, 0.0f,
                           0xFFFFFFFF);
            break;
        default:
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The pages.

static void DrawDialogFrame() { DrawImageAt(g_pImageDialogFrame, (float)DialogXi(), (float)DialogYi()); }
static void DrawOkButton(float fDy) { DrawImageAt(g_pImageDialogOk, g_fDialogX + 212.0f, g_fDialogY + fDy); }
static void DrawCancelButton() { DrawImageAt(g_pImageDialogCancel, g_fDialogX + 217.0f, g_fDialogY + 77.36f); }

static void DrawLogoPage() {
    ClearScreen();
    Bind(g_iSplashTex);
    DrawImage(g_pImagePreGameBack);
    DrawFadeLayer();
}

static void DrawWorldGroupPage() {
    // The sparks move on this page only, and the background lets them show through its clear
    // parts: without a clear, each frame's sparks would stay in the picture as trails and in the
    // depth buffer, where they hide the sparks that come after them.
    ClearScreen();
    DrawLoginOverlay();
    DrawDialogFrame();
    DrawOkButton(25.36f);
    DrawCancelButton();
    DrawList(g_nWorldGroups, WORLD_GROUP_LIST_ROWS, g_iWorldGroupScroll, g_iSelectedWorldGroup, g_iWorldGroupThumbPos,
             WorldGroupRowName);
}

static void DrawLoginDialogPage() {
    DrawLoginOverlay();
    DrawDialogFrame();
    // The frame is shared with the lists, message boxes and waits, which need its list area
    // bare; the login page's own face carries the field labels and the buttons it clicks.
    DrawImageAt(g_pImageLoginFace, (float)DialogXi(), (float)DialogYi());
    const int iXi = DialogXi();
    const int iYi = DialogYi();
    DrawEditField(EDITBOX_LOGIN_ID, iXi + 78, iYi + 51, iYi + 50, 0, g_iActiveEditBox == EDITBOX_LOGIN_ID,
                  g_iLoginDialogTex);
    DrawEditField(EDITBOX_PASSWORD, iXi + 78, iYi + 86, iYi + 85, 1, g_iActiveEditBox == EDITBOX_PASSWORD,
                  g_iLoginDialogTex);
    DrawChatInput();
    DrawFadeLayer();
}

static void DrawLoginMessagePage() {
    ClearScreen();
    DrawLoginOverlay();
    DrawDialogFrame();
    DrawOkButton(30.0f);
    DrawMessageBoxText(69);
}

static void DrawWaitPage() {
    ClearScreen();
    DrawLoginOverlay();
    DrawDialogFrame();
    DrawCancelButton();
    DrawMessageBoxText(69);
}

static void DrawServerListPage() {
    ClearScreen();
    DrawLoginOverlay();
    DrawDialogFrame();
    DrawOkButton(25.36f);
    DrawCancelButton();
    DrawList(g_nGameServers, MAX_GAME_SERVERS, g_iServerListScroll, g_iSelectedServer, g_iServerListThumbPos,
             ServerRowName);
}

static void DrawCharSelectPage() {
    DrawLoginOverlay();
    const float fX = g_fCharPanelX;
    const float fY = g_fCharPanelY;
    const int iXc = (int)g_fCharPanelX;
    const int iYc = (int)g_fCharPanelY;
    DrawImageAt(g_pImageCharPanel, (float)iXc, (float)iYc);
    const int iSlot = g_iSelectedCharSlot;
    if (iSlot >= 0 && iSlot < CHAR_SLOTS) {
        const CharSlot& slot = g_aCharSlots[iSlot];
        if (slot.m_byClass != 0) {
            DrawImageAt(g_pImageCharDelete, fX + 194.0f, fY + 386.0f);
            // Only classes a body set exists for have a name line.
            if (slot.m_byClass < CHAR_BODY_SETS) DrawGrey(iXc + 202, iYc + 54, CatalogueLine(535 + slot.m_byClass));
            char szName[sizeof slot.m_szName + 1];
            CopyField(szName, sizeof szName, slot.m_szName, sizeof slot.m_szName);
            DrawGrey(iXc + 202, iYc + 124, szName);
            DrawNumberCentred(iXc + 244, iYc + 161, slot.m_byLevel);
            DrawNumberCentred(iXc + 244, iYc + 197, slot.m_wValue1);
            DrawNumberCentred(iXc + 244, iYc + 233, slot.m_wValue2);
            DrawNumberCentred(iXc + 206, iYc + 269, slot.m_abyAttr[0]);
            DrawNumberCentred(iXc + 287, iYc + 269, slot.m_abyAttr[1]);
            DrawNumberCentred(iXc + 206, iYc + 305, slot.m_abyAttr[3]);
            DrawNumberCentred(iXc + 287, iYc + 305, slot.m_abyAttr[2]);
        }
        Bind(g_iLoginDialogTex);
        DrawImageAt(g_pImageCharSlotFrame, fX + 9.0f, fY + 21.0f + 129.0f * iSlot);
    }
    for (int i = 0; i < CHAR_SLOTS; ++i) {
        const CharSlot& slot = g_aCharSlots[i];
        if (slot.m_byClass == 0) continue;
        // The layer-order row is the headgear: one past the tables is worn as none, as in play.
        DrawCharacterFigure(fX + 77.0f, fY + 118.0f + 129.0f * i, WornHeadgear(slot.m_byLayerOrder), slot.m_byBody,
                            slot.m_byHead, slot.m_byFace, slot.m_byColour, 0, 1.0f);
    }
    Bind(g_iLoginDialogTex);
}

static void DrawDeleteQuestionPage() {
    DrawLoginOverlay();
    DrawImageAt(g_pImageDialogFrame, g_fDialogX, g_fDialogY);
    DrawImageAt(g_pImageDialogOk, g_fDialogX + 212.0f, g_fDialogY + 25.36f);
    DrawCancelButton();
    if (g_pTextRenderer == NULL) return;
    const int bBigFont = g_hFont20 != NULL && g_iFont20Width > 0;
    if (bBigFont) g_pTextRenderer->SetFont(g_hFont20, (DWORD)g_iFont20Width, (DWORD)g_iFont20Height);
    DrawMessage(67, g_szMessageBoxText, s_crDeleteQuestion, bBigFont ? g_iFont20Width : PREGAME_CELL);
    if (bBigFont && g_hFont12 != NULL) g_pTextRenderer->SetFont(g_hFont12, (DWORD)g_iFont12Width, (DWORD)g_iFont12Height);
}

// The waits and message boxes of the character screens; the creation wait has a cancel button
// that acts, so it is drawn there too.
static void DrawCharWaitPage(int bOk, int bCancel) {
    DrawLoginOverlay();
    DrawDialogFrame();
    if (bOk) DrawOkButton(30.0f);
    if (bCancel) DrawCancelButton();
    DrawMessageBoxText(67);
}

static void DrawCreatePage() {
    DrawLoginOverlay();
    DrawImage(g_pImageCreatePanel);
    CImage* const apButton[CREATE_CLASS_IMAGES] = {g_pImageClassButton1, g_pImageClassButton2, g_pImageClassButton3,
                                                   g_pImageClassButton4, g_pImageClassButton5};
    const int iButton = g_iCreateClassButton;
    for (int i = 1; i <= CREATE_CLASS_IMAGES; ++i) {
        CImage* pButton = apButton[i - 1];
        if (pButton == NULL) continue;
        float fScale = 1.0f + g_afClassHighlight[i - 1];
        if (i == iButton) fScale += sinf(g_fCreateTurntable) * 0.15f;
        pButton->SetScale(fScale);
        pButton->Draw();
        if (i != iButton || g_pImageClassPicture == NULL) continue;
        // The chosen class's picture at its place and small at two more places.
        LoadClassTexture(i);
        if (g_aiClassTex[i] <= 0) continue;
        Bind(g_aiClassTex[i]);
        CImage* pPicture = g_pImageClassPicture;
        const float fHomeX = pPicture->m_fX;
        const float fHomeY = pPicture->m_fY;
        pPicture->SetPos(fHomeX, fHomeY);
        pPicture->Draw();
        pPicture->SetPos(20.0f, 50.0f);
        pPicture->SetScale(0.08f);
        pPicture->Draw();
        pPicture->SetPos(470.0f, 260.0f);
        pPicture->SetScale(0.08f);
        pPicture->Draw();
        pPicture->SetPos(fHomeX, fHomeY);
        Bind(g_iLoginDialogTex);
    }
    DrawImageAt(g_pImageCreateFace, 516.0f, 126.0f);
    DrawImageAt(g_pImageCreateHeadBack, 468.0f, 153.0f);
    DrawImageAt(g_pImageCreateHeadNext, 565.0f, 153.0f);
    if (g_iSelectedClass > 0) {
        DrawImage(g_pImageCreatePreview);
        DrawCharacterFigure(523.0f, 212.0f, 0, g_iCreateBody, g_iCreateHead, g_iCreateFace, g_iCreateColour, 0, 1.0f);
        Bind(g_iLoginDialogTex);
    }
    const int iSlot = g_iSelectedCharSlot;
    if (iSlot >= 0 && iSlot < CHAR_SLOTS) {
        const CharSlot& slot = g_aCharSlots[iSlot];
        char szNumber[16];
        static const int s_aiAttr[4] = {0, 1, 3, 2};
        for (int k = 0; k < 4; ++k) {
            snprintf(szNumber, sizeof szNumber, "%d", slot.m_abyAttr[s_aiAttr[k]]);
            DrawGrey(671, 138 + 40 * k, szNumber);
        }
    }
    char szPoints[16];
    snprintf(szPoints, sizeof szPoints, "%2d", g_iCreatePointsLeft);
    DrawGrey(708, 298, szPoints);
    DrawEditField(EDITBOX_CHAR_NAME, 609, 376, 375, 0, g_iActiveEditBox == EDITBOX_CHAR_NAME, g_iLoginDialogTex);
    DrawChatInput();
}

// The page of the current phase and state, inside the frame's scene.
static void DrawPage() {
    const int iState = g_iGameState;
    switch (g_iGamePhase) {
    case PHASE_LOGOS:
        if (iState == STATE_FIRST_LOGO || iState == STATE_FIRST_LOGO_END || iState == STATE_SECOND_LOGO ||
            iState == STATE_SECOND_LOGO_END) {
            DrawLogoPage();
        } else if (iState == STATE_FIRST_LOGO_LOAD || iState == STATE_SECOND_LOGO_LOAD) {
            ClearScreen();
        }
        break;
    case PHASE_WORLD_GROUPS:
        if (iState == STATE_WORLD_GROUPS) DrawWorldGroupPage();
        break;
    case PHASE_LOGIN:
        switch (iState) {
        case STATE_LOGIN_FADE:
        case STATE_LOGIN_DIALOG:
            DrawLoginDialogPage();
            break;
        case STATE_LOGIN_MESSAGE:
            DrawLoginMessagePage();
            break;
        case STATE_LOGIN_WAIT:
        case STATE_SERVER_WAIT:
            DrawWaitPage();
            break;
        case STATE_SERVER_LIST:
            DrawServerListPage();
            break;
        default:
            break;
        }
        break;
    case PHASE_CHARACTERS:
        ClearScreen();
        switch (iState) {
        case STATE_CHAR_LIST_WAIT:
            DrawWaitPage();
            break;
        case STATE_CHAR_SELECT:
            DrawCharSelectPage();
            break;
        case STATE_CHAR_DELETE_QUESTION:
            DrawDeleteQuestionPage();
            break;
        case STATE_CHAR_DELETE_WAIT:
            DrawCharWaitPage(0, 0);
            break;
        case STATE_CHAR_CREATE_WAIT:
            DrawCharWaitPage(0, 1);
            break;
        case STATE_CHAR_MESSAGE:
        case STATE_CHAR_CREATE_MESSAGE:
            DrawCharWaitPage(1, 0);
            break;
        case STATE_CHAR_CREATE:
            DrawCreatePage();
            break;
        default:
            break;
        }
        break;
    case PHASE_QUIT:
        ClearScreen();
        break;
    default:
        break;
    }
}

void DrawPreGameScreen() {
    if (g_pd3dDevice == NULL || !g_bAppActive) return;
    if (SUCCEEDED(g_pd3dDevice->BeginScene())) {
        g_pd3dDevice->SetVertexShader(D3DFVF_IMAGEVERTEX);
        DrawPage();
        g_pd3dDevice->EndScene();
    }
    if (g_iMouseTex > 0 && g_bCursorShown && SUCCEEDED(g_pd3dDevice->BeginScene())) {
        g_pd3dDevice->SetVertexShader(D3DFVF_IMAGEVERTEX);
        Bind(g_iMouseTex);
        DrawImageAt(g_aCursorImage[PREGAME_CURSOR_CELL][0], (float)(g_iMouseX + 4), (float)(g_iMouseY + 4));
        DrawImageAt(g_aCursorImage[PREGAME_CURSOR_CELL][1], (float)g_iMouseX, (float)g_iMouseY);
        g_pd3dDevice->EndScene();
    }
    PresentFrame();
}

// 1 when a catalogue line takes exactly the integer arguments named by nInts (and %% freely), so
// that a damaged catalogue cannot make the version line read what was not passed.
static int TakesInts(const char* szFormat, int nInts) {
    int nTaken = 0;
    for (const char* p = szFormat; *p != '\0'; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '0' || *p == '#') ++p;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '\0' || strchr("diuxX", *p) == NULL) return 0;
        ++nTaken;
    }
    return nTaken == nInts;
}

void DrawLoginOverlay() {
    Bind(g_iLoginBackTex);
    DrawImage(g_pImagePreGameBack);
    // The sparks only at 800 pixels wide; at 1024 the background is drawn without them.
    if (g_iScreenWidth == 800 && g_pEffectManager != NULL && g_pd3dDevice != NULL) {
        g_pEffectManager->Draw();
        g_pd3dDevice->SetVertexShader(D3DFVF_IMAGEVERTEX);
        if (g_pUITextures != NULL) g_pUITextures->m_iLastBound = -1;
        Bind(g_iLoginBackTex);
    }
    DrawImage(g_pImagePreGameBack);
    if (g_iDialogAlpha > 0 && g_pImageLoginTitle != NULL) {
        Bind(g_iLoginTitleTex);
        g_pImageLoginTitle->SetAlpha(g_iDialogAlpha);
        g_pImageLoginTitle->DrawAt(303.0f, 8.0f);
    }
    if (g_pTextRenderer != NULL) {
        const char* szLine = CatalogueLine(65);
        if (!TakesInts(szLine, 3)) szLine = "Ver %d.%d.%d";
        g_pTextRenderer->DrawText(1, 5, g_iScreenHeight - 18, 155, g_crTextLightGrey, g_crTextDarkGrey, szLine, g_byPatchVer0,
                                  g_byPatchVer1, g_byPatchVer2);
    }
    Bind(g_iLoginDialogTex);
}

// The bar frame, its background and the bar to the progress, with the interface atlas.
static void DrawLoadingBar(float fBackX, float fBackY, float fBarX, float fBarY, float fProgress) {
    Bind(g_iInterfaceTex);
    DrawImage(g_pImageLoadBarFrame);
    if (g_pImageLoadBarBack != NULL) g_pImageLoadBarBack->DrawAt(fBackX, fBackY);
    DrawBar(g_pImageLoadBar, fBarX, fBarY, fProgress);
}

void DrawLoadingScreen(float fProgress) {
    if (g_iLoadingPictureTex == -1 || g_pd3dDevice == NULL) return;
    g_pd3dDevice->Clear(0, NULL, D3DCLEAR_TARGET, 0, 1.0f, 0);
    if (SUCCEEDED(g_pd3dDevice->BeginScene())) {
        g_pd3dDevice->SetVertexShader(D3DFVF_IMAGEVERTEX);
        const float fScaleX = g_fScreenWidth / 1024.0f;
        const float fScaleY = g_fScreenHeight / 768.0f;
        Bind(g_iLoadingPictureTex);
        DrawImage(g_pImageLoadingBack);
        DrawLoadingBar(426.0f * fScaleX, 582.0f * fScaleY, 437.0f * fScaleX, 584.0f * fScaleY, fProgress);
        const int iLength = (int)strnlen(g_szLoadingText, sizeof g_szLoadingText - 1);
        if (g_pTextRenderer != NULL && iLength > 0) {
            char szText[sizeof g_szLoadingText];
            memcpy(szText, g_szLoadingText, (size_t)iLength);
            szText[iLength] = '\0';
            g_pTextRenderer->DrawTextPlain(1, (int)((520 - (iLength / 2) * PREGAME_CELL) * fScaleX),
                                           (int)(585.0f * fScaleY), 255, g_crTextWhite, g_crTextOlive, szText);
        }
        g_pd3dDevice->EndScene();
    }
    PresentFrame();
}

void DrawMapChangeScreen(float fProgress) {
    if (g_pd3dDevice == NULL) return;
    if (SUCCEEDED(g_pd3dDevice->BeginScene())) {
        if (g_pScreenCapture != NULL) g_pScreenCapture->Draw(256);
        g_pd3dDevice->SetVertexShader(D3DFVF_IMAGEVERTEX);
        if (g_pUITextures != NULL) g_pUITextures->m_iLastBound = -1;
        DrawLoadingBar(6.0f, 6.0f, 17.0f, 8.0f, fProgress);
        g_pd3dDevice->EndScene();
    }
    PresentFrame();
}

// A page's number: its phase and its state together.
static constexpr int PreGamePage(int phase, int state) { return phase * 100 + state; }

// The second in-world page that the repaint draws with the scene; the frame code plays in 60.
static constexpr int kStateInWorld62 = 62;

static void (*s_pPlaySceneRepaint)() = NULL;

void SetPlaySceneRepaint(void (*repaint)()) { s_pPlaySceneRepaint = repaint; }

// WM_PAINT and WM_SETFOCUS: the page of the current phase and state drawn again. Pages that
// are being set up or that connect are not, nor the world-group list, nor play while it leaves
// the world.
void RenderByPhase() {
    if (g_pUITextures == NULL) return;
    g_pUITextures->m_iLastBound = -1;
    const int page = PreGamePage(g_iGamePhase, g_iGameState);
    switch (page) {
    case PreGamePage(PHASE_LOGOS, STATE_FIRST_LOGO):
    case PreGamePage(PHASE_LOGOS, STATE_FIRST_LOGO_END):
    case PreGamePage(PHASE_LOGIN, STATE_LOGIN_FADE):
    case PreGamePage(PHASE_LOGIN, STATE_LOGIN_DIALOG):
    case PreGamePage(PHASE_LOGIN, STATE_LOGIN_MESSAGE):
    case PreGamePage(PHASE_LOGIN, STATE_LOGIN_WAIT):
    case PreGamePage(PHASE_LOGIN, STATE_SERVER_LIST):
    case PreGamePage(PHASE_LOGIN, STATE_SERVER_WAIT):
    case PreGamePage(PHASE_CHARACTERS, STATE_CHAR_LIST_WAIT):
    case PreGamePage(PHASE_CHARACTERS, STATE_CHAR_SELECT):
    case PreGamePage(PHASE_CHARACTERS, STATE_CHAR_DELETE_QUESTION):
    case PreGamePage(PHASE_CHARACTERS, STATE_CHAR_DELETE_WAIT):
    case PreGamePage(PHASE_CHARACTERS, STATE_CHAR_MESSAGE):
    case PreGamePage(PHASE_CHARACTERS, STATE_CHAR_CREATE_MESSAGE):
    case PreGamePage(PHASE_CHARACTERS, STATE_CHAR_CREATE):
    case PreGamePage(PHASE_CHARACTERS, STATE_CHAR_CREATE_WAIT):
        DrawPreGameScreen();
        break;
    case PreGamePage(PHASE_LOADING, STATE_WORLD_ENTRY_LOAD):
    case PreGamePage(PHASE_LOADING, STATE_WORLD_ENTRY):
        DrawLoadingScreen(g_fLoadProgress);
        break;
    case PreGamePage(PHASE_LOADING, STATE_MAP_CHANGE_LOAD):
    case PreGamePage(PHASE_LOADING, STATE_MAP_CHANGE):
        DrawMapChangeScreen(g_fLoadProgress);
        break;
    case PreGamePage(PHASE_PLAY, STATE_PLAY):
    case PreGamePage(PHASE_PLAY, kStateInWorld62):
        if (s_pPlaySceneRepaint != NULL) s_pPlaySceneRepaint();
        break;
    default:
        break;
    }
}
