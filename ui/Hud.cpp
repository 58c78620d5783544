/*
 * Draws the in-game HUD and handles clicks on its fixed windows. The HUD covers the status panel,
 * the top bar and menu column, the purse, the chat log with its input line, the minimap, the
 * shortcut bar, the status-effect icons and the input-method boxes. Window positions come from
 * g_aWindowState, and the chat painters and click handler share the ring indices g_iChatOldest,
 * g_iChatWrite and g_iChatScroll. Painters switch sheets through Bind as they go, and the main
 * panel, minimap, shortcut bar and status-icon painters end by binding the interface sheet again
 * for whatever draws next. The click handlers repeat the painters' coordinates, so a moved picture
 * needs its hit box moved with it.
 */
#include "ui/Hud.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "engine/sound/Sound.h"
#include "net/ItemMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/Requests.h"
#include "net/SocialMessages.h"
#include "platform/win32/CodePage.h"
#include "ui/Chat.h"
#include "ui/EditBox.h"
#include "ui/GameMouse.h"
#include "ui/Ime.h"
#include "ui/ItemWindows.h"
#include "ui/Input.h"
#include "ui/Shortcut.h"
#include "ui/UISprites.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/CameraControl.h"
#include "world/DataTables.h"
#include "world/MapLoad.h"
#include "world/MapState.h"
#include "world/SpriteSets.h"
#include "world/WorldUpdate.h"

int g_abMainPanelShow[2];
// Toggled by the top-bar button at 45 to 67. While it is 0 the menu column is not drawn, and
// ClickWndMain ignores every click.
int g_bMenuShown = 1;
// Toggled by the top-bar button at 179 to 201. It gates the gauges, the purse and the status
// texts, but not the chat log.
int g_bStatusPanelShown = 1;
// Shown by DrawPurse as count/capacity, for example "3/15".
int g_iInvCount;
int g_iInvCapacity = 15;
float g_afGateMiniMapX[MAP_GATE_MARKERS];
float g_afGateMiniMapY[MAP_GATE_MARKERS];
float g_afGateZ[MAP_GATE_MARKERS];

// Row k of the menu column toggles this window. The order must match button images 01 to 12 in
// DrawMenuColumn, because row k is drawn with image k+1 and lit by this window's open flag.
const int g_aiMainMenuWindow[MAIN_MENU_ROWS] = {CnltState,    CnltEQ,         CnltItem,  CnltSkill,
                                                CnltSummon,   CnltParty,      CnltFriend, CnltGuild,
                                                CnltGameOption, CnltQuest,    CnltOnlineHelp, CnltOnlineShop};

