// Where the pictures of the windows lie on the interface atlas ("Texture\InterFace", 1024 x 1024):
// every window frame and the small pieces the windows draw over them. The image table cuts them
// from here and the sample atlas is painted to match, so both read this one list.
//
// The atlas is full: the head-up display, the option and error windows and the pieces over actors
// keep their fixed places, and the frames are packed into what is left around them. Windows of
// the same size and layout therefore share one frame (the same rectangle, never a part of one):
// - the notice frame, the error window's (0, 98): the invitations, the composition reports, the
//   guild note, the online shop's purchase question, the upper and the lower half of the
//   two-answer question;
// - the NPC dialog frame: the dialog, the upper half of the answer window, the quest description;
// - the friend frame (its add and remove buttons are part of it): the friend list, the guild
//   (whose one button lies where the friend list's remove button is) and the quest list (whose
//   bottom strip covers the buttons);
// - the shop frame: the buy and sell menus, the own and the other players' personal shops, both
//   composition windows and both banks (the bank windows are 5 pixels narrower);
// - the Item frame: the Item window and the inventory shown during a trade.
#pragma once

struct AtlasRect {
    int x, y, w, h;
};

// Window frames, each drawn at its window's corner, of the window table's sizes.
inline constexpr AtlasRect kAtlasWndEQ = {0, 242, 409, 138};
inline constexpr AtlasRect kAtlasWndItem = {673, 836, 209, 166};
inline constexpr AtlasRect kAtlasWndItemDesc = {0, 671, 303, 138};
inline constexpr AtlasRect kAtlasWndState = {585, 242, 176, 244};
inline constexpr AtlasRect kAtlasWndSkill = {767, 185, 253, 217};
inline constexpr AtlasRect kAtlasWndAskDragAmount = {593, 533, 158, 65};
inline constexpr AtlasRect kAtlasWndSummon = {400, 533, 193, 303};
inline constexpr AtlasRect kAtlasWndPlayerInfo = {409, 242, 176, 268};
// The party list: remove and leave buttons, the two option buttons with their lights' places.
inline constexpr AtlasRect kAtlasWndParty = {761, 402, 193, 217};
// The friend list (also the guild and the quest list, see above).
inline constexpr AtlasRect kAtlasWndFriend = {593, 619, 193, 217};
// The shop list (see above): five rows of an icon box and a text band.
inline constexpr AtlasRect kAtlasWndShop = {786, 619, 193, 217};
// The trade: both offers side by side, the money fields and the cancel button.
inline constexpr AtlasRect kAtlasWndTrade = {260, 850, 413, 138};
// The NPC dialog (see above) and the lower half of the answer window with its five answer rows.
inline constexpr AtlasRect kAtlasWndNpcDialog = {0, 380, 400, 138};
inline constexpr AtlasRect kAtlasWndNpcAnswers = {0, 533, 400, 138};
// The error window's frame (see above).
inline constexpr AtlasRect kAtlasWndNotice = {0, 98, 209, 138};

// Pieces drawn over the frames.
// The Item window's page highlight, over the tab of the page shown.
inline constexpr AtlasRect kAtlasPageHighlight = {193, 825, 20, 20};
// The list scroll thumb and arrows (Item, Skill, ItemDesc and the list windows).
inline constexpr AtlasRect kAtlasScrollThumb = {400, 380, 8, 26};
inline constexpr AtlasRect kAtlasScrollUp = {1012, 162, 12, 11};
inline constexpr AtlasRect kAtlasScrollDown = {1012, 173, 12, 11};
// The State window's raise button and the Skill window's skill-up button.
inline constexpr AtlasRect kAtlasRaiseButton = {493, 510, 13, 11};
inline constexpr AtlasRect kAtlasSkillUpButton = {480, 510, 13, 11};
// The Skill window's level arrows: lower on the left, raise on the right; also the minus and
// plus of the shop rows.
inline constexpr AtlasRect kAtlasLevelDown = {1013, 123, 11, 13};
inline constexpr AtlasRect kAtlasLevelUp = {1013, 136, 11, 13};
// The Skill window's row picture behind a skill's name and level.
inline constexpr AtlasRect kAtlasSkillRow = {376, 1010, 128, 14};
// The Summon window's gauge fill, drawn to the gauge's percentage.
inline constexpr AtlasRect kAtlasSummonGauge = {0, 236, 100, 6};
// The ItemDesc window's header pictures for description kinds 1 to 4.
inline constexpr AtlasRect kAtlasDescHeader[4] = {
    {400, 510, 80, 16}, {0, 809, 80, 16}, {80, 809, 80, 16}, {160, 809, 80, 16},
};
// Buttons of 41 (the page buttons 42) x 18 drawn by the windows where they click.
inline constexpr AtlasRect kAtlasAcceptButton = {42, 825, 41, 18};
inline constexpr AtlasRect kAtlasRefuseButton = {83, 825, 41, 18};
inline constexpr AtlasRect kAtlasCloseButton = {530, 1002, 41, 18};
inline constexpr AtlasRect kAtlasBuyButton = {124, 825, 41, 18};
inline constexpr AtlasRect kAtlasSellButton = {734, 1002, 41, 18};
inline constexpr AtlasRect kAtlasOpenButton = {634, 598, 41, 18};
inline constexpr AtlasRect kAtlasOfferButton = {593, 598, 41, 18};
inline constexpr AtlasRect kAtlasConfirmButton = {213, 825, 41, 18};
inline constexpr AtlasRect kAtlasPrevPageButton = {571, 1002, 42, 18};
inline constexpr AtlasRect kAtlasNextPageButton = {0, 825, 42, 18};
// The trade's sign once both offers are in.
inline constexpr AtlasRect kAtlasTradeSign = {190, 518, 35, 15};
// The small strip of the list windows' title places.
inline constexpr AtlasRect kAtlasTitleStrip = {161, 843, 32, 10};
// The shops' money and total labels, the amounts written after them.
inline constexpr AtlasRect kAtlasMoneyLabel = {530, 988, 121, 14};
inline constexpr AtlasRect kAtlasTotalLabel = {613, 1002, 121, 17};
// The chosen row of a list; the online mark behind a friend's or guild member's name.
inline constexpr AtlasRect kAtlasSelectionBar = {360, 836, 156, 14};
inline constexpr AtlasRect kAtlasOnlineBar = {0, 988, 145, 12};
// The party's two option lights, each over its option button.
inline constexpr AtlasRect kAtlasPartyLight[2] = {{501, 122, 9, 9}, {400, 406, 9, 9}};
// The guild level gauge, drawn to the level's percentage.
inline constexpr AtlasRect kAtlasGuildGauge = {196, 1014, 120, 8};
// The band over the friend and quest lists, and the quest list's bottom strip.
inline constexpr AtlasRect kAtlasListStrip = {0, 853, 193, 14};
inline constexpr AtlasRect kAtlasBottomStrip = {209, 183, 195, 26};
// The hovered answer of the answer windows.
inline constexpr AtlasRect kAtlasAnswerHighlight = {0, 518, 190, 14};
// The bank's close corner, drawn at the window's top right.
inline constexpr AtlasRect kAtlasCornerClose = {193, 845, 22, 20};
