// The scene of a play frame: the world passes (sky, terrain, water, ground marks, shadows, actors,
// items, effects, particles, popups), the labels and bars over them, then the interface and the
// present. Every quad is a strip of two triangles drawn from system memory.
#include "shell/Scene.h"

#include <cstdio>
#include <cstring>

#include "common/AppWindow.h"
#include "common/Catalogue.h"
#include "common/Settings.h"
#include "effects/AttachedEffects.h"
#include "effects/DayNight.h"
#include "effects/EffectLists.h"
#include "effects/EffectSlots.h"
#include "effects/MapWater.h"
#include "effects/Missiles.h"
#include "engine/graphics/Billboard.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Particles.h"
#include "engine/graphics/RenderStates.h"
#include "engine/graphics/ScreenCapture.h"
#include "engine/graphics/SpriteVertex.h"
#include "engine/graphics/Terrain.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "net/ItemMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/Requests.h"
#include "net/ShopMessages.h"
#include "net/SocialMessages.h"
#include "shell/GameInit.h"
#include "ui/Chat.h"
#include "ui/GameMouse.h"
#include "ui/Hud.h"
#include "ui/Input.h"
#include "ui/ItemWindows.h"
#include "ui/PreGame.h"
#include "ui/Shortcut.h"
#include "ui/UISprites.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/DataTables.h"
#include "world/DayNightState.h"
#include "world/DrawLists.h"
#include "world/GroundItems.h"
#include "world/Motion.h"
#include "world/Movement.h"
#include "world/Picking.h"
#include "world/SpriteSets.h"
#include "world/WorldUpdate.h"

// Cursor cells of the "Texture\Mouse" sheet.
#define CURSOR_CELL_ATTACK 0
// Each cell has two pictures, column 0 and column 1. DrawCursorCell draws both, and the markers
// over the world use column 1 only.
#define CURSOR_CELL_TARGETING 3
#define CURSOR_CELL_ARROW 4
#define CURSOR_CELL_ITEM 5
#define CURSOR_CELL_ITEM_HELD 6
// In targeting mode a nonzero targeting-cursor byte picks a cell counted from this one, so byte 2
// gives cell 9.
#define CURSOR_CELL_NPC 7
#define CURSOR_CELL_MOVE_MARKER 24
#define CURSOR_CELL_ACTOR_TARGET 25
#define CURSOR_CELL_ITEM_TARGET 26

// The shortcut kinds the dragged shortcut shows as an icon.
#define SHORTCUT_KIND_ITEM 8
#define SHORTCUT_KIND_SKILL 10

// This value is written as a COLORREF (low byte red), like the other text colours here; DrawNotice
// passes it to the text renderer.
static const COLORREF kNoticeColour = 0xFFF600;

// A summon on the ground is named in the colours its name has in the summon windows.
const COLORREF g_acrGradeText[GRADE_TEXT_COLOURS] = {0xFAFAFA, 0xFA9696, 0x6464FA, 0x64FA64, 0x64FAFA,
                                                     0xC832C8, 0xFAFAFA, 0xFAFAFA, 0xFAFAFA, 0xFAFAFA};

// Clamps a signed alpha into 0..255, so -5 gives 0 and 300 gives 255. DrawMoveMarker relies on
// this, since its time can pass 255.
DWORD AlphaByte(int iAlpha) { return iAlpha < 0 ? 0u : iAlpha > 255 ? 255u : static_cast<DWORD>(iAlpha); }

// The float form truncates toward zero after the same clamp, so 127.9 gives 127.
DWORD AlphaByte(float fAlpha) {
    // Not a number counts as transparent.
    if (!(fAlpha > 0.0f)) return 0u;
    // Only values already known to be above zero reach this line, so the cast never sees a
    // negative.
    return fAlpha >= 255.0f ? 255u : static_cast<DWORD>(fAlpha);
}

// Builds a COLORREF from the signed level difference (target minus own). Red is the low byte and
// rises 6 per level, blue falls 6 per level, and green falls 6 per level of distance in either
// direction.
COLORREF LevelDifferenceColour(int iDifference) {
    // Past ±14 the colour is fixed. At exactly -14 the bytes are already red 80, green 80, blue
    // 248, close to these constants.
    if (iDifference < -14) return 0xFF4A4A;
    if (iDifference > 14) return 0x4A4AFF;
    const int iSize = iDifference < 0 ? -iDifference : iDifference;
    // For differences within ±14 every byte stays between 80 and 248, so the masks never cut
    // anything. For example, +5 gives red 194, green 134, blue 134.
    const DWORD dwRed = static_cast<DWORD>(164 + 6 * iDifference) & 0xFF;
    const DWORD dwGreen = static_cast<DWORD>(164 - 6 * iSize) & 0xFF;
    const DWORD dwBlue = static_cast<DWORD>(164 - 6 * iDifference) & 0xFF;
    return dwRed | dwGreen << 8 | dwBlue << 16;
}

// Places a text balloon above an anchor point inside a 5-pixel margin (6 on the right and bottom).
// The box's bottom sits on the anchor and it grows upward by iLines line heights.
BalloonBox PlaceBalloonBox(float fAnchorX, float fAnchorY, float fHalfWidth, int iLines, float fLineHeight,
                           float fScreenWidth, float fScreenHeight) {
    const float fMinX = 5.0f, fMinY = 5.0f;
    const float fMaxX = fScreenWidth - 6.0f, fMaxY = fScreenHeight - 6.0f;
    // The anchor is clamped first, so a speaker standing off screen still gets a balloon at the
    // nearest edge.
    if (fAnchorX < fMinX) fAnchorX = fMinX;
    if (fAnchorX > fMaxX) fAnchorX = fMaxX;
    if (fAnchorY < fMinY) fAnchorY = fMinY;
    if (fAnchorY > fMaxY) fAnchorY = fMaxY;
    // Example: anchor (3, 100), half width 50, 2 lines of 12 on an 800-wide screen. The anchor
    // moves to x 5, the left edge starts at -45 and is shifted by 50, giving left 5, right 105,
    // top 76, bottom 100.
    BalloonBox box;
    box.m_fLeft = fAnchorX - fHalfWidth;
    box.m_fRight = fAnchorX + fHalfWidth;
    box.m_fTop = fAnchorY - static_cast<float>(iLines) * fLineHeight;
    box.m_fBottom = fAnchorY;
    // Moved whole, never shrunk.
    if (box.m_fLeft < fMinX) {
        const float d = fMinX - box.m_fLeft;
        box.m_fLeft += d;
        box.m_fRight += d;
    }
    // The right-edge shift runs after the left-edge shift. A box wider than the span therefore
    // ends flush with the right margin and lies past the left one.
    if (box.m_fRight > fMaxX) {
        const float d = box.m_fRight - fMaxX;
        box.m_fLeft -= d;
        box.m_fRight -= d;
    }
    // The comparisons include the margin itself, so a box that only touches it moves by zero. For
    // the vertical pair the bottom shift runs last and wins.
    if (box.m_fTop <= fMinY) {
        const float d = fMinY - box.m_fTop;
        box.m_fTop += d;
        box.m_fBottom += d;
    }
    if (box.m_fBottom >= fMaxY) {
        const float d = box.m_fBottom - fMaxY;
        box.m_fTop -= d;
        box.m_fBottom -= d;
    }
    return box;
}

// 1 when the dragged icon of this window is drawn under the cursor.
static int IsIconWindow(int iWindow) {
    // These ten windows are the only ones whose dragged content ChooseSceneCursor turns into the
    // icon cursor. A drag from any other window hides the cursor.
    switch (iWindow) {
    case CnltItem:
    case CnltTradeLeft:
    case CnltTradeRight:
    case CnltEQ:
    case CnltBank:
    case CnltGuildBank:
    case CnltEQSummon:
    case CnltCarrySummon:
    case CnltSkill:
    case CnltShortCut:
        return 1;
    default:
        return 0;
    }
}

// The shortcut dragged from the bar, null for a slot outside it.
static const ShortcutSlot* DraggedShortcut() {
    // The bar shows 8 slots per page, so the absolute slot is the page's base plus the slot on it:
    // slot 3 on page 2 is entry 19.
    const int iSlot = g_iDragSrcSlot + 8 * g_iShortcutPage;
    if (iSlot < 0 || iSlot >= SHORTCUT_SLOTS) return nullptr;
    return &g_aShortcut[iSlot];
}