namespace {

// Text colours (COLORREF, 0x00BBGGRR, as every painter passes them to the text renderer): the
// status texts, pale on a dark outline.
const COLORREF kStatusText = 0x00FFF6E9;
const COLORREF kStatusOutline = 0x006E444F;
// The input-method colours by composition attribute: yellow for typed and converted text, white
// for the converted clause in focus, blue for the clause in focus not yet converted.
const COLORREF kImeYellow = 0x0040FFFF;
const COLORREF kImeWhite = 0x00FFFFFF;
const COLORREF kImeBlue = 0x00FF4040;

// Pixels per byte of the interface font.
const int kCell = 6;
// The chat lines: the bottom one's y below the chat log's top, and the line pitch.
const int kChatBottomLine = 61;
// Chat line k above the bottom is drawn at the bottom line's y minus 13k, so with 5 visible lines
// the top one sits 52 pixels above the bottom.
const int kChatLinePitch = 13;
// Minimap alpha by display mode 0 to 3.
const DWORD kMiniMapAlpha[4] = {255, 127, 191, 255};

// A slot of 0 or less, or no texture manager, leaves the current texture bound.
void Bind(int slot) {
    if (g_pUITextures != nullptr && slot > 0) g_pUITextures->SetTexture(0, slot);
}

// Null images are skipped so a missing picture draws nothing instead of failing.
void DrawAt(CImage* image, float x, float y) {
    if (image != nullptr) image->DrawAt(x, y);
}

void DrawAlphaAt(CImage* image, DWORD alpha, float x, float y) {
    if (image == nullptr) return;
    image->SetAlpha(alpha);
    image->DrawAt(x, y);
}

// A gauge placed at (x, y) and drawn to a share of its width; shares outside 0 to 100 (and a
// share that is not a number) are held to the nearest end.
void DrawGauge(CImage* image, float x, float y, float percent) {
    if (image == nullptr) return;
    // NaN fails every comparison, so this catches it as well as negatives: NaN or -5 become 0, and
    // 130 becomes 100.
    if (!(percent >= 0.0f)) percent = 0.0f;
    if (percent > 100.0f) percent = 100.0f;
    image->SetPos(x, y);
    image->DrawPercent(percent);
}

// Outside text (chat, box contents, names) is drawn as it stands, never as a format.
void DrawPlain(int style, int x, int y, COLORREF text, COLORREF second, const char* s) {
    // Empty and null strings draw nothing, and the text goes to DrawTextPlain so that a '%' in
    // chat is shown rather than read as a format.
    if (g_pTextRenderer == nullptr || s == nullptr || s[0] == '\0') return;
    g_pTextRenderer->DrawTextPlain(style, x, y, 255, text, second, s);
}

int ChatLogX() { return g_aWindowState[CnltChatLog].m_iX; }
int ChatLogY() { return g_aWindowState[CnltChatLog].m_iY; }

// A ring index as stored, or -1 when it lies outside the ring.
int RingIndex(int i) { return i >= 0 && i < CHAT_LINES ? i : -1; }

// Counts the lines between oldest and write around the ring. For example, oldest = CHAT_LINES-2
// and write = 3 give (3 - (CHAT_LINES-2) + CHAT_LINES) % CHAT_LINES = 5. It returns 0 when either
// index is outside the ring or when the two are equal.
int RingHeld() {
    const int oldest = RingIndex(g_iChatOldest), write = RingIndex(g_iChatWrite);
    if (oldest < 0 || write < 0) return 0;
    return (write - oldest + CHAT_LINES) % CHAT_LINES;
}

// The HP and MP backgrounds sit at y 40 and 54, with their gauges one pixel higher. The experience
// bar uses the background image itself as its gauge.
void DrawStatusBars() {
    DrawAlphaAt(g_pImageGaugeBack, 150, 68.0f, 40.0f);
    DrawGauge(g_pImageHpGauge, 68.0f, 39.0f, g_fHpPercent);
    DrawAlphaAt(g_pImageGaugeBack, 150, 68.0f, 54.0f);
    DrawGauge(g_pImageMpGauge, 68.0f, 53.0f, g_fMpPercent);
    // DrawGauge sets no alpha, so the exp bar sets its own 250 here rather than draw with the 150
    // the two backgrounds above were given.
    if (g_pImageGaugeBack != nullptr) g_pImageGaugeBack->SetAlpha(250);
    DrawGauge(g_pImageGaugeBack, 68.0f, 68.0f, g_fExpPercent);
}

// The two button images at x 45 and 179 mark the areas ClickTopBar answers in GameMouse.cpp.
void DrawTopBar() {
    DrawAt(g_pImageTopBarLeft, 2.0f, 3.0f);
    DrawAt(g_pImageTopBarRight, 67.0f, 3.0f);
    DrawAt(g_pImageBarButton1, 45.0f, 0.0f);
    DrawAt(g_pImageBarButton1, 179.0f, 0.0f);
}

void DrawMenuColumn() {
    CImage* const buttons[MAIN_MENU_ROWS] = {
        g_pImageMenuButton01, g_pImageMenuButton02, g_pImageMenuButton03, g_pImageMenuButton04,
        g_pImageMenuButton05, g_pImageMenuButton06, g_pImageMenuButton07, g_pImageMenuButton08,
        g_pImageMenuButton09, g_pImageMenuButton10, g_pImageMenuButton11, g_pImageMenuButton12};
    for (int k = 0; k < MAIN_MENU_ROWS; ++k) {
        // An open window lights its button at 250 and a closed one shows at 150. Row k sits at y
        // 22 + 18k, so row 2 is at 58.
        const DWORD alpha = g_aWindowState[g_aiMainMenuWindow[k]].m_bOpen ? 250 : 150;
        DrawAlphaAt(buttons[k], alpha, 2.0f, 22.0f + 18.0f * (float)k);
    }
    // Button 13 is drawn where ClickTopBar's talk-menu area lies (202 to 258), which only answers
    // while the menu is shown.
    DrawAlphaAt(g_pImageMenuButton13, 200, 202.0f, 3.0f);
}

void DrawPurse() {
    char text[48];
    DrawAt(g_pImageInventoryButton, 68.0f, 84.0f);
    // The texts are formatted into a 48-byte buffer by snprintf, which cuts them rather than
    // overrunning it.
    snprintf(text, sizeof text, "%d/%d", g_iInvCount, g_iInvCapacity);
    DrawPlain(2, 96, 86, g_crTextWhite, g_crTextOlive, text);
    DrawAt(g_pImageMoneyIcon, 130.0f, 84.0f);
    snprintf(text, sizeof text, "%d", g_iMoney);
    DrawPlain(2, 156, 86, g_crTextWhite, g_crTextOlive, text);
}

void DrawChatLogFrame() {
    const float x = (float)ChatLogX(), y = (float)ChatLogY();
    if (g_pImageChatLogBack != nullptr) {
        g_pImageChatLogBack->SetAlpha(127);
        g_pImageChatLogBack->SetPos(x, y);
        g_pImageChatLogBack->Draw();
    }
    if (g_pImageChatInputBar != nullptr) {
        g_pImageChatInputBar->SetAlpha(127);
        g_pImageChatInputBar->SetPos(x, y + 75.0f);
        g_pImageChatInputBar->Draw();
    }
    // Both arrows appear only when more lines are held than fit. Up needs more lines above the
    // view than are visible, and down needs the view to be off the newest line (scroll != write).
    // ClickWndChatLog tests the same conditions before scrolling.
    if (RingHeld() > g_iChatVisibleLines) {
        if (GetChatLinesAbove() > g_iChatVisibleLines) DrawAt(g_pImageScrollUp, 507.0f, y + 2.0f);
        if (g_iChatScroll != g_iChatWrite) DrawAt(g_pImageScrollDown, 507.0f, y + 61.0f);
    }
}

// The lines above the view's bottom, newest at the bottom, never past the oldest line kept.
void DrawChatLines() {
    // Walks backward from the view's bottom index: the first line drawn is entry scroll-1,
    // wrapping to CHAT_LINES-1 when scroll is 0. When scroll equals oldest, nothing lies above the
    // view and nothing is drawn.
    const int scroll = RingIndex(g_iChatScroll), oldest = RingIndex(g_iChatOldest);
    if (scroll < 0 || oldest < 0 || scroll == oldest) return;
    int visible = g_iChatVisibleLines;
    // Capping at the ring size stops a too-large visible count from drawing a line twice.
    if (visible > CHAT_LINES) visible = CHAT_LINES;
    const int y0 = ChatLogY() + kChatBottomLine;
    int entry = scroll;
    for (int k = 0; k < visible; ++k) {
        entry = (entry + CHAT_LINES - 1) % CHAT_LINES;
        const ChatLine& line = g_aChatLine[entry];
        char text[CHAT_LINE_BYTES];
        // The copy stops one byte short of the field, so a line stored without a terminator still
        // gets one in the local buffer.
        const size_t n = strnlen(line.m_szText, sizeof line.m_szText - 1);
        memcpy(text, line.m_szText, n);
        text[n] = '\0';
        DrawPlain(1, 7, y0 - kChatLinePitch * k, line.m_dwColour, g_crTextOlive, text);
        // Stops after the oldest kept line so older, overwritten slots are never shown.
        if (entry == oldest) break;
    }
}

void DrawChatModeButtons() {
    const float y = (float)ChatLogY();
    CImage* const modes[4] = {g_pImageChatModeNormal, g_pImageChatModeWhisper, g_pImageChatModeParty,
                              g_pImageChatModeGuild};
    // Mode 0 is the chooser: all four buttons are stacked upward 16 pixels apart from y+77, where
    // mode 1 is at y+77 and mode 4 at y+29. Modes 1 to 4 show only the chosen button at y+77.
    // ClickWndChatLog uses the same rows.
    if (g_iChatMode == 0) {
        for (int m = 0; m < 4; ++m) DrawAt(modes[m], 6.0f, y + 77.0f - 16.0f * (float)m);
    } else if (g_iChatMode >= 1 && g_iChatMode <= 4) {
        DrawAt(modes[g_iChatMode - 1], 6.0f, y + 77.0f);
    }
}

}  // namespace

