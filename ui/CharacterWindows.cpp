// The character, skill, summon and player-information windows: the State window's attributes,
// combat values and raise buttons, the Skill window's list with skill-up and level choice, the
// own summon with its gauge, skills and portrait, the selected player character with its social
// commands; and the skill use that sends a skill or waits for its target.
#include "ui/CharacterWindows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/Catalogue.h"
#include "common/Random.h"
#include "common/Settings.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "engine/sound/Sound.h"
#include "net/ItemMessages.h"
#include "net/OwnCharacter.h"
#include "net/Requests.h"
#include "ui/Chat.h"
#include "ui/EditBox.h"
#include "ui/GameMouse.h"
#include "ui/Input.h"
#include "ui/PreGame.h"
#include "ui/SocialWindows.h"
#include "ui/UISprites.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/DataTables.h"
#include "world/Motion.h"
#include "world/Picking.h"
#include "world/PlayerLayers.h"
#include "world/SpriteSets.h"
#include "world/WorldUpdate.h"

WORD g_wSelectedActorSlot;

namespace {

// Text colours (COLORREF, 0x00BBGGRR).
const COLORREF kStatRaised = 0x003232FA;   // the shown value is above the base value
const COLORREF kStatLowered = 0x0032FA32;  // the shown value is below the base value
const COLORREF kSkillRaised = 0x006464FA;  // the level in effect is above the learned level
const COLORREF kSkillPlain = 0x00FAFAFA;

// The skill flags that want a target chosen with the mouse.
const WORD kSkillTargetFlags = SKILL_TARGET_MONSTER | SKILL_TARGET_PLAYER | SKILL_TARGET_SELF | 0x20 |
                               SKILL_TARGET_GROUND;
// The chat colour kind of the refusal while sitting, and its catalogue line.
const int kSittingLine = 301;
const int kSittingColourKind = 5;
// The class names are catalogue lines from this one on, by class number.
const int kClassNameLine = 535;

// The State window's attribute rows, top down: the attribute each shows and raises. The third
// and fourth rows show attributes 3 and 2, the order the character screens use; the raise
// request names an attribute by its number plus one.
const int kStatRowAttribute[OWN_STATS] = {0, 1, 3, 2};
const int kStatRowY[OWN_STATS] = {109, 123, 137, 151};

// The Skill window's list: rows shown at once and their pitch.
const int kSkillRowsShown = 6;
const int kSkillRowPitch = 28;

// The own summon's three skills: each one's level range starts five levels above the previous.
const int kSummonSkills = 3;
const int kSummonLevelsPerSkill = 5;

// The portrait of the player-information window is drawn facing the viewer's left (direction
// 1); the summon's faces the first direction.
const int kPortraitFacing = 1;

void Bind(int slot) {
    if (g_pUITextures != nullptr && slot > 0) g_pUITextures->SetTexture(0, slot);
}

void DrawAt(CImage* image, float x, float y) {
    if (image != nullptr) image->DrawAt(x, y);
}

// Outside text (names, titles) is drawn as it stands, never as a format.
void DrawPlain(int x, int y, COLORREF text, COLORREF shadow, const char* s) {
    if (g_pTextRenderer == nullptr || s == nullptr || s[0] == '\0') return;
    g_pTextRenderer->DrawTextPlain(1, x, y, 255, text, shadow, s);
}

void DrawGrey(int x, int y, const char* s) { DrawPlain(x, y, g_crTextLightGrey, g_crTextDarkGrey, s); }

// A number in one of the windows' formats, light grey on dark grey unless coloured.
void DrawNumber(int x, int y, const char* format, int value, COLORREF colour = g_crTextLightGrey,
                COLORREF shadow = g_crTextDarkGrey) {
    char text[32];
    snprintf(text, sizeof text, format, value);
    DrawPlain(x, y, colour, shadow, text);
}

const WindowState& Window(int id) { return g_aWindowState[id]; }

// The cursor relative to a window's corner.
struct Pointer {
    int x, y;
    bool In(int left, int right, int top, int bottom) const {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
};
Pointer PointerIn(int id) { return {g_iMouseX - Window(id).m_iX, g_iMouseY - Window(id).m_iY}; }

void Click() { PlaySoundEffect(0, 0); }

// A row of the skill list that holds a skill the tables know at a level of 1 to 15; null for any
// other row.
const SkillEntry* UsableSkill(int row) {
    if (row < 0 || row >= SKILL_LIST_ENTRIES) return nullptr;
    const SkillEntry& s = g_aSkillList[row];
    if (s.m_bySkill == 0 || s.m_bySkill >= SKILL_NUMBER_LIMIT) return nullptr;
    if (s.m_byLevel < 1 || s.m_byLevel > SKILL_LEVEL_LIMIT) return nullptr;
    return &s;
}

bool LevelChosen(const SkillEntry& s) { return (s.m_wFlags & SKILL_FLAG_CHOSEN_LEVEL) != 0; }

// The rows the skill list message counted, held to the table.
int SkillListRows() { return std::clamp(g_nSkillList, 0, SKILL_LIST_ENTRIES); }

// The first row the Skill window shows.
int SkillFirstRow() { return std::clamp(Window(CnltSkill).m_iFirstRow, 0, SKILL_LIST_ENTRIES - 1); }

// The name of a skill number the tables hold (1 to 127), bounded to its field.
void SkillName(int skill, char* out, size_t size) {
    out[0] = '\0';
    if (skill < 1 || skill >= SKILL_COUNT) return;
    CopyField(out, size, g_aszSkillName[skill], SKILL_NAME_BYTES);
}

// The costs of using a skill at a level, as the Skill window shows them ("HP%d TP%d "); empty
// for a level outside the record's levels.
void SkillCostText(int skill, int level, char* out, size_t size) {
    out[0] = '\0';
    if (skill < 1 || skill >= SKILL_COUNT || level < 1 || level > SKILL_LEVEL_LIMIT) return;
    const int index = level - 1;
    const WORD hp = SkillDataWord(skill, SKILL_LEVEL_VALUES_A_OFFSET + 2 * index);
    const WORD second = SkillDataWord(skill, SKILL_LEVEL_VALUES_B_OFFSET + 2 * index);
    size_t used = 0;
    if (hp != 0) used += (size_t)snprintf(out, size, "HP%d ", hp);
    if (second != 0 && used < size) snprintf(out + used, size - used, "TP%d ", second);
}

// The actor the player-information window shows, while its slot holds one.
const Actor* SelectedActor() {
    const Actor* a = ActorInSlot(g_wSelectedActorSlot);
    return a != nullptr && a->m_bUsed ? a : nullptr;
}

}  // namespace

void ResetPlayerInfoCommand() { g_aWindowState[CnltPlayerInfo].m_byHoverSlot = WINDOW_NO_HOVER; }

int ChosenSkillLevel(int row) {
    const SkillEntry* s = UsableSkill(row);
    if (s == nullptr) return 0;
    return std::clamp(g_aiSkillLevel[row], 1, (int)s->m_byLevel);
}

void DrawSkillNumberIcon(int skill, float x, float y) {
    if (skill < 1 || skill >= SKILL_NUMBER_LIMIT || g_pSkillIconImage == nullptr || g_iSkillTex <= 0) return;
    const int cell = skill - 1;
    Bind(g_iSkillTex);
    g_pSkillIconImage->Init(256.0f, 512.0f, 30.0f, 26.0f, (float)(31 * (cell % 8) + 1), (float)(27 * (cell / 8) + 1));
    g_pSkillIconImage->DrawAt(x, y);
}

// ---------------------------------------------------------------------------------------------
// The skill use

int UseSkill(int row, int level) {
    const Actor* own = OwnUsedActor();
    if (own == nullptr) return 0;
    if (own->m_byMotion == MOTION_DEATH || own->m_byMotion == MOTION_CAST || own->m_byMotion == MOTION_SKILL) return 0;
    if (own->m_byMotion == MOTION_SIT) {
        AddChatLine(CatalogueLine(kSittingLine), kSittingColourKind);
        return 0;
    }
    const SkillEntry* s = UsableSkill(row);
    if (s == nullptr) return 0;
    const WORD flags = s->m_wFlags;
    // A level the player chooses is held to what the skill has; the wheel may then step it
    // through that range while the skill waits for its target.
    BYTE used = 0;
    if (LevelChosen(*s)) {
        used = (BYTE)std::clamp(level, 1, (int)s->m_byLevel);
        g_byTargetSkillLevelMin = 1;
        g_byTargetSkillLevelMax = s->m_byLevel;
    }
    if (flags & SKILL_TARGET_PASSIVE) {
        g_iTargetingMode = 0;
        g_bTargetingArmed = 0;
        return 0;
    }
    if (flags & SKILL_TARGET_NONE_NEEDED) {
        if (!CanSendGameRequest()) return 0;
        RequestUseSkill(0, 0xFFFF, s->m_bySkill, used, 0, 0);
        return 1;
    }
    if (flags & kSkillTargetFlags) {
        g_iTargetingMode = 1;
        g_bTargetingArmed = 1;
        g_wTargetingSkillSlot = (WORD)row;
        g_wTargetingSkillId = s->m_bySkill;
        g_byTargetSkillLevel = used;
        return 1;
    }
    // A skill without any of the use flags does nothing by itself.
    return 0;
}

// ---------------------------------------------------------------------------------------------
// State window (5)

void DrawWndState(int) {
    const int X = Window(CnltState).m_iX, Y = Window(CnltState).m_iY;
    DrawAt(g_pImageWndState, (float)X, (float)Y);
    DrawNumber(X + 53, Y + 25, "%4d", g_aiCombatValue[0]);
    DrawNumber(X + 53, Y + 39, "%4d", g_aiCombatValue[1]);
    DrawNumber(X + 130, Y + 25, "%4d", g_aiCombatValue[2]);
    DrawNumber(X + 130, Y + 39, "%4d", g_aiCombatValue[3]);
    for (int k = 0; k < 3; ++k) {
        DrawNumber(X + 53, Y + 53 + 14 * k, "%3d%%", g_aiCombatPercent[k]);
        DrawNumber(X + 130, Y + 53 + 14 * k, "%3d%%", g_aiCombatPercent[3 + k]);
    }
    for (int k = 0; k < OWN_STATS; ++k) {
        const int attribute = kStatRowAttribute[k], y = Y + kStatRowY[k];
        const int shown = g_aiStat[attribute], base = g_aiStatBase[attribute];
        const COLORREF colour = base < shown ? kStatRaised : base > shown ? kStatLowered : g_crTextLightGrey;
        DrawNumber(X + 53, y, "%3d", shown, colour);
        if (g_awStatUpCost[attribute] != 0) {
            DrawAt(g_pImageWndPartPointPlus, (float)(X + 90), (float)y);
            DrawNumber(X + 112, y, "%2d", g_awStatUpCost[attribute]);
        }
    }
    DrawNumber(X + 127, Y + 179, "%4d", g_iStatPoints);
    const Actor* own = OwnUsedActor();
    if (own == nullptr) return;
    DrawNumber(X + 43, Y + 179, "%3d", own->m_byLevel);
    char text[48];
    snprintf(text, sizeof text, "%4d/%4d", own->m_wHp, own->m_wMaxHp);
    DrawGrey(X + 47, Y + 193, text);
    snprintf(text, sizeof text, "%4d/%4d", own->m_wMp, own->m_wMaxMp);
    DrawGrey(X + 47, Y + 207, text);
    if (g_iActiveEditBox == EDITBOX_CHAT) {
        char title[ACTOR_TITLE_BYTES + 1];
        CopyField(title, sizeof title, own->m_szTitle, sizeof own->m_szTitle);
        DrawGrey(X + 47, Y + 221, title);
    }
}

void ClickWndState() {
    const Pointer p = PointerIn(CnltState);
    if (p.In(157, 172, 3, 18)) {
        CloseWindow(CnltState);
        Click();
        return;
    }
    if (!p.In(90, 102, kStatRowY[0], kStatRowY[OWN_STATS - 1] + 10)) return;
    for (int k = 0; k < OWN_STATS; ++k) {
        if (!p.In(90, 102, kStatRowY[k], kStatRowY[k] + 10)) continue;
        const int attribute = kStatRowAttribute[k];
        if (g_awStatUpCost[attribute] != 0) RequestStatUp(attribute + 1);
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Skill window (10)

void DrawWndSkill(int) {
    const WindowState& w = Window(CnltSkill);
    const int X = w.m_iX, Y = w.m_iY;
    DrawAt(g_pImageWndSkill, (float)X, (float)Y);
    const int rows = SkillListRows();
    if (rows > kSkillRowsShown) {
        DrawAt(g_pImageWndPartScrollThumb, (float)(X + 237), (float)(Y + 40 + w.m_iThumbPos));
        DrawAt(g_pImageWndPartScrollUp, (float)(X + 235), (float)(Y + 28));
        DrawAt(g_pImageWndPartScrollDown, (float)(X + 235), (float)(Y + 179));
    }
    const int first = SkillFirstRow();
    const int shown = std::clamp(rows - first, 0, kSkillRowsShown);
    // The atlas pieces of every row first, then the icons from their own sheet and the texts.
    for (int r = 0; r < shown; ++r) {
        const int row = first + r, y = Y + kSkillRowPitch * r;
        DrawAt(g_pImageWndPartListBar, (float)(X + 71), (float)(y + 40));
        const SkillEntry* s = UsableSkill(row);
        if (s == nullptr) continue;
        if (LevelChosen(*s) && s->m_byLevel > 1) {
            DrawAt(g_pImageWndPartMinus, (float)(X + 10), (float)(y + 38));
            DrawAt(g_pImageWndPartPlus, (float)(X + 53), (float)(y + 38));
        }
        if (g_iSkillPoints > 0 && g_awSkillUpCost[row] != 0) {
            DrawAt(g_pImageWndPartLevelUp, (float)(X + 207), (float)(y + 41));
        }
    }
    for (int r = 0; r < shown; ++r) {
        const int row = first + r, y = Y + kSkillRowPitch * r;
        const SkillEntry* s = UsableSkill(row);
        if (s == nullptr) continue;
        DrawSkillNumberIcon(s->m_bySkill, (float)(X + 22), (float)(y + 26));
        char text[64];
        SkillName(s->m_bySkill, text, sizeof text);
        DrawGrey(X + 71, y + 26, text);
        const int chosen = ChosenSkillLevel(row);
        if (LevelChosen(*s)) {
            snprintf(text, sizeof text, "Lv%2d/%2d", chosen, s->m_byLevel);
        } else {
            snprintf(text, sizeof text, "Lv %d", s->m_byLevel);
        }
        DrawPlain(X + 145, y + 40, s->m_byBaseLevel < s->m_byLevel ? kSkillRaised : kSkillPlain, g_crTextOlive, text);
        SkillCostText(s->m_bySkill, LevelChosen(*s) ? chosen : s->m_byLevel, text, sizeof text);
        DrawGrey(X + 104, y + 40, text);
    }
    DrawNumber(X + 192, Y + 196, "%4d", g_iSkillPoints);
    Bind(g_iInterfaceTex);
}

void ClickWndSkill(int doubleClick) {
    WindowState& w = g_aWindowState[CnltSkill];
    const Pointer p = PointerIn(CnltSkill);
    if (p.In(234, 249, 3, 18)) {
        CloseWindow(CnltSkill);
        Click();
        return;
    }
    const int rows = SkillListRows();
    if (rows > kSkillRowsShown) {
        if (p.In(237, 244, 40 + w.m_iThumbPos, 65 + w.m_iThumbPos)) {
            w.m_bThumbDrag = 1;
            g_iDragAnchorX = g_iMouseX;
            g_iDragAnchorY = g_iMouseY - w.m_iThumbPos;
            g_bSkipMouseMove = 0;
            return;
        }
        const int up = p.In(235, 246, 28, 39), down = p.In(235, 246, 179, 190);
        if (up || down) {
            const int last = std::max(0, w.m_iMaxFirstRow);
            w.m_iFirstRow = std::clamp(w.m_iFirstRow + (up ? -1 : 1), 0, last);
            if (w.m_fRowsPerPixel > 0.0f) w.m_iThumbPos = (int)((float)w.m_iFirstRow / w.m_fRowsPerPixel);
            Click();
            return;
        }
    }
    const int first = SkillFirstRow();
    for (int r = 0; r < kSkillRowsShown && first + r < rows; ++r) {
        const int row = first + r, dy = kSkillRowPitch * r;
        const SkillEntry* s = UsableSkill(row);
        if (s == nullptr) continue;
        if (p.In(23, 46, 31 + dy, 51 + dy)) {
            if (g_bDragIcon) return;
            if (doubleClick) {
                UseSkill(row, LevelChosen(*s) ? ChosenSkillLevel(row) : 0);
                return;
            }
            g_iDragSrcWindow = CnltSkill;
            g_iDragSrcSlot = row;
            g_iDragAnchorX = w.m_iX + 22 - g_iMouseX;
            g_iDragAnchorY = w.m_iY + 26 + dy - g_iMouseY;
            g_bSkipMouseMove = 0;
            g_bDragIcon = 1;
            return;
        }
        if (p.In(207, 219, 41 + dy, 51 + dy)) {
            if (g_iSkillPoints > 0 && g_awSkillUpCost[row] != 0) RequestSkillUp(0, row);
            return;
        }
        // The level arrows are there only for a skill whose level the player chooses.
        if (!LevelChosen(*s) || s->m_byLevel <= 1) continue;
        const int chosen = ChosenSkillLevel(row);
        if (p.In(10, 20, 36 + dy, 48 + dy)) {
            if (chosen > 1) {
                g_aiSkillLevel[row] = chosen - 1;
                Click();
            }
            return;
        }
        if (p.In(53, 63, 36 + dy, 48 + dy)) {
            if (chosen < s->m_byLevel) {
                g_aiSkillLevel[row] = chosen + 1;
                Click();
            }
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Summon window (11)

int SummonGaugePercent(WORD gauge, WORD gaugeMax) {
    if (gauge == 0 || gaugeMax == 0) return 0;
    if (gauge > gaugeMax) return 100;
    return 100 * gauge / gaugeMax;
}

int SummonSkillShownLevel(BYTE level, const BYTE* skills, int k) {
    if (skills == nullptr || k < 0 || k >= kSummonSkills) return 0;
    // Each skill shows only while the ones before it are shown, its own number is one the
    // tables hold and the level has reached its range.
    for (int i = 0; i <= k; ++i) {
        if (skills[i] == 0 || skills[i] >= SKILL_NUMBER_LIMIT) return 0;
    }
    const int above = (int)level - kSummonLevelsPerSkill * k;
    if (above <= 0) return 0;
    return std::min(above, kSummonLevelsPerSkill);
}

void DrawWndSummon(int) {
    const int X = Window(CnltSummon).m_iX, Y = Window(CnltSummon).m_iY;
    DrawAt(g_pImageWndSummon, (float)X, (float)Y);
    const SummonRow& summon = g_OwnSummon;
    if (!summon.m_bPresent) return;
    char text[40];
    CopyField(text, sizeof text, summon.m_szName, sizeof summon.m_szName);
    DrawGrey(X + 49, Y + 151, text);
    DrawNumber(X + 49, Y + 166, "%d", summon.m_byLevel);
    snprintf(text, sizeof text, "%u%%", (unsigned)g_iSummonValue);
    DrawGrey(X + 142, Y + 194, text);
    if (g_pImageWndPartGaugeFill != nullptr) {
        g_pImageWndPartGaugeFill->SetPos((float)(X + 42), (float)(Y + 200));
        g_pImageWndPartGaugeFill->DrawPercent((float)SummonGaugePercent(summon.m_wGauge, summon.m_wGaugeMax));
    }
    for (int k = 0; k < kSummonSkills; ++k) {
        const int level = SummonSkillShownLevel(summon.m_byLevel, summon.m_abySkill, k);
        if (level == 0) break;
        const int y = Y + 28 * k, skill = summon.m_abySkill[k];
        DrawSkillNumberIcon(skill, (float)(X + 16), (float)(y + 214));
        SkillName(skill, text, sizeof text);
        DrawGrey(X + 67, y + 215, text);
        DrawNumber(X + 105, y + 228, "Lv %d", level, g_crTextWhite, g_crTextOlive);
    }
    const int kind = summon.m_wMonsterKind;
    if (kind < MONSTER_KINDS && g_apMonsterIndex[kind] != nullptr && g_apMonsterFrames[kind] != nullptr) {
        for (int layer = 0; layer < ACTOR_LAYERS; ++layer) {
            DrawSpriteFrameOfSet(g_apMonsterIndex[kind], g_apMonsterFrames[kind], SPRITE_ENTRIES_MONSTER,
                                 MonsterSpriteEntry(0, layer, 0, 0), g_aiMonsterTex[kind], g_afMonsterTexW[kind],
                                 g_afMonsterTexH[kind], (float)(X + 95), (float)(Y + 115));
        }
    }
    Bind(g_iInterfaceTex);
}

void ClickWndSummon(int) {
    const Pointer p = PointerIn(CnltSummon);
    if (p.In(165, 189, 2, 18)) {
        CloseWindow(CnltSummon);
        Click();
    } else if (p.In(116, 165, 180, 206)) {
        RequestSummonCommand();
        Click();
    }
}

// ---------------------------------------------------------------------------------------------
// Player-information window (21)

void DrawWndPlayerInfo(int) {
    const int X = Window(CnltPlayerInfo).m_iX, Y = Window(CnltPlayerInfo).m_iY;
    DrawAt(g_pImageWndPlayerInfo, (float)X, (float)Y);
    const Actor* a = SelectedActor();
    if (a == nullptr) return;
    char text[ACTOR_GUILD_NAME_BYTES + 1];
    CopyField(text, sizeof text, a->m_szName, sizeof a->m_szName);
    DrawGrey(X + 56, Y + 152, text);
    const bool player = a->m_byKind == ACTOR_KIND_PLAYER;
    // Only classes a body set exists for have a name line.
    const bool named = player && a->m_byClass > 0 && a->m_byClass < CHAR_BODY_SETS;
    DrawGrey(X + 56, Y + 171, named ? CatalogueLine(kClassNameLine + a->m_byClass) : "-");
    CopyField(text, sizeof text, a->m_szGuildName, sizeof a->m_szGuildName);
    DrawGrey(X + 56, Y + 190, text);
    if (!player) return;
    const BYTE* look = a->m_abyLook;
    // A headgear past the tables is worn as none: the figure is drawn bare-headed.
    DrawCharacterFigure((float)(X + 85), (float)(Y + 115), LookHeadgear(look), look[2], look[0], look[1], look[3],
                        kPortraitFacing, 0.0f);
    Bind(g_iInterfaceTex);
}

void ClickWndPlayerInfo() {
    const Pointer p = PointerIn(CnltPlayerInfo);
    if (p.In(159, 170, 5, 16)) {
        CloseWindow(CnltPlayerInfo);
        Click();
        return;
    }
    const WORD slot = g_wSelectedActorSlot;
    const Actor* a = SelectedActor();
    if (a == nullptr) return;
    const bool player = a->m_byKind == ACTOR_KIND_PLAYER;
    const bool top = p.y >= 221 && p.y <= 238, bottom = p.y >= 243 && p.y <= 260;
    if (!top && !bottom) return;
    const int column = p.In(16, 56, p.y, p.y) ? 0 : p.In(64, 104, p.y, p.y) ? 1 : p.In(112, 152, p.y, p.y) ? 2 : -1;
    if (column < 0) return;
    // Walking to the actor is the one command for anyone; the others are for player characters.
    if (bottom && column == 2) {
        g_wFollowActorSlot = slot;
        g_vPickPoint.x = a->m_fX + (float)GetRandomBelow(3);
        g_vPickPoint.y = a->m_fY + (float)GetRandomBelow(3);
        g_bGroundCursor = 1;
        RequestMoveTo();
        Click();
        return;
    }
    if (!player) return;
    const int button = (top ? 0 : 3) + column + 1;
    g_aWindowState[CnltPlayerInfo].m_byHoverSlot = (BYTE)button;
    switch (button) {
    case 1:
        RequestFriendInvite(a->m_wServerId);
        break;
    case 2:
        InviteSelectedActorToParty();
        break;
    case 3:
        InviteSelectedActorToGuild();
        break;
    case 4:
        RequestPtBattleInvite(a->m_wServerId);
        break;
    default:
        InviteSelectedActorToTrade();
        if (g_aWindowState[CnltItemComposite].m_bOpen) CloseWindow(CnltItemComposite);
        if (g_aWindowState[CnltSummonComposite].m_bOpen) CloseWindow(CnltSummonComposite);
        break;
    }
    Click();
}