// Chooses the cursor from the first rule that matches, in this order: targeting mode, ground item
// under the cursor, monster, NPC, party-fightable player, any other target, and then a held drag.
// With nothing matched the result is the pointing arrow.
SceneCursor ChooseSceneCursor() {
    SceneCursor cursor = {SCENE_CURSOR_POINTING, CURSOR_CELL_ARROW};
    const int iKind = g_iCursorTargetKind;
    // Targeting mode outranks whatever lies under the cursor, so a skill's target cursor shows
    // even over a monster.
    if (g_iTargetingMode == 1) {
        cursor.m_iKind = SCENE_CURSOR_CENTRED;
        cursor.m_iCell = g_byTargetingCursor == 0 ? CURSOR_CELL_TARGETING : CURSOR_CELL_NPC + g_byTargetingCursor;
        return cursor;
    }
    // A ground item gets the held-item cell from the first frame the left button is held.
    if (iKind == CURSOR_TARGET_GROUND_ITEM || iKind == CURSOR_TARGET_GROUND_ITEM2) {
        cursor.m_iKind = SCENE_CURSOR_CENTRED;
        cursor.m_iCell = g_iLButtonHeldFrames >= 1 ? CURSOR_CELL_ITEM_HELD : CURSOR_CELL_ITEM;
        return cursor;
    }
    if (iKind == CURSOR_TARGET_MONSTER) {
        cursor.m_iCell = CURSOR_CELL_ATTACK;
        return cursor;
    }
    if (iKind == CURSOR_TARGET_NPC) {
        cursor.m_iKind = SCENE_CURSOR_CENTRED;
        cursor.m_iCell = CURSOR_CELL_NPC;
        return cursor;
    }
    // A player counts as an attack target only while the own character is in a party whose mode
    // byte is nonzero. Otherwise the player falls through to the arrow below.
    if (iKind == CURSOR_TARGET_PLAYER && g_bInParty && g_byPartyMode != 0) {
        cursor.m_iCell = CURSOR_CELL_ATTACK;
        return cursor;
    }
    // Any other target kind keeps the pointing arrow. Drag icons are shown only when nothing lies
    // under the cursor.
    if (iKind != CURSOR_TARGET_NONE) return cursor;
    // A drag shows only while the left button is held and the drag-icon flag is exactly 1.
    if (g_iLButtonHeldFrames >= 1 && g_bDragIcon == 1) {
        if (!IsIconWindow(g_iDragSrcWindow)) {
            // SCENE_CURSOR_NONE makes DrawCursor draw nothing at all, not even the arrow.
            cursor.m_iKind = SCENE_CURSOR_NONE;
            return cursor;
        }
        if (g_iDragSrcWindow == CnltShortCut) {
            const ShortcutSlot* pShortcut = DraggedShortcut();
            // A shortcut slot outside the table, or one of another class, falls back to the arrow
            // instead of an empty icon.
            if (pShortcut == nullptr ||
                (pShortcut->m_iClass != SHORTCUT_KIND_ITEM && pShortcut->m_iClass != SHORTCUT_KIND_SKILL)) {
                return cursor;
            }
        }
        cursor.m_iKind = SCENE_CURSOR_ICON;
        return cursor;
    }
    return cursor;
}

namespace {

// These wrappers do no null check of their own. DrawScene returns before any pass when the device
// is null.
IDirect3DDevice8* Dev() { return g_pd3dDevice; }

void RS(D3DRENDERSTATETYPE state, DWORD value) { Dev()->SetRenderState(state, value); }
void TSS(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) { Dev()->SetTextureStageState(stage, state, value); }

// Binds through the interface texture table, which records the slot in m_iLastBound. Code that
// puts a texture on the device directly must call ForgetBinding, so the next Bind reaches the
// device again.
void Bind(int iSlot) {
    if (g_pUITextures != nullptr) g_pUITextures->SetTexture(0, iSlot);
}

// A last-bound value of -1 matches no slot, so the next Bind always sets the texture.
void ForgetBinding() {
    if (g_pUITextures != nullptr) g_pUITextures->m_iLastBound = -1;
}

// Each quad is four SpriteVertex records in strip order, drawn as two triangles straight from
// memory.
void DrawQuad(const SpriteVertex* pQuad) { Dev()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, pQuad, sizeof(SpriteVertex)); }

// Fog is switched on only when the map's lighting is set up and the player wants fog; otherwise
// it is left as it stands.
void FogOn() {
    // FogOn never turns fog off. DrawTerrainFloor sets the enable both ways each frame, and
    // DrawEffectSlots turns it off.
    if (g_bLightingReady == 1 && g_bEnableFog == 1) RS(D3DRS_FOGENABLE, TRUE);
}