// Draws a box's text and returns the caret in bytes, clamped to 0..text length, for the caller to
// place its caret picture. With a selection in the active box, the text is drawn as three runs
// advancing 6 pixels per byte: "hello" selected from 1 to 3 draws "h" at x, "el" at x+6 and "lo"
// at x+18. The selected run uses style 3, dark grey on pink.
int DrawEditBoxText(CEditBox& box, bool active, int x, int y, COLORREF text, COLORREF shadow) {
    const int length = (int)strnlen(box.m_szText, sizeof box.m_szText - 1);
    char run[EDITBOX_BUFFER_SIZE];
    // An empty or reversed selection (end not past start) draws the whole text as one plain run.
    if (active && box.m_bSelection && box.m_iSelEnd > box.m_iSelStart) {
        for (int r = 0; r < 3; ++r) {
            run[0] = '\0';
            const int n = r == 0 ? box.GetTextBeforeSelection(run)
                                 : r == 1 ? box.GetSelectedText(run) : box.GetTextAfterSelection(run);
            // Empty runs are skipped without moving x.
            if (n <= 0) continue;
            if (r == 1) {
                DrawPlain(3, x, y, g_crTextDarkGrey, g_crTextPink, run);
            } else {
                DrawPlain(1, x, y, text, shadow, run);
            }
            x += kCell * n;
        }
    } else {
        memcpy(run, box.m_szText, (size_t)length);
        run[length] = '\0';
        DrawPlain(1, x, y, text, shadow, run);
    }
    // Clamped so a stale caret past the text cannot place the caret picture beyond it.
    int caret = box.m_iCaret;
    if (caret < 0) caret = 0;
    if (caret > length) caret = length;
    return caret;
}

namespace {

void DrawChatInputLine() {
    // Nothing is drawn while text input is off, the chat box included.
    if (g_bTextInputOn <= 0) return;
    CEditBox* box = g_apEditBox[EDITBOX_CHAT];
    if (box == nullptr) return;
    const int y = ChatLogY();
    const bool active = g_iActiveEditBox == EDITBOX_CHAT;
    const int caret = DrawEditBoxText(*box, active, 29, y + 79, g_crTextWhite, g_crTextOlive);
    if (!active) return;
    if (g_pImageCaret != nullptr && g_iSystemImeTex > 0) {
        Bind(g_iSystemImeTex);
        // The caret sits 28 pixels in plus 6 per byte, so caret 4 is drawn at x 52. It is cut from
        // the IME sheet, which stays bound until DrawMainPanel rebinds the interface sheet.
        g_pImageCaret->DrawAt((float)(caret * kCell + 28), (float)(y + 78));
    }
}

void DrawStatusTexts() {
    const Actor* own = OwnUsedActor();
    if (own == nullptr || g_pTextRenderer == nullptr) return;
    g_pTextRenderer->DrawText(2, 67, 23, 255, kStatusText, kStatusOutline, "LV : %d", (int)own->m_byLevel);
    g_pTextRenderer->DrawText(2, 67, 37, 255, kStatusText, kStatusOutline, "HP : %d/%d", (int)own->m_wHp,
                              (int)own->m_wMaxHp);
    g_pTextRenderer->DrawText(2, 67, 51, 255, kStatusText, kStatusOutline, "MP : %d/%d", (int)own->m_wMp,
                              (int)own->m_wMaxMp);
    // Printed with two decimals, so 7.5 shows as "Exp: 7.50%".
    g_pTextRenderer->DrawText(2, 67, 65, 255, kStatusText, kStatusOutline, "Exp: %2.2f%%", (double)g_fExpPercent);
}

}  // namespace

// Gauges are drawn before the top bar and the status texts last, so the numbers land on top. The
// closing Bind restores the interface sheet after the caret may have bound the IME sheet.
void DrawMainPanel() {
    if (g_bStatusPanelShown) DrawStatusBars();
    DrawTopBar();
    if (g_bMenuShown) DrawMenuColumn();
    if (g_bStatusPanelShown) DrawPurse();
    DrawChatLogFrame();
    DrawChatLines();
    DrawChatModeButtons();
    DrawChatInputLine();
    if (g_bStatusPanelShown) DrawStatusTexts();
    Bind(g_iInterfaceTex);
}

