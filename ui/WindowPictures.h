// Where the pictures of the player's own windows lie on the interface atlas ("Texture\InterFace",
// 1024 x 1024): the frames of the State, EQ, Item, Skill, Summon, PlayerInfo, ItemDesc and
// AskDragAmount windows and the small pieces they share. The image table cuts them from here and
// the sample atlas is painted to match, so both read this one list.
#pragma once

struct AtlasRect {
    int x, y, w, h;
};

// Window frames, each drawn at its window's corner, of the window table's sizes.
inline constexpr AtlasRect kAtlasWndEQ = {0, 250, 409, 138};
inline constexpr AtlasRect kAtlasWndItem = {412, 250, 209, 166};
inline constexpr AtlasRect kAtlasWndItemDesc = {626, 250, 303, 138};
inline constexpr AtlasRect kAtlasWndState = {0, 392, 176, 244};
inline constexpr AtlasRect kAtlasWndSkill = {177, 420, 253, 217};
inline constexpr AtlasRect kAtlasWndAskDragAmount = {431, 420, 158, 65};
inline constexpr AtlasRect kAtlasWndSummon = {700, 392, 193, 303};
inline constexpr AtlasRect kAtlasWndPlayerInfo = {431, 540, 176, 268};

// Pieces drawn over the frames.
// The Item window's page highlight, over the tab of the page shown.
inline constexpr AtlasRect kAtlasPageHighlight = {930, 250, 20, 20};
// The list scroll thumb and arrows (Item, Skill and ItemDesc windows).
inline constexpr AtlasRect kAtlasScrollThumb = {952, 250, 8, 26};
inline constexpr AtlasRect kAtlasScrollUp = {962, 250, 12, 11};
inline constexpr AtlasRect kAtlasScrollDown = {976, 250, 12, 11};
// The State window's raise button and the Skill window's skill-up button.
inline constexpr AtlasRect kAtlasRaiseButton = {990, 250, 13, 11};
inline constexpr AtlasRect kAtlasSkillUpButton = {1005, 250, 13, 11};
// The Skill window's level arrows: lower on the left, raise on the right.
inline constexpr AtlasRect kAtlasLevelDown = {930, 280, 11, 13};
inline constexpr AtlasRect kAtlasLevelUp = {943, 280, 11, 13};
// The Skill window's row picture behind a skill's name and level.
inline constexpr AtlasRect kAtlasSkillRow = {894, 392, 128, 14};
// The Summon window's gauge fill, drawn to the gauge's percentage.
inline constexpr AtlasRect kAtlasSummonGauge = {894, 410, 100, 6};
// The ItemDesc window's header pictures for description kinds 1 to 4, one under the other.
inline constexpr AtlasRect kAtlasDescHeader[4] = {
    {930, 300, 80, 16}, {930, 318, 80, 16}, {930, 336, 80, 16}, {930, 354, 80, 16},
};
