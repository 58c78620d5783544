// The icons of the sample items, summons and skills: a small drawn shape per kind in a 30 x 26
// cell, each in its own colours, painted where the item, summon and skill sheets cut them.
#pragma once

#include "tools/sampledata/Canvas.h"
#include "tools/sampledata/SampleTables.h"

namespace sampledata {

constexpr int kIconWidth = 30;
constexpr int kIconHeight = 26;

// Item icon number n lies on "Texture\Item" (n up to 2000) or "Texture\Item2" (above, at cell
// n - 2000); cell i = 33r + c at (31c + 1, 27r + 1).
constexpr int kItemSheetColumns = 33;
constexpr int kItemSheetCells = 1221;
constexpr int kSecondItemSheetBase = 2000;
inline Rect ItemIconCell(int cell) { return {31 * (cell % 33) + 1, 27 * (cell / 33) + 1, kIconWidth, kIconHeight}; }

// The five summon icons on "Texture\Item", by the summon row's icon index.
constexpr int kSummonIcons = 5;
inline Rect SummonIconCell(int icon) { return {1 + 31 * icon, 973, kIconWidth, kIconHeight}; }

// Skill n's icon on "Texture\Skill" (256 x 512).
inline Rect SkillIconCell(int number) {
    return {31 * ((number - 1) % 8) + 1, 27 * ((number - 1) / 8) + 1, kIconWidth, kIconHeight};
}

// Each draws into the 30 x 26 cell whose top-left is (x, y).
void DrawItemIcon(Canvas& c, int x, int y, const SampleItemRow& item);
void DrawSummonIcon(Canvas& c, int x, int y, int icon);
void DrawSkillIcon(Canvas& c, int x, int y, const SampleSkillRow& skill);

}  // namespace sampledata