namespace {

// A walk-grid point on the minimap at the zoom.
float MiniMapX(float cellX, int zoom) { return g_fMiniMapLeft + (float)zoom * g_fMiniMapCellPixels * cellX; }
// Grid rows count from the bottom, so y is flipped. For example, a grid 256 high at 1 pixel per
// cell and zoom 2 puts cell y 56 at top + 2 * (256 - 56) = top + 400.
float MiniMapY(float cellY, int zoom) {
    return g_fMiniMapTop + (float)zoom * g_fMiniMapCellPixels * ((float)g_iWalkGridHeight - cellY);
}

void DrawMiniMapCaption() {
    const int x3 = g_aWindowState[CnltSmallMap].m_iX;
    if (g_pTextRenderer == nullptr || g_iMapNo < 0 || g_iMapNo >= MAP_COUNT) return;
    const char* name = CatalogueLine(401 + g_iMapNo);
    if (name == nullptr) name = "";
    const size_t n = strnlen(name, 64);
    // Names under 15 bytes start 143 pixels left of the minimap window, and longer ones start 175
    // pixels left.
    const int x = n < 15 ? x3 - 143 : x3 - 175;
    const float tx = g_vCameraTarget.x, ty = g_vCameraTarget.y;
    // A non-finite or huge camera coordinate prints as 0 instead of overflowing the int
    // conversion.
    const int ix = std::isfinite(tx) && std::fabs(tx) < 1.0e9f ? (int)tx : 0;
    const int iy = std::isfinite(ty) && std::fabs(ty) < 1.0e9f ? (int)ty : 0;
    g_pTextRenderer->DrawText(2, x, 2, 255, g_crTextWhite, g_crTextOlive, "%.*s X:%d Y:%d", (int)n, name, ix, iy);
}

// The map's NPCs at their cells (zoom 1 and 2).
void DrawNpcDots(int zoom) {
    if (g_pActors == nullptr || g_pImageNpcDot == nullptr) return;
    for (int i = 0; i < MAX_ACTORS; ++i) {
        const Actor& a = g_pActors[i];
        // Only used, active NPC-kind actors are dotted, at their position truncated to a whole
        // cell.
        if (!a.m_bUsed || !a.m_bActive || a.m_byKind != ACTOR_KIND_NPC) continue;
        if (!std::isfinite(a.m_fX) || !std::isfinite(a.m_fY)) continue;
        g_pImageNpcDot->DrawAt(MiniMapX((float)(int)a.m_fX, zoom), MiniMapY((float)(int)a.m_fY, zoom));
    }
}

// Each party index has a dot picture of its own; the atlas holds eight, so the members past
// the eighth share the last one.
CImage* PartyDotImage(int member) {
    CImage* const dots[] = {g_pImagePartyDot1, g_pImagePartyDot2, g_pImagePartyDot3, g_pImagePartyDot4,
                            g_pImagePartyDot5, g_pImagePartyDot6, g_pImagePartyDot7, g_pImagePartyDot8};
    const int n = (int)(sizeof dots / sizeof dots[0]);
    // Indexes past the last picture get the last one, so member 10 gets dot 8.
    return dots[member < n ? member : n - 1];
}

// The other party members on this map: at zoom 1 at the place their last party message gave
// them (2 pixels up and left, the dot's middle), at zoom 2 and 3 at their cells. The rows end
// at the first empty one; the own character has its arrow instead.
void DrawPartyDots(int zoom) {
    if (!g_bInParty) return;
    for (int i = 0; i < PARTY_MEMBERS; ++i) {
        const PartyMember& member = g_aPartyMembers[i];
        // Rows are read as packed: the first absent member ends the list, and later rows are not
        // looked at.
        if (!member.m_bPresent) break;
        const PartyDot& dot = g_aPartyDots[i];
        // The own character is skipped by server id, since DrawOwnArrow marks it.
        if (!dot.m_bShown || member.m_wServerId == g_wMyServerId) continue;
        CImage* image = PartyDotImage(i);
        if (image == nullptr) continue;
        if (zoom == 1) {
            image->DrawAt(dot.m_fX - 2.0f, dot.m_fY - 2.0f);
        } else {
            image->DrawAt(MiniMapX((float)member.m_wX, zoom), MiniMapY((float)member.m_wY, zoom));
        }
    }
}

void DrawOwnArrow(int zoom) {
    if (g_pImageOwnArrow == nullptr) return;
    const float x = MiniMapX(g_vCameraTarget.x, zoom), y = MiniMapY(g_vCameraTarget.y, zoom);
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    // Turns the facing into the arrow's rotation: facing 0 gives 1.5708. The result is wrapped
    // into 0..2π, and a non-finite facing gives 0.
    float angle = 1.570795f - g_fOwnFacing;
    if (!std::isfinite(angle)) angle = 0.0f;
    angle = std::fmod(angle, 6.28319f);
    if (angle < 0.0f) angle += 6.28319f;
    // The arrow is rotated about the map point (x, y) and placed 2.5 and 6 pixels up-left of it.
    g_pImageOwnArrow->SetAlpha(zoom >= 2 ? 250 : 255);
    g_pImageOwnArrow->SetPos(x - 2.5f, y - 6.0f);
    g_pImageOwnArrow->DrawRotated(angle, x, y);
}

}  // namespace

