// Where each piece lies on the sample interface pictures: the rectangles (x, y, width, height, in
// texture pixels) that the interface image table cuts from the login dialog sheet, the interface
// atlas, the caret sheet, the cursor sheet and the title, and the screen places the pieces are
// drawn for in the 1024 x 768 layout.
#pragma once
#include "tools/sampledata/Canvas.h"

namespace sampledata {

// "Texture\LoginDialog": 1024 x 1024, bound for every picture of the pre-game pages. The pieces
// lie where the interface image table cuts them, on whole 4 x 4 blocks (the sheet is block
// compressed); each control covers the whole area its screen clicks, and lies inside the larger
// picture it is drawn over.
constexpr int kLoginDialogSize = 1024;
// The dialog picture of the lists, message boxes, waits and the delete question, drawn at the
// dialog anchor (390, 485): an inset list and message area (rows at 15..195, 27 + 19 row), the
// scroll track at 205..211 (the arrows and the thumb reach to 219 over the buttons' left edge),
// and room on the right for the OK and cancel pictures (212..292).
constexpr Rect kDialogFrame = {0, 0, 300, 144};
// The login dialog's face, drawn over the dialog picture on the login page only: the labelled
// account and password fields (71..197 x 50..64 and 85..99) and the login, exit and web buttons
// (230..277 x 29..50, 64..85, 101..122).
constexpr Rect kLoginFace = {304, 0, 300, 144};
// OK (also yes): drawn at dialog + (212, 25.36) on the lists and the delete question, whose OK
// clicks 216..284 x 25.36..63.36, and at dialog + (212, 30) on the message boxes, which click
// 215..291 x 30..70; its first four columns continue the dialog's panel.
constexpr Rect kButtonOk = {608, 0, 80, 41};
// Cancel (also exit, back and no): drawn at dialog + (217, 77.36), clicked at 217..285 x
// 77.36..115.36.
constexpr Rect kButtonCancel = {692, 0, 69, 39};
// The scroll thumb, dialog + (207, 35 + offset); the arrows at dialog + (205, 23) and (205, 114).
constexpr Rect kListThumb = {764, 0, 10, 16};
constexpr Rect kArrowUp = {780, 0, 14, 10};
constexpr Rect kArrowDown = {796, 0, 14, 10};
// The chosen list row: dialog + (15, 27 + 19 row).
constexpr Rect kListBar = {0, 148, 188, 19};
// The character-select panel, drawn at the panel anchor (362, 120): three slot boxes at
// 17..137 x 29..150, 158..279, 287..408; the start and back buttons at 150..215 and 237..301 x
// 345..377; the labels of the chosen character's values.
constexpr Rect kCharPanel = {0, 176, 310, 420};
// The frame round the chosen slot: panel + (9, 21 + 129 slot).
constexpr Rect kSlotFrame = {316, 176, 140, 126};
// The delete button: panel + (194, 386), clicked at 198..253 x 389..414.
constexpr Rect kDeleteButton = {316, 306, 64, 24};
// The creation panel, placed at (330, 110): the class column, the attribute rows with their plus
// and minus buttons (710..723), the name field (609..687 x 376..388), create (598..662 x
// 447..481) and cancel (683..744 x 449..482), drawn in screen pixels of the 1024 x 768 layout.
constexpr Rect kCreatePanel = {0, 600, 420, 380};
constexpr int kCreatePanelScreenX = 330;
constexpr int kCreatePanelScreenY = 110;
// The five class buttons, placed at (339, 122), (339, 177), (339, 233), (339, 287), (339, 330).
constexpr Rect kClassButton[5] = {
    {424, 600, 116, 42}, {424, 654, 116, 42}, {424, 708, 116, 42}, {424, 762, 116, 42}, {424, 816, 116, 52},
};
// The creation screen's small buttons: face or colour at (516, 126), head back at (468, 153),
// head forward at (565, 153).
constexpr Rect kFaceButton = {544, 600, 14, 14};
constexpr Rect kHeadBack = {560, 600, 14, 14};
constexpr Rect kHeadForward = {576, 600, 14, 14};
// The frame of the creation preview, placed at (459, 132) round the figure at (523, 212).
constexpr Rect kPreviewFrame = {600, 600, 128, 160};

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
// The top bar: its 56 x 18 piece at (2, 3), its 118 x 18 piece at (67, 3); the 22 x 22 bar
// button (the first) at (45, 0) for the menu and at (179, 0) for the status panel.
constexpr Rect kTopBarLeft = {962, 82, 56, 18};
constexpr Rect kTopBarRight = {843, 82, 118, 18};
constexpr Rect kBarButton[4] = {{972, 101, 22, 22}, {995, 101, 22, 22}, {942, 163, 22, 22}, {965, 163, 22, 22}};
// The menu column's buttons, for the windows 5, 6, 8, 10, 11, 12, 13, 14, 36, 46, 42, 44 in
// order, and the thirteenth at (202, 3) in the top bar, which calls the guide.
constexpr int kMenuButtons = 13;
constexpr Rect kMenuButton[kMenuButtons] = {
    {954, 125, 56, 18}, {450, 131, 56, 18}, {843, 138, 56, 18}, {339, 143, 56, 18}, {900, 144, 56, 18},
    {957, 144, 56, 18}, {714, 146, 56, 18}, {771, 146, 56, 18}, {396, 150, 56, 18}, {453, 150, 56, 18},
    {828, 157, 56, 18}, {339, 162, 56, 18}, {885, 163, 56, 18},
};
// The bars of the status panel: the background (also the experience gauge) and the HP and MP
// gauges, drawn to their percentages.
constexpr Rect kGaugeBack = {339, 131, 110, 11};
constexpr Rect kHpGauge = {587, 521, 110, 12};
constexpr Rect kMpGauge = {843, 125, 110, 12};
// The inventory fill and money pictures of the status panel, at (68, 84) and (130, 84).
constexpr Rect kInventoryPicture = {992, 52, 31, 18};
constexpr Rect kMoneyPicture = {988, 163, 24, 18};
// The chat log's background and input bar, drawn at alpha 127; the scroll arrows at x 507.
constexpr Rect kChatLogBack = {0, 0, 519, 97};
constexpr Rect kChatInputBar = {210, 220, 557, 22};
constexpr Rect kChatScrollUp = {934, 101, 11, 10};
constexpr Rect kChatScrollDown = {946, 101, 11, 10};
// The chat-mode buttons: normal, whisper, party, guild.
constexpr Rect kChatMode[4] = {{714, 165, 30, 14}, {745, 165, 30, 14}, {776, 165, 30, 14}, {396, 169, 30, 14}};
// The minimap's button strip: alpha at y 6..13, zoom toggle 18..25, zoom in 29..36, out 39..46,
// all at x 5..12; the NPC dot, the eight party members' dots and the own arrow (tip up).
constexpr Rect kMiniMapStrip = {992, 0, 18, 51};
constexpr Rect kNpcDot = {494, 117, 7, 7};
constexpr Rect kPartyDot[8] = {{1019, 84, 5, 5},  {1019, 90, 5, 5},  {1019, 96, 5, 5}, {1018, 102, 5, 5},
                               {1018, 108, 5, 5}, {1018, 114, 5, 5}, {502, 117, 5, 5}, {508, 117, 5, 5}};
constexpr Rect kOwnArrow = {1019, 71, 5, 12};
// The shortcut bar: the slot piece, drawn at the bar's x and x + 140 (slots at 6 + 35i, 7), and
// the end piece at x + 282, whose first 14 columns hold the page buttons (y 5..16 and 19..30).
constexpr Rect kShortcutBar = {845, 43, 146, 38};
constexpr Rect kShortcutBarEnd = {843, 0, 146, 38};
constexpr Rect kPageLamp[2] = {{476, 117, 8, 8}, {485, 117, 8, 8}};
constexpr Rect kPageUp = {843, 101, 9, 9};
constexpr Rect kPageDown = {958, 101, 9, 9};
// The input method's composition box: caps and the middle stretched between them.
constexpr Rect kCompBoxLeft = {1011, 0, 8, 20};
constexpr Rect kCompBoxMiddle = {807, 165, 16, 20};
constexpr Rect kCompBoxRight = {1011, 21, 8, 20};
// The error window (close box 192..202 x 5..15, text from (11, 31)) and its OK button, drawn at
// (138, 109).
constexpr Rect kErrorFrame = {0, 98, 209, 138};
constexpr Rect kOkButton = {476, 98, 41, 18};
// The option window (close box 176..187 x 7..18, page tabs at y 196..213) and its panels, each
// drawn at (22, 39) but the camera-speed panel at (22, 128): the actions (page 0), the play
// options and the camera speed (page 1), the graphics and sound settings (page 2); the switch
// lamp and the volume knob.
constexpr Rect kOptionFrame = {520, 0, 193, 219};
constexpr Rect kOptionActions = {339, 98, 136, 32};
constexpr Rect kOptionPlay = {210, 98, 128, 82};
constexpr Rect kOptionCamera = {843, 112, 128, 12};
constexpr Rect kOptionSettings = {714, 0, 128, 145};
constexpr Rect kSwitchLamp = {1011, 42, 12, 9};
constexpr Rect kSliderKnob = {992, 71, 26, 8};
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

// "Texture\OnlineHelp00" to "OnlineHelp10": 512 x 512 pages of the help window, each with the
// tab row at the top (ten tabs at window x 40 + 42k .. 74 + 42k, y 0..27, tab k showing page
// k + 1). The window shows a page from texel (1, 1), so window place (x, y) is texel (x + 1, y + 1).
constexpr int kHelpPages = 11;
constexpr int kHelpPageSize = 512;
constexpr int kHelpTabs = 10;
constexpr Rect HelpTab(int k) { return {41 + 42 * k, 1, 35, 28}; }

}  // namespace sampledata
