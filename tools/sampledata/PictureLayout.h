// Where each piece lies on the sample interface pictures: the rectangles (x, y, width, height, in
// texture pixels) that the interface image table cuts from the login dialog sheet, the interface
// atlas, the caret sheet, the cursor sheet and the title, and the screen places the pieces are
// drawn for in the 1024 x 768 layout.
#pragma once
#include "tools/sampledata/Canvas.h"

namespace sampledata {

// "Texture\LoginDialog": 1024 x 1024, bound for every picture of the pre-game pages. The pieces
// lie where the interface image table cuts them; where a piece is smaller than the screen area
// that the screens click, its drawing is cut at the piece's edge.
constexpr int kLoginDialogSize = 1024;
// The dialog picture of the lists, login, message boxes and waits, drawn at the dialog anchor
// (390, 485): an inset list area (rows at 15..195, 27 + 19 row), the scroll track at 205..216,
// the account and password fields (71..197 x 50..64 and 85..99) and the login, exit and web
// buttons (230..277 x 29..50, 64..85, 101..122) the login page clicks.
constexpr Rect kDialogFrame = {0, 0, 256, 144};
// OK (also login and yes): drawn at dialog + (212, 25.36) or (212, 30).
constexpr Rect kButtonOk = {260, 0, 40, 40};
// Cancel (also exit, back and no): drawn at dialog + (217, 77.36).
constexpr Rect kButtonCancel = {304, 0, 32, 32};
// The scroll thumb, dialog + (207, 35 + offset); the arrows at dialog + (205, 23) and (205, 114).
constexpr Rect kListThumb = {340, 0, 10, 16};
constexpr Rect kArrowUp = {356, 0, 14, 10};
constexpr Rect kArrowDown = {372, 0, 14, 10};
// The chosen list row: dialog + (15, 27 + 19 row).
constexpr Rect kListBar = {0, 148, 188, 19};
// The character-select panel, drawn at the panel anchor (362, 120): three slot boxes at
// 17..137 x 29..150, 158..279, 287..408; the start and back buttons at 150..215 and 237..301 x
// 345..377; the labels of the chosen character's values.
constexpr Rect kCharPanel = {0, 176, 300, 420};
// The frame round the chosen slot: panel + (9, 21 + 129 slot).
constexpr Rect kSlotFrame = {304, 176, 140, 126};
// The delete button: panel + (194, 386).
constexpr Rect kDeleteButton = {304, 306, 64, 24};
// The creation panel, placed at (330, 110): the attribute rows with their plus and minus buttons
// (710..723), the name field (609..687 x 376..388), create (598..662 x 447..481) and cancel
// (683..744 x 449..482), drawn in screen pixels of the 1024 x 768 layout.
constexpr Rect kCreatePanel = {0, 600, 400, 290};
constexpr int kCreatePanelScreenX = 330;
constexpr int kCreatePanelScreenY = 110;
// The five class buttons, placed at (339, 122), (339, 177), (339, 233), (339, 287), (339, 330).
constexpr Rect kClassButton[5] = {
    {404, 600, 116, 42}, {404, 654, 116, 42}, {404, 708, 116, 42}, {404, 762, 116, 42}, {404, 816, 116, 52},
};
// The creation screen's small buttons: face or colour at (516, 126), head back at (468, 153),
// head forward at (565, 153).
constexpr Rect kFaceButton = {524, 600, 14, 14};
constexpr Rect kHeadBack = {540, 600, 14, 14};
constexpr Rect kHeadForward = {556, 600, 14, 14};
// The frame of the creation preview, placed at (459, 132) round the figure at (523, 212).
constexpr Rect kPreviewFrame = {580, 600, 128, 160};

// "Texture\LoginTitle": 512 x 256, the title 462 x 192 from (2, 2), drawn at (303, 8).
constexpr int kLoginTitleWidth = 512;
constexpr int kLoginTitleHeight = 256;
constexpr Rect kLoginTitle = {2, 2, 462, 192};

// "Texture\InterFace": 1024 x 1024. The loading bar: its frame placed at (414, 576), the bar
// background at (426, 582) x scale on the loading screen and at (6, 6) on the map change, the
// bar 11 pixels right of it, drawn to the progress.
constexpr int kInterfaceSize = 1024;
constexpr Rect kLoadingFrame = {0, 1000, 196, 22};
constexpr Rect kLoadingBarBack = {200, 1000, 176, 14};
constexpr Rect kLoadingBar = {380, 1000, 150, 10};
// Pieces of the play screen the image table cuts from fixed places of the atlas.
constexpr Rect kMainPanelPiece = {587, 521, 110, 12};
constexpr Rect kShortcutPiece = {845, 43, 146, 38};
constexpr Rect kGaugeFrame = {119, 844, 42, 9};
constexpr Rect kHpBar = {170, 867, 40, 3};
constexpr Rect kMpBar = {170, 873, 40, 3};
constexpr Rect kCastBar = {213, 865, 45, 3};
constexpr Rect kCastFrame = {213, 871, 47, 5};
constexpr Rect kSitSign = {322, 825, 38, 25};
// Minimap digit i: 5 x 5 at (853 + 8i, 106).
constexpr int kMinimapDigitX = 853;
constexpr int kMinimapDigitY = 106;

// "Texture\SystemIme": 32 x 32, the caret of the text fields 2 x 14 at (1, 1), drawn one pixel
// left of and above the character it stands before.
constexpr int kSystemImeWidth = 32;
constexpr int kSystemImeHeight = 32;
constexpr Rect kCaret = {1, 1, 2, 14};

// "Texture\Mouse": 256 x 128, 32 cells of 32 x 32, 8 to a row. Pointing cells have their tip at
// the cell's top-left; the others are centred on the cell.
constexpr int kMouseWidth = 256;
constexpr int kMouseHeight = 128;
constexpr int kMouseCell = 32;

// "Texture\Effect": 512 x 512, the 49 frames of the particle atlas (x, y, width, height).
constexpr int kEffectSize = 512;
constexpr int kEffectFrameCount = 49;
extern const Rect kEffectFrames[kEffectFrameCount];
// The number popups' glyphs on the effect sheet, where the client's popups read them: the digits
// 0 to 9, 11 x 15 each, and one 40 x 24 picture above them.
constexpr int kPopupDigitX = 373;
constexpr int kPopupDigitY = 495;
constexpr int kPopupDigitAdvance = 14;
constexpr int kPopupPictureX = 373;
constexpr int kPopupPictureY = 468;

}  // namespace sampledata