// The destination blend of the sprite passes, switched only when a layer needs the other one.
class SpriteBlend {
public:
    // The cached value 0 means inverse source alpha and 1 means additive (destination factor one).
    void Normal() { Set(0); }
    void Additive() { Set(1); }
    void Layer(BYTE bAdditive) { Set(bAdditive ? 1 : 0); }
    // Forget makes the cache unknown, so the next Normal, Additive or Layer call writes the state
    // whatever it is. Every direct write of D3DRS_DESTBLEND elsewhere must be followed by a
    // Forget.
    void Forget() { m_iCurrent = -1; }

private:
    // Skips the device call when the wanted mode is already cached. This matters in the per-layer
    // loops, where most layers share one mode.
    void Set(int iAdditive) {
        if (iAdditive == m_iCurrent) return;
        RS(D3DRS_DESTBLEND, iAdditive ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
        m_iCurrent = iAdditive;
    }
    // The cache starts unknown, so the first Set of the program always writes.
    int m_iCurrent = -1;
};

// A single cache is shared by every pass of the frame. DrawScene forgets it before the first pass
// because code outside the scene may have changed the blend.
SpriteBlend s_blend;

// Writes the normal destination blend directly and then clears the cache rather than setting it to
// 0. The next cached call therefore writes again, which costs one redundant write at most.
void NormalBlend() {
    RS(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    s_blend.Forget();
}

// The actor of a draw-list entry, null for a slot outside the table.
Actor* ListedActor(const DrawListEntry& entry) {
    // Slot 0 is never drawn. A draw-list slot at or past MAX_ACTORS, or one read while the actor
    // table is unset, is skipped instead of read.
    if (g_pActors == nullptr || entry.m_dwSlot == 0 || entry.m_dwSlot >= MAX_ACTORS) return nullptr;
    return &g_pActors[entry.m_dwSlot];
}

// Clamps a list count read from shared state into 0..capacity, so a negative count draws nothing
// and an oversized one stops at the array's end.
int ListedCount(int iCount, int iCapacity) {
    if (iCount < 0) return 0;
    return iCount > iCapacity ? iCapacity : iCount;
}

// Like ListedActor, slot 0 is rejected, along with any slot past the list's own size.
const GroundItem* ListedItem(const GroundItem* pList, int iSlots, DWORD dwSlot) {
    if (pList == nullptr || dwSlot == 0 || dwSlot >= static_cast<DWORD>(iSlots)) return nullptr;
    return &pList[dwSlot];
}

// The block stores words low byte first: bytes 0x34, 0x12 at the offset give 0x1234.
WORD ItemBlockWord(const GroundItem* pItem, int iOffset) {
    return static_cast<WORD>(pItem->m_abyItemData[iOffset] | pItem->m_abyItemData[iOffset + 1] << 8);
}

// The item block follows the inventory slot's layout: item number, icon, kind, upgrade, count.
WORD ItemNumber(const GroundItem* pItem) { return ItemBlockWord(pItem, 0); }
// Offsets 4 and 5 (kind and upgrade) are not read by this file.
WORD ItemIcon(const GroundItem* pItem) { return ItemBlockWord(pItem, 2); }
WORD ItemCount(const GroundItem* pItem) { return ItemBlockWord(pItem, 6); }

// Of the eight directions, 3, 4 and 5 count as facing the viewer. The player layer order uses this
// to decide which badges go in front of the headgear.
int IsDir8Front(int iDir8) { return iDir8 == 3 || iDir8 == 4 || iDir8 == 5; }

// ---------------------------------------------------------------------------------------------
// World passes.

void DrawBackground() {
    // Texture stage 0 is cleared and the texture cache forgotten, so the background image draws
    // with its own texture or none.
    Dev()->SetVertexShader(D3DFVF_IMAGEVERTEX);
    Dev()->SetTexture(0, nullptr);
    ForgetBinding();
    if (g_pBackgroundImage != nullptr) g_pBackgroundImage->Draw();
    // After the background the depth buffer is cleared, so the sky never hides terrain drawn next.
    Dev()->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
}

void SetLinearFilters(DWORD stage) {
    TSS(stage, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    TSS(stage, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
}

// Sets the full render and texture-stage state from scratch, as the first world pass. Alpha
// blending is off, stage 1 is disabled and stage 0 multiplies texture by lit colour under the sun
// light.
void DrawTerrainFloor() {
    RS(D3DRS_ALPHABLENDENABLE, FALSE);
    RS(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    NormalBlend();
    RS(D3DRS_ALPHATESTENABLE, FALSE);
    RS(D3DRS_FILLMODE, D3DFILL_SOLID);
    RS(D3DRS_CULLMODE, D3DCULL_CW);
    // The Z mode comes from g_iZBufferMode, which is passed as the raw value of the depth state.
    // Every depth-tested pass here reads it the same way.
    RS(D3DRS_ZENABLE, static_cast<DWORD>(g_iZBufferMode));
    RS(D3DRS_ZWRITEENABLE, TRUE);
    RS(D3DRS_STENCILENABLE, FALSE);
    RS(D3DRS_CLIPPING, TRUE);
    RS(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    RS(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
    RS(D3DRS_LIGHTING, TRUE);
    RS(D3DRS_COLORVERTEX, TRUE);
    RS(D3DRS_AMBIENT, g_dwAmbientColor);
    TSS(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    TSS(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    TSS(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    TSS(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    TSS(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    TSS(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    TSS(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    TSS(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    TSS(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    TSS(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    TSS(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    TSS(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    SetLinearFilters(0);
    SetLinearFilters(1);
    Dev()->SetLight(0, &g_SunLight);
    Dev()->SetMaterial(&g_WorldMaterial);
    // Unlike FogOn, this line writes both on and off, so fog left over from an earlier frame is
    // reset here.
    RS(D3DRS_FOGENABLE, (g_bLightingReady == 1 && g_bEnableFog == 1) ? TRUE : FALSE);
    if (g_pTerrain != nullptr) g_pTerrain->DrawFloor();
}

// Objects use the fill light and no culling, so both faces of thin geometry show. Blending is on,
// unlike the floor pass.
void DrawTerrainObjects() {
    Dev()->SetLight(0, &g_FillLight);
    Dev()->SetMaterial(&g_WorldMaterial);
    RS(D3DRS_ZENABLE, static_cast<DWORD>(g_iZBufferMode));
    RS(D3DRS_ZWRITEENABLE, TRUE);
    RS(D3DRS_AMBIENT, g_dwAmbientColor);
    RS(D3DRS_CULLMODE, D3DCULL_NONE);
    RS(D3DRS_ALPHABLENDENABLE, TRUE);
    RS(D3DRS_ALPHATESTENABLE, FALSE);
    RS(D3DRS_LIGHTING, TRUE);
    SetLinearFilters(0);
    if (g_pTerrain != nullptr) g_pTerrain->DrawObjects();
}

// Water is drawn unlit with sprite vertices and the interface material, and with mip filtering
// off.
void DrawWater() {
    RS(D3DRS_ZENABLE, static_cast<DWORD>(g_iZBufferMode));
    RS(D3DRS_ZWRITEENABLE, TRUE);
    RS(D3DRS_CULLMODE, D3DCULL_NONE);
    RS(D3DRS_ALPHATESTENABLE, FALSE);
    RS(D3DRS_ALPHABLENDENABLE, TRUE);
    RS(D3DRS_LIGHTING, FALSE);
    RS(D3DRS_COLORVERTEX, TRUE);
    Dev()->SetMaterial(&g_UIMaterial);
    Dev()->SetVertexShader(D3DFVF_SPRITEVERTEX);
    SetLinearFilters(0);
    TSS(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    DrawMapWater();
    // The water binds its textures on the device itself.
    ForgetBinding();
}

void DrawAlphaObjects() {
    Dev()->SetLight(0, &g_FillLight);
    Dev()->SetMaterial(&g_WorldMaterial);
    RS(D3DRS_ZENABLE, static_cast<DWORD>(g_iZBufferMode));
    RS(D3DRS_ZWRITEENABLE, TRUE);
    NormalBlend();
    // Ambient is full white here, so the alpha objects are not darkened by the map's ambient
    // colour as the floor and objects are.
    RS(D3DRS_AMBIENT, 0xFFFFFFFF);
    RS(D3DRS_CULLMODE, D3DCULL_NONE);
    RS(D3DRS_ALPHABLENDENABLE, TRUE);
    RS(D3DRS_ALPHATESTENABLE, FALSE);
    RS(D3DRS_LIGHTING, TRUE);
    SetLinearFilters(0);
    if (g_pTerrain != nullptr) g_pTerrain->DrawAlphaObjects();
    ForgetBinding();
}

// The states are set whether or not the cursor quad is drawn, and the decal pass that follows
// relies on them.
void DrawGroundCursor() {
    TSS(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    TSS(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    TSS(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    RS(D3DRS_ALPHABLENDENABLE, TRUE);
    RS(D3DRS_AMBIENT, 0);
    RS(D3DRS_LIGHTING, FALSE);
    Dev()->SetMaterial(&g_UIMaterial);
    Dev()->SetVertexShader(D3DFVF_SPRITEVERTEX);
    // The ground cursor shows only when nothing is under the mouse, the ground-cursor flag is 1,
    // and the name display mode is 1 or 2.
    if (g_iCursorTargetKind == CURSOR_TARGET_NONE && g_bGroundCursor == 1 &&
        (g_iNameDisplayMode == 1 || g_iNameDisplayMode == 2)) {
        Bind(g_iExtEffectTex);
        DrawQuad(g_GroundCursorQuad);
    }
}

// Decals draw with depth testing off, so they stay on top of the terrain they lie on. They are
// additive (destination one) by default.
void DrawDecals() {
    RS(D3DRS_ZENABLE, D3DZB_FALSE);
    Bind(g_iExtEffectTex);
    const int nDecals = g_pDecals != nullptr ? ListedCount(g_nDecals, MAX_DECALS) : 0;
    // The additive state is written only when there is a decal, so an empty list leaves the blend
    // untouched.
    if (nDecals > 0) RS(D3DRS_DESTBLEND, D3DBLEND_ONE);
    for (int i = 0; i < nDecals; ++i) {
        const Decal& decal = g_pDecals[i];
        // Colour 6 decals blend over the ground with saturated source alpha instead of adding
        // light. Both factors are put back afterwards so the following decals stay additive.
        if (decal.m_byColour == 6) {
            RS(D3DRS_SRCBLEND, D3DBLEND_SRCALPHASAT);
            RS(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            DrawQuad(decal.m_aQuad);
            RS(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            RS(D3DRS_DESTBLEND, D3DBLEND_ONE);
        } else {
            DrawQuad(decal.m_aQuad);
        }
    }
    // The loop wrote the destination blend directly, so the cache is cleared.
    s_blend.Forget();
}

// Shadows are depth-tested but do not write depth, so the actors drawn next are never cut by their
// own shadow quads.
void DrawShadows() {
    NormalBlend();
    RS(D3DRS_ZENABLE, static_cast<DWORD>(g_iZBufferMode));
    RS(D3DRS_ZWRITEENABLE, FALSE);
    RS(D3DRS_AMBIENT, 0xFFFFFFFF);
    Dev()->SetMaterial(&g_UIMaterial);
    FogOn();
    const int n = ListedCount(g_nActorDrawList, MAX_ACTORS);
    for (int i = 0; i < n; ++i) {
        Actor* pActor = ListedActor(g_ActorDrawList[i]);
        // Inactive actors cast no shadow but may still be drawn by later passes, which test other
        // flags.
        if (pActor == nullptr || !pActor->m_bActive) continue;
        DrawQuad(pActor->m_aShadowQuad);
        // Walk target kind 3 is an actor. Its slot is compared with the listed draw slot, so only
        // the actor being walked to gets the extra draws.
        if (g_iWalkTargetKind == 3 && static_cast<DWORD>(g_iWalkTargetSlot) == g_ActorDrawList[i].m_dwSlot) {
            // The walk target stands on a brighter, graded shadow.
            SpriteVertex* v = pActor->m_aShadowQuad;
            // Vertex 0 keeps its colour. Vertices 1 and 2 are cleared and 3 set white for three
            // stacked draws, and then 1 to 3 are all set back to white.
            v[1].color = 0x00000000;
            v[2].color = 0x00000000;
            v[3].color = 0xFFFFFFFF;
            for (int k = 0; k < 3; ++k) DrawQuad(v);
            v[1].color = 0xFFFFFFFF;
            v[2].color = 0xFFFFFFFF;
            v[3].color = 0xFFFFFFFF;
        }
    }
}

// Pixels with alpha below 20 are discarded and never write depth, so the clear corners of sprites
// do not hide what lies behind. Without alpha-test support the states are left as they are.
void SetAlphaTest20() {
    if (g_bAlphaTestAvailable != 1) return;
    RS(D3DRS_ALPHATESTENABLE, TRUE);
    RS(D3DRS_ALPHAREF, 20);
    RS(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
}

// Binds a skin of a table by an index that the actor's record gives; 0 when the index lies
// outside the table, and then the layer is not drawn.
int BindSkin(const int* piTable, int iCount, int iIndex) {
    // The index comes from an actor's look bytes. Example: look byte 7 with a table of 6 draws
    // nothing.
    if (iIndex < 0 || iIndex >= iCount) return 0;
    Bind(piTable[iIndex]);
    return 1;
}

void DrawBadge(const Actor* pActor, int iBadge) {
    // Badge number 0 means no badge is worn, and its quad is skipped.
    if (pActor->m_aBadge[iBadge].m_iNumber != 0) DrawQuad(pActor->m_aBadge[iBadge].m_aQuad);
}

void DrawPlayerLayer(const Actor* pActor, int iLayer) {
    // Look bytes read here: 0 head and tail, 2 body set, 3 nonzero for a dye, 5 weapon (plus one),
    // 7 rider set.
    const BYTE* look = pActor->m_abyLook;
    const SpriteVertex* pQuad = pActor->m_aLayerQuad[iLayer];
    // The layer's part code picks the skin. Codes outside 1 to 6 draw nothing.
    switch (pActor->m_abyLayerPart[iLayer]) {
    case 1:  // body, its dye and the badge worn in front
        if (!BindSkin(g_aiBodyTex, BODY_SETS, look[2])) return;
        DrawQuad(pQuad);
        // The dye layer goes over the body in the body set's colour texture. A set whose colour
        // texture is -1 has no dye picture.
        if (look[3] != 0 && g_aiBodyColorTex[look[2]] != -1) {
            Bind(g_aiBodyColorTex[look[2]]);
            DrawQuad(pActor->m_aDyeQuad);
        }
        // Badge 1 is drawn with the body only when facing front, so it sits over the chest and
        // before the head layers.
        if (pActor->m_aBadge[1].m_iNumber != 0 && IsDir8Front(pActor->m_iDir8)) {
            Bind(g_iHelmetTex);
            DrawBadge(pActor, 1);
        }
        break;
    case 2:
        if (BindSkin(g_aiHeadTex, HEAD_SETS, look[0])) DrawQuad(pQuad);
        break;
    case 3:
        if (BindSkin(g_aiTailTex, HEAD_SETS, look[0])) DrawQuad(pQuad);
        break;
    case 4:
        // Weapon byte 0 becomes index -1 and is rejected, so a character without a weapon draws no
        // weapon layer. Byte 1 uses texture 0.
        if (BindSkin(g_aiWeaponTex, WEAPON_TEXTURES, static_cast<int>(look[5]) - 1)) DrawQuad(pQuad);
        break;
    case 6:
        if (BindSkin(g_aiRiderTex, RIDER_SETS, look[7])) DrawQuad(pQuad);
        break;
    // Facing away, badges 2 and 0 are drawn before the headgear so it covers them. Facing front
    // they are drawn after it, in the reverse order.
    case 5:  // headgear with the badges behind or in front of it
        Bind(g_iHelmetTex);
        if (!IsDir8Front(pActor->m_iDir8)) {
            DrawBadge(pActor, 2);
            DrawBadge(pActor, 0);
        }
        DrawQuad(pQuad);
        if (IsDir8Front(pActor->m_iDir8)) {
            DrawBadge(pActor, 0);
            DrawBadge(pActor, 2);
        }
        break;
    default:
        break;
    }
}

// Actors write depth and use the alpha test of 20, so sprites drawn later in the list are hidden
// correctly behind earlier ones only where pixels are opaque.
void DrawActors() {
    RS(D3DRS_CULLMODE, D3DCULL_NONE);
    RS(D3DRS_ZWRITEENABLE, TRUE);
    SetAlphaTest20();
    RS(D3DRS_LIGHTING, FALSE);
    NormalBlend();
    s_blend.Normal();
    const int n = ListedCount(g_nActorDrawList, MAX_ACTORS);
    for (int i = 0; i < n; ++i) {
        Actor* pActor = ListedActor(g_ActorDrawList[i]);
        if (pActor == nullptr) continue;
        // A status-box actor draws only its box quad and none of its layers. The Z mode is written
        // again and fog re-enabled before the next actor.
        if (pActor->m_bStatusBox == 1) {
            s_blend.Normal();
            Bind(g_iExtEffectTex);
            DrawQuad(pActor->m_aStatusBoxQuad);
            RS(D3DRS_ZENABLE, static_cast<DWORD>(g_iZBufferMode));
            FogOn();
            continue;
        }
        switch (pActor->m_byKind) {
        case ACTOR_KIND_MONSTER:
            // A model number past the monster table, or a model whose texture is -1, makes no
            // bind.
            if (pActor->m_wModel < MONSTER_KINDS && g_aiMonsterTex[pActor->m_wModel] != -1) {
                Bind(g_aiMonsterTex[pActor->m_wModel]);
            }
            for (int l = 0; l < ACTOR_LAYERS; ++l) {
                if (!pActor->m_abLayerShown[l]) continue;
                // Each layer chooses its own destination blend. Through the cache, only a change
                // between neighbouring layers costs a device call.
                s_blend.Layer(pActor->m_abLayerAdditive[l]);
                DrawQuad(pActor->m_aLayerQuad[l]);
            }
            break;
        // An NPC draws just its first layer from the shared NPC sheet, always with the normal
        // blend.
        case ACTOR_KIND_NPC:
            if (pActor->m_abLayerShown[0]) {
                s_blend.Normal();
                Bind(g_iNpcTex);
                DrawQuad(pActor->m_aLayerQuad[0]);
            }
            break;
        case ACTOR_KIND_PLAYER:
            for (int l = 0; l < ACTOR_LAYERS; ++l) {
                if (!pActor->m_abLayerShown[l]) continue;
                s_blend.Layer(pActor->m_abLayerAdditive[l]);
                DrawPlayerLayer(pActor, l);
            }
            break;
        default:
            break;
        }
    }
}

void DrawGroundItems() {
    // Ground items draw with the normal blend after the actor pass, whatever blend its last layer
    // left.
    s_blend.Normal();
    const int n = ListedCount(g_nVisibleGroundItems, MAX_GROUND_ITEMS);
    // Slots come from the visible list and are checked against the item table, so a list entry
    // pointing at slot 0 or past the table is skipped.
    for (int i = 0; i < n; ++i) {
        const GroundItem* pItem = ListedItem(g_pGroundItems, MAX_GROUND_ITEMS, g_VisibleGroundItems[i].m_dwSlot);
        // An icon past the icon table has no picture: the item lies there unseen.
        if (pItem == nullptr || !ItemIconHasPicture(ItemIcon(pItem))) continue;
        Bind(ItemIconTexture(ItemIcon(pItem)));
        DrawQuad(pItem->m_Quad);
    }
    const int n2 = ListedCount(g_nVisibleGroundItems2, MAX_GROUND_ITEMS2);
    for (int i = 0; i < n2; ++i) {
        const GroundItem* pItem = ListedItem(g_pGroundItems2, MAX_GROUND_ITEMS2, g_VisibleGroundItems2[i].m_dwSlot);
        // A summon's icon is the low byte of the block's icon number.
        if (pItem == nullptr || !SummonIconHasPicture(ItemIcon(pItem) & 0xFF)) continue;
        Bind(g_iItemTex);
        DrawQuad(pItem->m_Quad);
    }
}

// The missiles whose flight has begun, each its icon's quad from the item sheet, in the ground
// items' states.
void DrawMissiles() {
    // Nothing is bound or drawn when no missile is in flight.
    if (!g_bMissilesLive) return;
    Bind(g_iItemTex);
    for (const Missile& m : g_Missiles) {
        if (IsMissileDrawn(m)) DrawQuad(m.m_aVertex);
    }
}

// Effect slots are unlit, unfogged, depth-tested and depth-writing, with the alpha test of 20. The
// stage setup takes colour and alpha from texture times vertex colour.
void DrawEffectSlots() {
    TSS(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    TSS(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    TSS(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    TSS(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    TSS(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    TSS(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // The mip filter is touched only when the device reported mip filtering caps.
    if (g_iMipFilterCaps > 0) TSS(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    ForgetBinding();
    RS(D3DRS_ALPHABLENDENABLE, TRUE);
    RS(D3DRS_COLORVERTEX, TRUE);
    RS(D3DRS_LIGHTING, FALSE);
    RS(D3DRS_FOGENABLE, FALSE);
    RS(D3DRS_ZENABLE, static_cast<DWORD>(g_iZBufferMode));
    RS(D3DRS_ZWRITEENABLE, TRUE);
    NormalBlend();
    SetAlphaTest20();
    Dev()->SetMaterial(&g_UIMaterial);
    Dev()->SetVertexShader(D3DFVF_SPRITEVERTEX);
    const int n = ListedCount(g_nEffectDrawList, EFFECT_DRAW_LIST_ENTRIES);
    for (int i = 0; i < n; ++i) {
        const DWORD dwSlot = g_EffectDrawList[i].m_dwSlot;
        // Slot numbers at or past the slot table are skipped before the table is read.
        if (dwSlot >= EFFECT_SLOTS) continue;
        const EffectSlot& e = g_EffectSlots[dwSlot];
        // A slot that ended after it was listed, or whose set has no skin, shows nothing.
        if (!e.m_bUsed || e.m_iSpriteSet < 0 || e.m_iSpriteSet >= EFFECT_SETS) continue;
        // Texture numbers of 0 or below count as no skin here.
        if (g_aiEffectSetTex[e.m_iSpriteSet] <= 0) continue;
        Bind(g_aiEffectSetTex[e.m_iSpriteSet]);
        for (int l = 0; l < EFFECT_SLOT_LAYERS; ++l) {
            if (!e.m_abLayerVisible[l]) continue;
            s_blend.Layer(e.m_abLayerAdditive[l]);
            DrawQuad(e.m_aQuad[l]);
        }
    }
}

// The summoned figures over their casters, with the device state of the effect slots: always
// source factor one over inverse source alpha, whatever the frames' additive flags say.
void DrawAttachedEffects() {
    // The count is clamped like the other draw lists, and each record number is checked against
    // the table before use.
    const int n = ListedCount(g_iAttachedDrawCount, ATTACHED_DRAW_LIST_ENTRIES);
    for (int i = 0; i < n; ++i) {
        const DWORD dwRecord = g_AttachedDrawList[i].m_dwSlot;
        if (dwRecord >= MAX_ATTACHED_EFFECTS) continue;
        // The record that faded out in this frame's update is still drawn once from its quads.
        const AttachedEffect& e = g_AttachedEffects[dwRecord];
        // Figures share the monster sheets. A figure past the table or with no texture (0 or
        // below) is skipped.
        if (e.m_wFigure >= MONSTER_KINDS || g_aiMonsterTex[e.m_wFigure] <= 0) continue;
        Bind(g_aiMonsterTex[e.m_wFigure]);
        // The source factor is forced to one for each record and reset to source alpha after it,
        // so the passes that follow see the usual factor.
        RS(D3DRS_SRCBLEND, D3DBLEND_ONE);
        NormalBlend();
        for (int l = 0; l < ATTACHED_EFFECT_LAYERS; ++l) {
            if (e.m_abLayerVisible[l]) DrawQuad(e.m_aQuad[l]);
        }
        RS(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    }
}

// The effect manager sets its own textures and blends, so both the texture cache and the blend
// cache are cleared after it.
void DrawParticles() {
    if (g_iMipFilterCaps > 0) TSS(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    RS(D3DRS_ALPHABLENDENABLE, TRUE);
    RS(D3DRS_COLORVERTEX, TRUE);
    RS(D3DRS_ALPHATESTENABLE, FALSE);
    // Particles do not write depth, so overlapping particles do not cut each other.
    RS(D3DRS_ZWRITEENABLE, FALSE);
    if (g_pEffectManager != nullptr) g_pEffectManager->Draw();
    ForgetBinding();
    s_blend.Forget();
}

// Popups draw with depth testing off, over everything drawn so far.
void DrawPopups() {
    RS(D3DRS_ZENABLE, D3DZB_FALSE);
    Bind(g_iEffectAtlasTex);
    if (g_pBillboard != nullptr) g_pBillboard->Draw();
    // After the popups, depth writes and the alpha test are turned back on, but depth testing
    // stays off for the labels and interface.
    RS(D3DRS_ZWRITEENABLE, TRUE);
    RS(D3DRS_ALPHATESTENABLE, TRUE);
    s_blend.Forget();
}

// ---------------------------------------------------------------------------------------------
// Labels over the world.

struct ScreenPoint {
    int x, y;
};

// Without a camera every point maps to (0, 0). The float screen position is truncated toward zero,
// so -0.5 becomes 0.
ScreenPoint Project(const float* pfPoint) {
    float fX = 0.0f, fY = 0.0f;
    if (g_pCamera != nullptr) g_pCamera->WorldToScreen(pfPoint, &fX, &fY);
    return ScreenPoint{static_cast<int>(fX), static_cast<int>(fY)};
}

// A text of at most iMaxBytes bytes, centred by half its length in cells, outlined.
void DrawCentredLabel(int iX, int iY, COLORREF crText, const char* szText, size_t iMaxBytes) {
    // The length is found within iMaxBytes, so a name that fills its field without a terminator is
    // still bounded. The %.*s keeps the renderer to that length too.
    if (g_pTextRenderer == nullptr) return;
    const int iLength = static_cast<int>(strnlen(szText, iMaxBytes));
    // Centring moves left by whole cells of half the length: 9 bytes with 6-pixel cells moves 4 ×
    // 6 = 24 pixels. Text is drawn in font 2 with the olive outline.
    g_pTextRenderer->DrawText(2, iX - (iLength / 2) * g_iFont12Width, iY, 255, crText, g_crTextOlive, "%.*s",
                              iLength, szText);
}

// "name x count" of a ground item of the main list.
void DrawItemLabel(const GroundItem* pItem, int iX, int iY) {
    const WORD wNumber = ItemNumber(pItem);
    if (g_pTextRenderer == nullptr) return;
    // The item table row gives both the name and its colour.
    const ItemTableRow item = LookUpItem(wNumber);
    char szLabel[ITEM_NAME_BYTES + 16];
    // A name longer than ITEM_NAME_BYTES - 1 is cut before the count. Name "Potion" with count 5
    // gives "Potionx5", and snprintf ends it within the buffer.
    snprintf(szLabel, sizeof szLabel, "%.*sx%d", ITEM_NAME_BYTES - 1, item.m_pName, ItemCount(pItem));
    DrawCentredLabel(iX, iY, item.m_crName, szLabel, sizeof szLabel);
}

// The name of an item of the second list, in the colour of its grade.
void DrawItem2Label(const GroundItem* pItem, int iX, int iY) {
    // A grade byte past the colour table uses colour 0.
    const BYTE byGrade = pItem->m_abyItemData[GROUND_ITEM2_GRADE_OFFSET];
    const COLORREF crName = g_acrGradeText[byGrade < GRADE_TEXT_COLOURS ? byGrade : 0];
    // The name is read in place from the item block and bounded by GROUND_ITEM2_NAME_BYTES.
    DrawCentredLabel(iX, iY, crName, reinterpret_cast<const char*>(pItem->m_abyItemData + GROUND_ITEM2_NAME_OFFSET),
                     GROUND_ITEM2_NAME_BYTES);
}

// Labels use image vertices, the white material, unlit normal blending and the extra-effect
// texture, with mip filtering off.
void SetLabelStates() {
    TSS(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    TSS(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    TSS(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    TSS(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    TSS(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    TSS(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    TSS(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    Bind(g_iExtEffectTex);
    Dev()->SetMaterial(&g_WhiteMaterial);
    RS(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    NormalBlend();
    RS(D3DRS_AMBIENT, 0xFFFFFFFF);
    RS(D3DRS_LIGHTING, FALSE);
    Dev()->SetVertexShader(D3DFVF_IMAGEVERTEX);
}

void DrawItemNames() {
    // Item names are shown only in name display mode 2. Mode 1 shows gauges and the ground cursor
    // without names.
    if (g_iNameDisplayMode != 2) return;
    const int n = ListedCount(g_nVisibleGroundItems, MAX_GROUND_ITEMS);
    for (int i = 0; i < n; ++i) {
        const GroundItem* pItem = ListedItem(g_pGroundItems, MAX_GROUND_ITEMS, g_VisibleGroundItems[i].m_dwSlot);
        if (pItem == nullptr) continue;
        const ScreenPoint p = Project(pItem->m_vPos);
        // Each name sits 24 pixels below the item's projected position.
        DrawItemLabel(pItem, p.x, p.y + 24);
    }
    const int n2 = ListedCount(g_nVisibleGroundItems2, MAX_GROUND_ITEMS2);
    for (int i = 0; i < n2; ++i) {
        const GroundItem* pItem = ListedItem(g_pGroundItems2, MAX_GROUND_ITEMS2, g_VisibleGroundItems2[i].m_dwSlot);
        if (pItem == nullptr) continue;
        const ScreenPoint p = Project(pItem->m_vPos);
        DrawItem2Label(pItem, p.x, p.y + 24);
    }
}

// Colours are COLORREF values. Players default to white, and a player with a nonzero size class
// takes another colour for name colour bytes 2 and 3.
COLORREF ActorNameColour(const Actor* pActor) {
    switch (pActor->m_byKind) {
    case ACTOR_KIND_MONSTER:
        return 0xA0A0FF;
    case ACTOR_KIND_NPC:
        return 0x84EBEB;
    default:
        if (pActor->m_iSizeClass != 0 && pActor->m_byNameColour == 2) return 0x3232FF;
        if (pActor->m_iSizeClass != 0 && pActor->m_byNameColour == 3) return 0xFF3232;
        return 0xFFFFFF;
    }
}

void DrawActorName(const Actor* pActor) {
    // Dead monsters lose their name. Players and NPCs keep theirs in every state.
    const bool bNamed = pActor->m_byKind == ACTOR_KIND_PLAYER || pActor->m_byKind == ACTOR_KIND_NPC ||
                        (pActor->m_byKind == ACTOR_KIND_MONSTER && pActor->m_bDead == 0);
    if (!bNamed) return;
    const ScreenPoint p = Project(pActor->m_vLowAnchor);
    // The name's top sits 22 pixels below the low anchor, less one font height, so its bottom
    // lands 22 pixels below the anchor.
    const int iNameY = p.y + 22 - g_iFont12Height;
    DrawCentredLabel(p.x, iNameY, ActorNameColour(pActor), pActor->m_szName, ACTOR_NAME_BYTES - 1);
    if (pActor->m_byKind != ACTOR_KIND_PLAYER) return;
    // Only players get a title, 15 pixels under the name, and a guild name 45 pixels under it when
    // the guild id is nonzero.
    DrawCentredLabel(p.x, iNameY + 15, 0xFF80FF, pActor->m_szTitle, ACTOR_TITLE_BYTES);
    if (pActor->m_dwGuildId != 0) {
        DrawCentredLabel(p.x, iNameY + 45, 0xFFFF37, pActor->m_szGuildName, ACTOR_GUILD_NAME_BYTES);
    }
}

void DrawBalloon(const Actor* pActor) {
    ScreenPoint p = Project(pActor->m_vNameAnchor);
    // The line count and byte length are clamped to the balloon buffer, so a stale or oversized
    // length cannot widen the box past that size.
    const int iLines = pActor->m_wBalloonLines > ACTOR_BALLOON_MAX_LINES ? ACTOR_BALLOON_MAX_LINES
                                                                         : pActor->m_wBalloonLines;
    const int iLength = pActor->m_wBalloonLen > ACTOR_BALLOON_BYTES ? ACTOR_BALLOON_BYTES : pActor->m_wBalloonLen;
    // One line is as wide as its text: 8 bytes with 6-pixel cells gives half width 24. Longer
    // balloons use a fixed 15 cells each side.
    const float fHalf = iLines < 2 ? static_cast<float>(g_iFont12Width * iLength) / 2.0f
                                   : static_cast<float>(g_iFont12Width * 15);
    // The balloon's bottom is placed 10 pixels above the name anchor, and PlaceBalloonBox keeps it
    // on screen.
    const BalloonBox box = PlaceBalloonBox(static_cast<float>(p.x), static_cast<float>(p.y - 10), fHalf, iLines,
                                           static_cast<float>(g_iFont12Height), g_fScreenWidth, g_fScreenHeight);
    if (g_pBoxImage != nullptr) {
        // The box picture is 5 pixels larger than the text area on every side.
        g_pBoxImage->SetRectFromPoints(box.m_fLeft - 5.0f, box.m_fTop - 5.0f, box.m_fRight + 5.0f,
                                       box.m_fBottom + 5.0f);
        g_pBoxImage->Draw();
    }
    if (g_pTextRenderer == nullptr) return;
    char szText[ACTOR_BALLOON_BYTES];
    // A local copy is terminated at its last byte, so the renderer never reads past the balloon
    // buffer even when the actor's text is unterminated.
    memcpy(szText, pActor->m_szBalloon, sizeof szText);
    szText[sizeof szText - 1] = '\0';
    g_pTextRenderer->DrawTextDBCS(1, static_cast<int>(box.m_fLeft), static_cast<int>(box.m_fTop), 255,
                                  g_crTextWhite, g_crTextOlive, 30, 10, szText);
}

void DrawActorLabels() {
    const int n = ListedCount(g_nActorDrawList, MAX_ACTORS);
    for (int i = 0; i < n; ++i) {
        const Actor* pActor = ListedActor(g_ActorDrawList[i]);
        if (pActor == nullptr) continue;
        // Names depend on the display mode. Balloons show in every mode while their timer is
        // nonzero.
        if (g_iNameDisplayMode == 2) DrawActorName(pActor);
        if (pActor->m_wBalloonTimer != 0) DrawBalloon(pActor);
    }
}

void DrawEmotions() {
    Dev()->SetVertexShader(D3DFVF_SPRITEVERTEX);
    RS(D3DRS_COLORVERTEX, TRUE);
    // The emotion sheet is bound once, and only when some listed actor has an emotion above 0.
    bool bBound = false;
    const int n = ListedCount(g_nActorDrawList, MAX_ACTORS);
    for (int i = 0; i < n; ++i) {
        const Actor* pActor = ListedActor(g_ActorDrawList[i]);
        if (pActor == nullptr || pActor->m_iEmotion <= 0) continue;
        if (!bBound) {
            Bind(g_iEmotionTex);
            bBound = true;
        }
        for (int k = 0; k < ACTOR_EMOTION_TRACKS; ++k) {
            if (pActor->m_abEmotionShown[k]) DrawQuad(pActor->m_aEmotionQuad[k]);
        }
    }
}

const Actor* ActorInSlot(int iSlot) {
    // Slot 0 and negative slots give null, as do slots at or past MAX_ACTORS.
    if (g_pActors == nullptr || iSlot <= 0 || iSlot >= MAX_ACTORS) return nullptr;
    return &g_pActors[iSlot];
}

void DrawCursorTargetLabel() {
    const int iKind = g_iCursorTargetKind;
    const WORD wSlot = g_wCursorTargetSlot;
    // The target label of an item goes 48 pixels above it, on the opposite side from the 24-pixel
    // name drawn in mode 2.
    if (iKind == CURSOR_TARGET_GROUND_ITEM) {
        const GroundItem* pItem = ListedItem(g_pGroundItems, MAX_GROUND_ITEMS, wSlot);
        if (pItem == nullptr) return;
        const ScreenPoint p = Project(pItem->m_vPos);
        DrawItemLabel(pItem, p.x, p.y - 48);
        return;
    }
    if (iKind == CURSOR_TARGET_GROUND_ITEM2) {
        const GroundItem* pItem = ListedItem(g_pGroundItems2, MAX_GROUND_ITEMS2, wSlot);
        if (pItem == nullptr) return;
        const ScreenPoint p = Project(pItem->m_vPos);
        DrawItem2Label(pItem, p.x, p.y - 48);
        return;
    }
    // Only monsters, players and NPCs get a target label. Other kinds draw nothing.
    if (iKind != CURSOR_TARGET_MONSTER && iKind != CURSOR_TARGET_PLAYER && iKind != CURSOR_TARGET_NPC) return;
    const Actor* pActor = ActorInSlot(wSlot);
    if (pActor == nullptr) return;
    COLORREF crName = g_crTextWhite;
    if (iKind == CURSOR_TARGET_MONSTER) {
        const Actor* pOwn = OwnActor();
        // Without an own actor the level counts as 0. A level 20 monster against own level 15
        // gives a difference of +5 and the colour from LevelDifferenceColour(5).
        const int iOwnLevel = pOwn != nullptr ? pOwn->m_byLevel : 0;
        crName = LevelDifferenceColour(static_cast<int>(pActor->m_byLevel) - iOwnLevel);
    }
    const ScreenPoint p = Project(pActor->m_vNameAnchor);
    DrawCentredLabel(p.x, p.y, crName, pActor->m_szName, ACTOR_NAME_BYTES - 1);
}

// A value at or above its maximum gives 100. This also covers a maximum of 0, so there is never a
// division by zero: 30 of 120 gives 25, and 5 of 0 gives 100.
float Percent(WORD wValue, WORD wMax) {
    if (wValue >= wMax) return 100.0f;
    return 100.0f * static_cast<float>(wValue) / static_cast<float>(wMax);
}

void DrawImageAt(CImage* pImage, float fX, float fY) {
    if (pImage != nullptr) pImage->DrawAt(fX, fY);
}

void DrawBarAt(CImage* pImage, float fX, float fY, float fPercent) {
    if (pImage == nullptr) return;
    pImage->SetPos(fX, fY);
    pImage->DrawPercent(fPercent);
}

void DrawGauges() {
    const Actor* pOwn = OwnActor();
    // Health gauges show in name display modes 1 and 2, while walking to an actor, or while the
    // own actor's motion is 6. The cast bar and sitting sign do not depend on this.
    const bool bGaugesWanted = g_iNameDisplayMode == 1 || g_iNameDisplayMode == 2 || g_iWalkTargetKind == 3 ||
                               (pOwn != nullptr && pOwn->m_byMotion == 6);
    bool bBound = false;
    const int n = ListedCount(g_nActorDrawList, MAX_ACTORS);
    for (int i = 0; i < n; ++i) {
        const Actor* pActor = ListedActor(g_ActorDrawList[i]);
        if (pActor == nullptr || !pActor->m_bUsed) continue;
        // The interface sheet is bound once, before the first used actor. The gauge, cast and sit
        // pictures all come from it.
        if (!bBound) {
            Bind(g_iInterfaceTex);
            bBound = true;
        }
        // A maximum HP of 0 means the actor has no gauge to show.
        if (bGaugesWanted && pActor->m_bShowGauge && pActor->m_wMaxHp != 0) {
            const ScreenPoint p = Project(pActor->m_vLowAnchor);
            const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
            const float fHp = Percent(pActor->m_wHp, pActor->m_wMaxHp);
            // Monsters show a single HP bar in a small frame. Other actors get a taller frame with
            // HP above and MP 4 pixels lower.
            if (pActor->m_byKind == ACTOR_KIND_MONSTER) {
                DrawImageAt(g_pGaugeFrame1Image, x - 21.0f, y - 2.0f);
                DrawBarAt(g_pHpBarImage, x - 20.0f, y - 1.0f, fHp);
            } else {
                DrawImageAt(g_pGaugeFrame2Image, x - 21.0f, y - 5.0f);
                DrawBarAt(g_pHpBarImage, x - 20.0f, y - 4.0f, fHp);
                DrawBarAt(g_pMpBarImage, x - 20.0f, y, Percent(pActor->m_wMp, pActor->m_wMaxMp));
            }
        }
        // The cast bar shows only while elapsed time lies strictly between 0 and the total. This
        // also means the total is above zero for the division: 1.5 of 3 gives 50 percent.
        if (pActor->m_fCastElapsed > 0.0f && pActor->m_fCastElapsed < pActor->m_fCastTotal) {
            const ScreenPoint p = Project(pActor->m_vNameAnchor);
            const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
            DrawImageAt(g_pCastFrameImage, x - 23.0f, y);
            DrawBarAt(g_pCastBarImage, x - 22.0f, y + 1.0f, 100.0f * pActor->m_fCastElapsed / pActor->m_fCastTotal);
        }
        if (pActor->m_bSitting) {
            const ScreenPoint p = Project(pActor->m_vNameAnchor);
            DrawImageAt(g_pSitSignImage, static_cast<float>(p.x) - 18.5f, static_cast<float>(p.y) - 12.0f);
        }
    }
}

// Markers over the world use column 1 of a cursor cell. A cell outside the sheet gives null, which
// DrawImageAt ignores.
CImage* CursorPicture(int iCell) {
    if (iCell < 0 || iCell >= CURSOR_CELLS) return nullptr;
    return g_aCursorImage[iCell][1];
}

void DrawWalkTargetMarker() {
    // A slot of -1 means nothing is being walked to.
    if (g_iWalkTargetSlot == -1) return;
    ScreenPoint p;
    int iCell;
    // Kinds 1 and 2 are the two ground item lists and kind 3 an actor. Any other kind draws no
    // marker.
    if (g_iWalkTargetKind == 1 || g_iWalkTargetKind == 2) {
        const GroundItem* pItem = g_iWalkTargetKind == 1
                                      ? ListedItem(g_pGroundItems, MAX_GROUND_ITEMS, g_iWalkTargetSlot)
                                      : ListedItem(g_pGroundItems2, MAX_GROUND_ITEMS2, g_iWalkTargetSlot);
        if (pItem == nullptr) return;
        p = Project(pItem->m_vPos);
        iCell = CURSOR_CELL_ITEM_TARGET;
    } else if (g_iWalkTargetKind == 3) {
        const Actor* pActor = ActorInSlot(g_iWalkTargetSlot);
        if (pActor == nullptr) return;
        p = Project(pActor->m_vNameAnchor);
        iCell = CURSOR_CELL_ACTOR_TARGET;
    } else {
        return;
    }
    Bind(g_iMouseTex);
    // The marker's top-left is 16 pixels left of and 32 above the projected point.
    DrawImageAt(CursorPicture(iCell), static_cast<float>(p.x - 16), static_cast<float>(p.y - 32));
}

void DrawMoveMarker() {
    // A time of 0 means no marker. Other code sets the time when a move is clicked.
    if (g_iMoveMarkerTime == 0) return;
    CImage* pImage = CursorPicture(CURSOR_CELL_MOVE_MARKER);
    if (pImage != nullptr) {
        const ScreenPoint p = Project(g_vClickMarkerPos);
        Bind(g_iMouseTex);
        pImage->SetPos(static_cast<float>(p.x - 16), static_cast<float>(p.y - 32));
        // The marker grows and brightens with its time: 360 gives scale 1.5 and alpha 255
        // (clamped), and 180 gives scale 1.0 and alpha 180.
        pImage->SetScale(static_cast<float>(g_iMoveMarkerTime) / 360.0f + 0.5f);
        pImage->SetAlpha(AlphaByte(g_iMoveMarkerTime));
        pImage->Draw();
        // The cell's picture is shared with the walk-target marker and the cursor, so its alpha
        // and scale are put back after the draw.
        pImage->SetAlpha(255);
        pImage->SetScale(1.0f);
    }
    // This pass shrinks the time by 2 per drawn frame only while it is above 120. It never clears
    // the marker itself.
    if (g_iMoveMarkerTime > 120) g_iMoveMarkerTime -= 2;
}

void DrawGateLabels() {
    const Actor* pOwn = OwnActor();
    if (pOwn == nullptr) return;
    // The gate count is clamped to the gate table.
    const int nGates = g_nMoonGates < 0 ? 0 : g_nMoonGates > MAX_MOON_GATES ? MAX_MOON_GATES : g_nMoonGates;
    for (int i = 0; i < nGates; ++i) {
        const float fX = static_cast<float>(g_aMoonGates[i].m_wX);
        const float fY = static_cast<float>(g_aMoonGates[i].m_wY);
        const float dx = fX - pOwn->m_fX, dy = fY - pOwn->m_fY;
        // Only gates within 40 units of the own actor on both axes are labelled. This test uses a
        // square, not a circle.
        if (!(dx > -40.0f && dx < 40.0f && dy > -40.0f && dy < 40.0f)) continue;
        // The label is anchored 2 units above the gate's stored height.
        const float afPoint[3] = {fX, fY, g_afGateZ[i] + 2.0f};
        const ScreenPoint p = Project(afPoint);
        // The label number comes from the wire: a line past the catalogue reads as empty.
        const long long llLine = 401LL + g_aMoonGates[i].m_dwLabel;
        // The sum is formed in 64 bits, so a large label number cannot wrap into a valid line. A
        // sum past the int range reads as an empty label.
        const char* szText = llLine <= 0x7FFFFFFF ? CatalogueLine(static_cast<int>(llLine)) : "";
        DrawCentredLabel(p.x, p.y, g_crTextWhite, szText, 256);
    }
}

// Labels run after the world passes with depth testing off. Names, balloons and emotions come
// first, then the target label, then point-sampled gauges and markers.
void DrawWorldLabels() {
    SetLabelStates();
    DrawItemNames();
    DrawActorLabels();
    DrawEmotions();
    Dev()->SetVertexShader(D3DFVF_IMAGEVERTEX);
    DrawCursorTargetLabel();
    // From here on the interface sheet's small pictures use point sampling, so bars and markers
    // keep sharp pixel edges.
    TSS(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    TSS(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    Dev()->SetVertexShader(D3DFVF_IMAGEVERTEX);
    ForgetBinding();
    DrawGauges();
    DrawWalkTargetMarker();
    DrawMoveMarker();
    DrawGateLabels();
}

// ---------------------------------------------------------------------------------------------
// The interface over the world.

void DrawNotice() {
    // The notice shows while its timer is above zero and loses one per frame it is drawn, so a
    // notice set to 300 shows for 300 frames.
    if (g_iNoticeTimer <= 0) return;
    Bind(g_iExtEffectTex);
    if (g_pBoxImage != nullptr) {
        g_pBoxImage->SetRectFromPoints(g_fNoticeLeft - 5.0f, g_fNoticeTop - 5.0f, g_fNoticeRight + 5.0f,
                                       g_fNoticeBottom + 5.0f);
        g_pBoxImage->Draw();
    }
    if (g_pTextRenderer != nullptr) {
        char szNotice[NOTICE_BYTES];
        // Copied and terminated locally, like balloon text, so an unterminated notice is still
        // bounded.
        memcpy(szNotice, g_szNotice, sizeof szNotice);
        szNotice[sizeof szNotice - 1] = '\0';
        g_pTextRenderer->DrawTextDBCS(1, static_cast<int>(g_fNoticeLeft), static_cast<int>(g_fNoticeTop), 255,
                                      kNoticeColour, g_crTextOlive, 60, 5, szNotice);
    }
    --g_iNoticeTimer;
}

// The icon of an item slot under the cursor, on the sheet its icon number picks.
void DrawDraggedItem(const InvSlot* pSlot, float fX, float fY) {
    // Dragged icons are drawn at alpha 175, so what lies under them shows through.
    if (pSlot != nullptr) ::DrawItemIcon(pSlot->m_wIcon, fX, fY, 175);
}

// The skill icon of an entry of the own skill list, cut from its 256 x 512 sheet.
void DrawSkillIcon(int iEntry, float fX, float fY) {
    // The entry indexes the own skill list, so a shortcut whose number lies outside it draws
    // nothing.
    if (iEntry < 0 || iEntry >= SKILL_LIST_ENTRIES || g_pSkillIconImage == nullptr) return;
    const int n = static_cast<int>(g_aSkillList[iEntry].m_bySkill) - 1;
    // Skill numbers 1 to 127 have a cell on the sheet; 0 is an empty row.
    if (n < 0 || n >= SKILL_NUMBER_LIMIT - 1) return;
    Bind(g_iSkillTex);
    // Cells are 30 × 26 pixels at a pitch of 31 × 27, 8 per row, with a 1-pixel border. Skill 10
    // gives n = 9: column 1, row 1, source (32, 28).
    g_pSkillIconImage->Init(256.0f, 512.0f, 30.0f, 26.0f, static_cast<float>((n % 8) * 31 + 1),
                            static_cast<float>((n / 8) * 27 + 1));
    // The skill icon image is shared, so its alpha is put back after the translucent draw.
    g_pSkillIconImage->SetAlpha(175);
    g_pSkillIconImage->DrawAt(fX, fY);
    g_pSkillIconImage->SetAlpha(255);
}

// A slot of a list, or null for a slot outside it.
const InvSlot* ListSlot(const InvSlot* pList, int iSlots, int iSlot) {
    // Negative and too-large slots give null, and every dragged-item draw then does nothing.
    if (iSlot < 0 || iSlot >= iSlots) return nullptr;
    return &pList[iSlot];
}

const InvSlot* InventorySlot(int iSlot) { return ListSlot(g_aInventory, INVENTORY_SLOTS, iSlot); }

// The icon of the own summon or of a carried summon row.
void DrawDraggedSummon(const SummonRow* pRow, float fX, float fY) {
    if (pRow != nullptr) ::DrawSummonIcon(pRow->m_byIcon, fX, fY, 175);
}

// A filled row of a trade or bank list; null for a row outside the list or an empty one (a
// trade copy row whose items are all in the offer has nothing left to drag).
const InvSlot* FilledListSlot(const InvSlot* pList, int iSlots, int iSlot) {
    // A row counts as filled by its item count alone. A nonzero count with any icon is drawn.
    const InvSlot* pSlot = ListSlot(pList, iSlots, iSlot);
    return pSlot != nullptr && pSlot->m_wCount != 0 ? pSlot : nullptr;
}

// The dragged icon under the cursor by the window it comes from. A drag from the trade's
// inventory window shows what its trade copy row still holds.
void DrawDraggedIcon() {
    // The icon's top-left is 15 pixels left of and 13 above the mouse, which about centres a 30 ×
    // 26 icon on it.
    const float fX = static_cast<float>(g_iMouseX - 15), fY = static_cast<float>(g_iMouseY - 13);
    switch (g_iDragSrcWindow) {
    case CnltItem:
        DrawDraggedItem(InventorySlot(g_iDragSrcSlot), fX, fY);
        break;
    case CnltEQ:
        DrawDraggedItem(ListSlot(g_aEquipSlots, EQUIP_SLOTS, g_iDragSrcSlot), fX, fY);
        break;
    case CnltTradeLeft:
        // The left trade window is the own offer. The right one is the inventory copy that still
        // holds what was not offered.
        DrawDraggedItem(FilledListSlot(g_aTradeOwnOffer, TRADE_OFFER_ROWS, g_iDragSrcSlot), fX, fY);
        break;
    case CnltTradeRight:
        DrawDraggedItem(FilledListSlot(g_aTradeInvCopy, TRADE_COPY_ROWS, g_iDragSrcSlot), fX, fY);
        break;
    case CnltBank:
        DrawDraggedItem(FilledListSlot(g_aBankSlots, BANK_SLOTS, g_iDragSrcSlot), fX, fY);
        break;
    case CnltGuildBank:
        DrawDraggedItem(FilledListSlot(g_aGuildBankSlots, BANK_SLOTS, g_iDragSrcSlot), fX, fY);
        break;
    case CnltEQSummon:
        // The equipped summon has one row, so the drag slot number is not used.
        DrawDraggedSummon(&g_OwnSummon, fX, fY);
        break;
    case CnltCarrySummon:
        // Carried summon rows are checked against their count here, since DrawDraggedSummon takes
        // a row pointer.
        if (g_iDragSrcSlot >= 0 && g_iDragSrcSlot < CARRIED_SUMMON_ROWS)
            DrawDraggedSummon(&g_aSummonSlots[g_iDragSrcSlot], fX, fY);
        break;
    case CnltSkill:
        DrawSkillIcon(g_iDragSrcSlot, fX, fY);
        break;
    case CnltShortCut:
        if (const ShortcutSlot* pShortcut = DraggedShortcut()) {
            if (pShortcut->m_iClass == SHORTCUT_KIND_ITEM) {
                // An item shortcut's number is an inventory slot and a skill shortcut's number is
                // a skill list entry, so the icon follows what the slot holds now.
                DrawDraggedItem(InventorySlot(pShortcut->m_iNumber), fX, fY);
            } else if (pShortcut->m_iClass == SHORTCUT_KIND_SKILL) {
                DrawSkillIcon(pShortcut->m_iNumber, fX, fY);
            }
        }
        break;
    default:
        break;
    }
}

void DrawCursorCell(int iCell, int bCentred) {
    // Cells outside the sheet are ignored.
    if (iCell < 0 || iCell >= CURSOR_CELLS) return;
    const float x = static_cast<float>(g_iMouseX), y = static_cast<float>(g_iMouseY);
    // A centred cell puts column 0 at 12 pixels and column 1 at 16 pixels up and left of the
    // mouse. A pointing cell puts column 1 at the mouse with column 0 4 pixels down and right.
    if (bCentred) {
        DrawImageAt(g_aCursorImage[iCell][0], x - 12.0f, y - 12.0f);
        DrawImageAt(g_aCursorImage[iCell][1], x - 16.0f, y - 16.0f);
    } else {
        DrawImageAt(g_aCursorImage[iCell][0], x + 4.0f, y + 4.0f);
        DrawImageAt(g_aCursorImage[iCell][1], x, y);
    }
}

void DrawCursor() {
    // The cursor is skipped when the mouse sheet failed to load (slot -1) or the cursor-shown flag
    // is not exactly 1.
    if (g_iMouseTex == -1 || g_bCursorShown != 1) return;
    // The cursor always draws with the normal blend, whatever the interface windows left.
    NormalBlend();
    Bind(g_iMouseTex);
    const SceneCursor cursor = ChooseSceneCursor();
    switch (cursor.m_iKind) {
    case SCENE_CURSOR_CENTRED:
        DrawCursorCell(cursor.m_iCell, 1);
        break;
    case SCENE_CURSOR_POINTING:
        DrawCursorCell(cursor.m_iCell, 0);
        break;
    case SCENE_CURSOR_ICON:
        DrawDraggedIcon();
        break;
    default:
        break;
    }
}

}  // namespace

// Draws the interface over the world in a fixed order: minimap, open windows, main panel, shortcut
// bar and status icons, a topmost shop, the notice, chat input, the cursor and then the fade.
// Later items cover earlier ones.
void DrawInterface() {
    RS(D3DRS_COLORVERTEX, TRUE);
    // The minimap is drawn only when its mode is above 0, and it is the one interface piece with
    // filtered sampling.
    if (g_iRaidaMapMode > 0) {
        TSS(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        TSS(0, D3DTSS_MAGFILTER, D3DTEXF_ANISOTROPIC);
        DrawMiniMap();
    }
    // The whole interface is drawn with point sampling.
    TSS(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    TSS(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    Bind(g_iInterfaceTex);
    // DrawOpenWindows reports whether the online shop is the topmost window. The shop is then
    // painted a second time over the main panel below.
    const int bShopOnTop = DrawOpenWindows();
    DrawMainPanel();
    DrawShortCutBar();
    DrawStatusEffectIcons();
    // The topmost online shop lies over the main panel.
    if (bShopOnTop && g_apfnWindowPainter[CnltOnlineShop] != nullptr) g_apfnWindowPainter[CnltOnlineShop](0);
    DrawNotice();
    DrawChatInput();
    DrawCursor();
    // The fade can start above 255, as the logo set-up gives it 400. The capture is then drawn at
    // 255 until the fade drops below that.
    if (g_dwFade != 0 && g_pScreenCapture != nullptr) {
        g_pScreenCapture->Draw(g_dwFade > 255 ? 255 : g_dwFade);
    }
}

namespace {

void Present() {
    // In full screen the whole back buffer is shown. In a window the source and destination
    // rectangles pick the part shown and where it goes.
    if (g_bFullScreen) {
        Dev()->Present(nullptr, nullptr, nullptr, nullptr);
    } else {
        Dev()->Present(&g_rcPresentSource, &g_rcPresentDest, nullptr, nullptr);
    }
}

}  // namespace

void DrawScene() {
    // An inactive application or a missing device draws and presents nothing, so the window keeps
    // its last picture.
    if (!g_bAppActive || g_pd3dDevice == nullptr) return;
    // Outside the play state, or when the scene cannot begin, nothing is drawn but the back buffer
    // is still presented.
    if (g_iGameState == STATE_PLAY && SUCCEEDED(g_pd3dDevice->BeginScene())) {
        // Code outside the scene may have changed the destination blend, so the shared cache
        // starts unknown each frame.
        s_blend.Forget();
        // The pass order matters. Later passes rely on states left by earlier ones, as with the
        // decals after the ground cursor and depth testing left off from the popups to the end.
        DrawBackground();
        DrawTerrainFloor();
        DrawTerrainObjects();
        DrawWater();
        DrawAlphaObjects();
        DrawGroundCursor();
        DrawDecals();
        DrawShadows();
        DrawActors();
        DrawGroundItems();
        DrawMissiles();
        DrawEffectSlots();
        DrawAttachedEffects();
        DrawParticles();
        DrawPopups();
        DrawWorldLabels();
        DrawInterface();
        g_pd3dDevice->EndScene();
    }
    // Present runs whether or not the scene was drawn, so a failed BeginScene shows the previous
    // back buffer again.
    Present();
}