void DrawMiniMap() {
    const int zoom = g_iMiniMapMode;
    // Zoom 3 shows the big map on its own sheet, and other modes show the small map. The strip and
    // caption follow on the interface sheet.
    if (zoom == 3) {
        Bind(g_iBigMapTex);
        if (g_pBigMapImage != nullptr) g_pBigMapImage->Draw();
    } else {
        Bind(g_iMiniMapTex);
        if (g_pSmallMapImage != nullptr) g_pSmallMapImage->Draw();
    }
    Bind(g_iInterfaceTex);
    DrawAt(g_pImageMiniMapStrip, (float)g_aWindowState[CnltSmallMap].m_iX, (float)g_aWindowState[CnltSmallMap].m_iY);
    DrawMiniMapCaption();
    // Dots need a zoom from 1 to 3 and a known grid height, which MiniMapY's flip uses. NPC dots
    // are left out at zoom 3.
    if (zoom < 1 || zoom > 3 || g_iWalkGridHeight == 0) return;
    if (zoom <= 2) DrawNpcDots(zoom);
    DrawPartyDots(zoom);
    DrawOwnArrow(zoom);
}

namespace {

// The page buttons' column and the tops of the page 0 and page 1 buttons.
const int kShortcutPageX = 284;
// These tops and the 12-pixel squares from them are also the hit boxes ClickWndShortCut tests.
const int kShortcutPage0Y = 5;
const int kShortcutPage1Y = 19;
// Skill icons: 30 x 26 cells 31 x 27 apart, eight to a row of the 256 x 512 sheet.
const float kSkillSheetWidth = 256.0f, kSkillSheetHeight = 512.0f;
const float kSkillIconWidth = 30.0f, kSkillIconHeight = 26.0f;
// Skill cell c is cut at (31*(c%8)+1, 27*(c/8)+1), so skill 10 (cell 9) comes from (32, 28).
const int kSkillIconsPerRow = 8;

void DrawShortcutPageButtons(float x4, float y4) {
    const float x = x4 + (float)kShortcutPageX;
    const bool page1 = g_iShortcutPage == 1;
    // The lamp moves to the active page's button. Lamp 1 is bright on page 0 and lamp 2 on page 1,
    // while the inactive page's button is drawn brighter.
    const float lampY = y4 + (float)(page1 ? kShortcutPage1Y : kShortcutPage0Y);
    DrawAlphaAt(g_pImagePageLamp1, page1 ? 50 : 250, x, lampY);
    DrawAlphaAt(g_pImagePageLamp2, page1 ? 250 : 50, x, lampY);
    DrawAlphaAt(g_pImagePageUp, page1 ? 200 : 250, x, y4 + (float)kShortcutPage0Y);
    DrawAlphaAt(g_pImagePageDown, page1 ? 250 : 200, x, y4 + (float)kShortcutPage1Y);
}

void DrawShortcutItem(const ShortcutSlot& shortcut, int x, int y) {
    const InvSlot* item = ShortcutItem(shortcut);
    // A slot counted 0 or whose item is gone draws nothing. The count is right-aligned in four
    // places at the icon's lower left.
    if (shortcut.m_iCount == 0 || item == nullptr) return;
    DrawItemIcon(item->m_wIcon, (float)x, (float)y, 255);
    if (g_pTextRenderer != nullptr) {
        g_pTextRenderer->DrawText(2, x + 3, y + 13, 255, g_crTextLightGrey, g_crTextDarkGrey, "%4d", shortcut.m_iCount);
    }
}

// The icon of skill number `skill` (1 to 127) cut from the skill sheet; skill 0 has none.
void DrawSkillIcon(int skill, int x, int y) {
    // Skill 0 and numbers at or past SKILL_NUMBER_LIMIT are left out, as is a missing sheet.
    if (skill < 1 || skill >= SKILL_NUMBER_LIMIT || g_pSkillIconImage == nullptr || g_iSkillTex <= 0) return;
    const int cell = skill - 1;
    g_pSkillIconImage->Init(kSkillSheetWidth, kSkillSheetHeight, kSkillIconWidth, kSkillIconHeight,
                            (float)(31 * (cell % kSkillIconsPerRow) + 1), (float)(27 * (cell / kSkillIconsPerRow) + 1));
    g_pSkillIconImage->DrawAt((float)x, (float)y);
}

// A name of a text table, read no further than its field.
void DrawTableName(int x, int y, COLORREF colour, const char* field, size_t bytes, int upgrade) {
    if (g_pTextRenderer == nullptr) return;
    // The length is bounded by the field, and the name is printed through "%.*s", so the table
    // text is neither read past its field nor taken as a format.
    const int n = (int)strnlen(field, bytes - 1);
    // An item without a code (its number past the item tables has none) still shows its upgrade.
    if (n == 0 && upgrade == 0) return;
    if (upgrade != 0) {
        // The upgrade is appended as "+N", for example "Sword+3", or as "+3" alone for a nameless
        // item.
        g_pTextRenderer->DrawText(1, x, y, 255, colour, g_crTextOlive, "%.*s+%d", n, field, upgrade);
    } else {
        g_pTextRenderer->DrawText(1, x, y, 255, colour, g_crTextOlive, "%.*s", n, field);
    }
}

// The hovered slot shows an item's name in its table colour with its upgrade, or else a skill's
// name in white. It is drawn 2 pixels inside the box.
void DrawShortcutHover() {
    const int slot = g_aWindowState[CnltShortCut].m_byHoverSlot;
    const ShortcutSlot* shortcut = CurrentPageShortcut(slot);
    if (shortcut == nullptr) return;
    const int x = ShortcutBoxX(slot) + 2, y = ShortcutBoxY() + 2;
    const InvSlot* item = ShortcutItem(*shortcut);
    if (item != nullptr) {
        const ItemTableRow row = LookUpItem(item->m_wItemId);
        DrawTableName(x, y, row.m_crName, row.m_pCode, ITEM_CODE_BYTES, item->m_byUpgrade);
    } else if (const SkillEntry* skill = ShortcutSkill(*shortcut, false)) {
        DrawTableName(x, y, g_crTextWhite, g_aszSkillName[skill->m_bySkill], SKILL_NAME_BYTES, 0);
    }
}

}  // namespace

void DrawShortCutBar() {
    const float x4 = (float)g_aWindowState[CnltShortCut].m_iX, y4 = (float)g_aWindowState[CnltShortCut].m_iY;
    DrawAt(g_pImageShortcutBar, x4, y4);
    DrawAt(g_pImageShortcutBar, x4 + 140.0f, y4);
    DrawAt(g_pImageShortcutBar2, x4 + 282.0f, y4);
    DrawShortcutPageButtons(x4, y4);
    for (int k = 0; k < SHORTCUT_SLOTS_PER_PAGE; ++k) {
        DrawShortcutItem(*CurrentPageShortcut(k), ShortcutBoxX(k), ShortcutBoxY());
    }
    // The skill sheet is bound only once and only when some slot holds a skill. Items are all
    // drawn first on the interface sheet, so one switch of sheets serves the whole bar.
    bool skillSheetBound = false;
    for (int k = 0; k < SHORTCUT_SLOTS_PER_PAGE; ++k) {
        const ShortcutSlot* shortcut = CurrentPageShortcut(k);
        const SkillEntry* skill = ShortcutSkill(*shortcut, false);
        if (skill == nullptr) continue;
        if (!skillSheetBound) {
            Bind(g_iSkillTex);
            skillSheetBound = true;
        }
        const int x = ShortcutBoxX(k), y = ShortcutBoxY();
        DrawSkillIcon(skill->m_bySkill, x, y);
        if (shortcut->m_iLevel > 0 && g_pTextRenderer != nullptr) {
            g_pTextRenderer->DrawText(2, x + 16, y + 13, 255, g_crTextLightGrey, g_crTextDarkGrey, "%2d",
                                      shortcut->m_iLevel);
        }
    }
    // Rebinds the interface sheet before the hover name and for the painters that follow.
    Bind(g_iInterfaceTex);
    DrawShortcutHover();
}

namespace {

// Holds the address of the image pointer, so the icon drawn is whatever picture that pointer holds
// at draw time.
struct StatusIcon {
    unsigned bit;
    CImage** image;
};
// Column 1 shows the flag word, column 2 the status word, each in this order.
const StatusIcon kFlagIcons[] = {
    {0x1, &g_pImageStatusIcon01},    {0x2, &g_pImageStatusIcon02},   {0x4, &g_pImageStatusIcon03},
    {0x8, &g_pImageStatusIcon04},    {0x10, &g_pImageStatusIcon05},  {0x20, &g_pImageStatusIcon06},
    {0x40, &g_pImageStatusIcon07},   {0x80, &g_pImageStatusIcon08},  {0x100, &g_pImageStatusIcon09},
    {0x400, &g_pImageStatusIcon10},  {0x800, &g_pImageStatusIcon11}, {0x1000, &g_pImageStatusIcon12},
    {0x2000, &g_pImageStatusIcon13},
};
// The icon row has 22 cells, one fewer than the bits shown: the last status bit shares the last cell.
const StatusIcon kStatusIcons[] = {
    {0x1, &g_pImageStatusIcon14},    {0x2, &g_pImageStatusIcon15},    {0x4, &g_pImageStatusIcon16},
    {0x10, &g_pImageStatusIcon17},   {0x8, &g_pImageStatusIcon18},    {0x400, &g_pImageStatusIcon19},
    {0x800, &g_pImageStatusIcon20},  {0x1000, &g_pImageStatusIcon21}, {0x2000, &g_pImageStatusIcon22},
    {0x4000, &g_pImageStatusIcon22},
};
const float kStatusTop = 180.0f;
const float kStatusPitch = 29.0f;

}  // namespace

void DrawStatusEffectIcons() {
    const Actor* own = OwnUsedActor();
    if (own == nullptr || g_pd3dDevice == nullptr) return;
    Bind(g_iExtEffectTex);
    // Source-alpha onto one adds the icons to what is behind. The destination blend goes back to
    // inverse source alpha at the end.
    g_pd3dDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_pd3dDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    // Flags fill the column 39 pixels from the right edge and status bits the one 72 from it, both
    // from y 180 at 29-pixel steps. Only set bits take a row, so the icons stack without gaps.
    float x = (float)(g_iScreenWidth - 39), y = kStatusTop;
    for (const StatusIcon& icon : kFlagIcons) {
        if ((own->m_wFlags & icon.bit) == 0) continue;
        DrawAt(*icon.image, x, y);
        y += kStatusPitch;
    }
    x = (float)(g_iScreenWidth - 72);
    y = kStatusTop;
    for (const StatusIcon& icon : kStatusIcons) {
        if ((own->m_wStatus & icon.bit) == 0) continue;
        DrawAt(*icon.image, x, y);
        if (icon.bit == 0x400) {
            // Drawn three times a pixel apart, so it shows bold.
            DrawAt(*icon.image, x, y + 1.0f);
            DrawAt(*icon.image, x + 1.0f, y);
        }
        y += kStatusPitch;
    }
    Bind(g_iInterfaceTex);
    g_pd3dDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

namespace {

// The composition box: the left cap, the middle stretched to the text, the right cap.
void DrawImeBox(int x, int y, int width) {
    if (g_pImageCompBoxLeft != nullptr) g_pImageCompBoxLeft->DrawAt((float)x, (float)y);
    if (g_pImageCompBoxMiddle != nullptr) {
        // The middle is stretched to the text width from x+3, and the right cap follows at
        // x+3+width, 18 pixels high.
        g_pImageCompBoxMiddle->SetRect((float)(x + 3), (float)y, (float)width, 18.0f);
        g_pImageCompBoxMiddle->Draw();
    }
    if (g_pImageCompBoxRight != nullptr) g_pImageCompBoxRight->DrawAt((float)(x + 3 + width), (float)y);
}

COLORREF ImeAttributeColour(int attribute) {
    // Out-of-range attributes are clamped, so -1 reads as 0 (yellow) and 7 as 3 (blue).
    if (attribute < 0) attribute = 0;
    if (attribute > 3) attribute = 3;
    static const COLORREF colours[4] = {kImeYellow, kImeWhite, kImeYellow, kImeBlue};
    return colours[attribute];
}

}  // namespace

void DrawChatInput() {
    // The boxes sit under the chat input by default, or under the login fields or the
    // character-name field when one of those is the active box.
    int textX = 24, boxX = 21, compY = 407, candY = 436;
    if (g_iActiveEditBox == EDITBOX_LOGIN_ID || g_iActiveEditBox == EDITBOX_PASSWORD) {
        textX = 36, boxX = 33, compY = 523, candY = 552;
    } else if (g_iActiveEditBox == EDITBOX_CHAR_NAME) {
        textX = 209, boxX = 206, compY = 396, candY = 425;
    }
    Bind(g_iSystemImeTex);
    if (g_pd3dDevice != nullptr) {
        // Point filtering and no depth test keep the glyph sheet crisp and stop the boxes being
        // hidden by the scene.
        g_pd3dDevice->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
        g_pd3dDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
        g_pd3dDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    }
    // A zero or negative character width falls back to 6 pixels per byte.
    const int width = g_iCharWidth > 0 ? g_iCharWidth : kCell;
    const size_t compLength = strnlen(g_szCompStr, sizeof g_szCompStr - 1);
    if ((g_dwImeFlags & IME_FLAG_COMPOSING) && compLength > 0) {
        char comp[IME_TEXT_SIZE];
        memcpy(comp, g_szCompStr, compLength);
        comp[compLength] = '\0';
        DrawImeBox(boxX, compY, width * (int)compLength);
        // strnlen stops at the first zero attribute, so bytes from there on are drawn with
        // attribute 0, in yellow.
        const size_t attrLength = strnlen((const char*)g_abCompAttr, sizeof g_abCompAttr - 1);
        if (attrLength == 0) {
            DrawPlain(1, textX, compY + 3, kImeYellow, g_crTextOlive, comp);
        } else {
            int x = textX;
            for (size_t i = 0; i < compLength;) {
                // A lead byte and its trail are drawn as one glyph using the lead byte's
                // attribute. A lead byte at the very end is drawn alone.
                const size_t bytes = IsDBCSLeadByte((BYTE)comp[i]) && i + 1 < compLength ? 2 : 1;
                char ch[3] = {comp[i], bytes == 2 ? comp[i + 1] : '\0', '\0'};
                const int attribute = i < attrLength ? (int)(signed char)g_abCompAttr[i] : 0;
                DrawPlain(1, x, compY + 3, ImeAttributeColour(attribute), g_crTextOlive, ch);
                x += width * (int)bytes;
                i += bytes;
            }
        }
        // Rebinds the IME sheet before the candidate box is drawn from it.
        Bind(g_iSystemImeTex);
    }
    const size_t pageLength = strnlen(g_szCandPage, sizeof g_szCandPage - 1);
    if ((g_dwImeFlags & IME_FLAG_CANDIDATES) && pageLength > 0) {
        char page[IME_CAND_PAGE_SIZE];
        memcpy(page, g_szCandPage, pageLength);
        page[pageLength] = '\0';
        DrawImeBox(boxX, candY, width * (int)pageLength);
        DrawPlain(1, textX, candY + 3, kImeYellow, g_crTextOlive, page);
    }
}

void ClickWndMain() {
    const int x = g_iMouseX, y = g_iMouseY;
    // The column takes x 2 to 57 and y 22 to 238.
    if (!g_bMenuShown || x < 2 || x >= 58 || y < 22 || y > 238) return;
    // The first row is 19 pixels high (22 to 40), the others 18.
    const int row = y <= 40 ? 0 : 1 + (y - 41) / 18;
    if (row < 0 || row >= MAIN_MENU_ROWS) return;
    const int id = g_aiMainMenuWindow[row];
    if (g_aWindowState[id].m_bOpen) {
        CloseWindow(id);
    } else if (id == CnltQuest) {
        // The quest list opens its window when the server answers.
        const Actor* own = OwnUsedActor();
        if (own != nullptr) RequestQuestList(own->m_wServerId);
    } else if (id != CnltItem || (!g_aWindowState[CnltTradeRight].m_bOpen && !g_aWindowState[CnltItemComposite].m_bOpen &&
                                  !g_aWindowState[CnltSummonComposite].m_bOpen)) {
        OpenWindow(id);
    }
    // The sound plays for any row hit, even when nothing opened.
    PlaySoundEffect(0, 0);
}

void ClickWndChatLog(int doubleClick) {
    const int x = g_iMouseX, y = g_iMouseY, y2 = ChatLogY();
    const int moreThanShown = RingHeld() > g_iChatVisibleLines;
    // The arrows answer only under the same conditions DrawChatLogFrame uses to draw them.
    if (x >= 507 && x <= 519) {
        if (y >= y2 + 2 && y <= y2 + 13 && moreThanShown && GetChatLinesAbove() > g_iChatVisibleLines) {
            ScrollChatUp();
            PlaySoundEffect(0, 0);
            return;
        }
        if (y >= y2 + 61 && y <= y2 + 72 && moreThanShown && g_iChatScroll != g_iChatWrite) {
            ScrollChatDown();
            PlaySoundEffect(0, 0);
            return;
        }
    }
    CEditBox* chat = g_apEditBox[EDITBOX_CHAT];
    // In mode 0, any click that reaches here empties the chat box and resets both history cursors,
    // whether or not a mode was picked.
    if (g_iChatMode == 0) {
        if (x >= 6 && x <= 22) {
            if (y >= y2 + 77 && y <= y2 + 91) g_iChatMode = 1;
            else if (y >= y2 + 61 && y <= y2 + 75) g_iChatMode = 2;
            else if (y >= y2 + 45 && y <= y2 + 59) g_iChatMode = 3;
            else if (y >= y2 + 29 && y <= y2 + 43) g_iChatMode = 4;
        }
        if (chat != nullptr) {
            chat->Clear();
            g_iSentLineCursor = -1;
            g_iWhisperCursor = -1;
            // Whisper mode starts the line with "/" and the most recent whisper name plus a space.
            // Party mode starts it with "#" and guild mode with "$".
            if (g_iChatMode == 2 && g_aWhisperName[0][0] != '\0') {
                char line[WHISPER_NAME_BYTES + 4];
                snprintf(line, sizeof line, "/%.*s ", (int)strnlen(g_aWhisperName[0], WHISPER_NAME_BYTES - 1),
                         g_aWhisperName[0]);
                chat->InsertText(line);
                g_iWhisperCursor = 0;
            } else if (g_iChatMode == 3) {
                chat->InsertText("#");
            } else if (g_iChatMode == 4) {
                chat->InsertText("$");
            }
        }
    } else if (x >= 6 && x <= 16 && y >= y2 + 77 && y <= y2 + 91) {
        g_iChatMode = 0;
    }
    if (x >= 29 && x <= 485 && y >= y2 + 80 && y <= y2 + 92 && chat != nullptr) {
        SetActiveEditBox(EDITBOX_CHAT, 0);
        if (doubleClick) {
            chat->SelectAll();
        } else {
            g_iDragTarget = g_iActiveEditBox;
            // For example, x 50 gives caret 4. The selection starts from m_iCaret as SetCaret left
            // it rather than from pos.
            const int pos = (x - 26) / kCell;
            chat->SetCaret(pos);
            chat->StartSelection(chat->m_iCaret);
        }
    }
}

void ClickWndSmallMap() {
    const int x = g_iMouseX, y = g_iMouseY;
    const int x3 = g_aWindowState[CnltSmallMap].m_iX, y3 = g_aWindowState[CnltSmallMap].m_iY;
    if (x < x3 + 5 || x > x3 + 12) return;
    if (y >= y3 + 6 && y <= y3 + 13) {
        // Cycles 1→2→3→1, and any other value restarts at 1. Through the alpha table, that sets
        // opacities 127, 191 and 255.
        g_iRaidaMapMode = g_iRaidaMapMode >= 1 && g_iRaidaMapMode <= 2 ? g_iRaidaMapMode + 1 : 1;
        if (g_pSmallMapImage != nullptr) g_pSmallMapImage->SetAlpha(kMiniMapAlpha[g_iRaidaMapMode]);
        if (g_pBigMapImage != nullptr) g_pBigMapImage->SetAlpha(kMiniMapAlpha[g_iRaidaMapMode]);
        return;
    }
    int zoom = g_iMiniMapMode;
    if (y >= y3 + 18 && y <= y3 + 25) {
        // The top button toggles between zoom 1 and 3 (2 goes to 1). The next two step up to 3 and
        // down to 1.
        zoom = zoom == 1 ? 3 : 1;
    } else if (y >= y3 + 29 && y <= y3 + 36) {
        if (zoom < 3) ++zoom;
    } else if (y >= y3 + 39 && y <= y3 + 46) {
        if (zoom >= 2) --zoom;
    } else {
        return;
    }
    if (zoom < 1) zoom = 1;
    if (zoom > 3) zoom = 3;
    g_iMiniMapMode = zoom;
    // Layout is recalculated after each zoom button, even when the zoom did not change.
    CalcMiniMapLayout();
}

void ClickWndShortCut(int doubleClick) {
    const int x = g_iMouseX, y = g_iMouseY;
    const int x4 = g_aWindowState[CnltShortCut].m_iX, y4 = g_aWindowState[CnltShortCut].m_iY;
    if (x >= x4 + kShortcutPageX && x <= x4 + kShortcutPageX + 11) {
        if (y >= y4 + kShortcutPage0Y && y <= y4 + kShortcutPage0Y + 11) {
            g_iShortcutPage = 0;
            PlaySoundEffect(0, 0);
        } else if (y >= y4 + kShortcutPage1Y && y <= y4 + kShortcutPage1Y + 11) {
            g_iShortcutPage = 1;
            PlaySoundEffect(0, 0);
        }
    }
    // While an icon is being dragged, only the page buttons answer.
    if (g_bDragIcon) return;
    const int slot = FindShortcutBox(x, y);
    if (slot < 0) return;
    if (doubleClick) {
        UseShortcutSlot(slot);
        return;
    }
    // Only a slot that could be used now is picked up: a used-up item or a lost skill stays put.
    const ShortcutSlot& shortcut = *CurrentPageShortcut(slot);
    if (ShortcutItem(shortcut) == nullptr && ShortcutSkill(shortcut, true) == nullptr) return;
    g_iDragSrcSlot = slot;
    g_iDragSrcWindow = CnltShortCut;
    // The anchor is the box corner's offset from the cursor plus 15 and 13. A click at x 310 on a
    // box at 300 gives 5.
    g_iDragAnchorX = ShortcutBoxX(slot) - x + 15;
    g_iDragAnchorY = ShortcutBoxY() - y + 13;
    g_bSkipMouseMove = 0;
    g_bDragIcon = 1;
}
