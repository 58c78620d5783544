// Draws the play screen's pieces: flat panels with a title band and a close box where each window
// takes its close click, sunken boxes where icons and lists go, labels of rows and buttons in the
// pixel font at the places the painters leave for them; and the help pages.
#include "tools/sampledata/SampleInterface.h"

#include <string>

#include "tools/sampledata/PictureKit.h"
#include "tools/sampledata/PictureLayout.h"
#include "ui/WindowPictures.h"

namespace sampledata {

namespace {

Rect R(const AtlasRect& a) { return {a.x, a.y, a.w, a.h}; }

constexpr Argb kTitleBand = 0xFF1E2840;
constexpr Argb kHpRed = 0xFFE03838;
constexpr Argb kMpBlue = 0xFF3868E0;

// A window's frame: the panel, a title band across the top with the title, and the close box.
void WindowFrame(Canvas& p, const std::string& title, const Rect& closeBox) {
    p.Panel(Whole(p), kPanelFill, kPanelLight, kPanelDark, kBorder);
    p.Fill({2, 2, p.width() - 4, 18}, kTitleBand);
    p.Fill({2, 20, p.width() - 4, 1}, kPanelDark);
    if (!title.empty()) p.ShadowText(6, 7, title, kGold, kShadow);
    if (closeBox.w > 0) Button(p, closeBox, "X", true);
}

void Label(Canvas& p, int x, int y, const std::string& text) { p.ShadowText(x, y, text, kGrey, kShadow); }

// A sunken box round a 30 x 26 icon place.
void IconBox(Canvas& p, int x, int y) { Inset(p, {x - 1, y - 1, 32, 28}); }

// A vertical scroll track with room for the arrows at its ends.
void ScrollTrack(Canvas& p, const Rect& r) {
    p.Fill(r, kPanelDark);
    p.Frame(r, kBorder);
}

// A switch box of the option window: a one-pixel box over the hit place with its mark inside:
// a bar for on, a ring for off.
void SwitchBox(Canvas& p, int x, int y, bool on) {
    p.Fill({x, y, 10, 10}, 0xFF0C1020);
    p.Frame({x, y, 10, 10}, kPanelLight);
    if (on) {
        p.Fill({x + 4, y + 2, 2, 6}, kLabel);
    } else {
        p.Ring(x + 4, y + 4, 3, 1, kLabel);
    }
}

// ---- Head-up display.

void HeadUpPieces(Canvas& c) {
    Piece(c, kTopBarLeft, [](Canvas& p) {
        p.Panel(Whole(p), kPanelFill, kPanelLight, kPanelDark, kBorder);
        p.ShadowText(5, 6, "MENU", kGold, kShadow);
    });
    Piece(c, kTopBarRight, [](Canvas& p) {
        p.Panel(Whole(p), kPanelFill, kPanelLight, kPanelDark, kBorder);
        p.ShadowText(6, 6, "STATUS", kGold, kShadow);
    });
    // The bar buttons: three lines (menu and status), then an arrow, a cross and a dot.
    for (int i = 0; i < 4; ++i) {
        Piece(c, kBarButton[i], [i](Canvas& p) {
            p.Panel(Whole(p), kButtonFill, kButtonLight, kButtonDark, kBorder);
            if (i == 0) {
                for (int k = 0; k < 3; ++k) p.Fill({5, 6 + 4 * k, 12, 2}, kLabel);
            } else if (i == 1) {
                Triangle(p, {3, 3, 16, 16}, false, kLabel);
            } else if (i == 2) {
                p.CentredText(Whole(p), "X", kLabel, kShadow);
            } else {
                p.Disc(11, 11, 4, kLabel);
            }
        });
    }
    static const char* const kMenuLabels[kMenuButtons] = {"STATE", "EQUIP", "ITEMS",  "SKILLS", "SUMMON",
                                                          "PARTY", "FRIEND", "GUILD", "OPTION", "QUEST",
                                                          "HELP",  "SHOP",   "GUIDE"};
    for (int k = 0; k < kMenuButtons; ++k) {
        Piece(c, kMenuButton[k], [k](Canvas& p) { Button(p, Whole(p), kMenuLabels[k]); });
    }
    // The gauge background doubles as the experience gauge: a dim gold over a dark edge.
    Piece(c, kGaugeBack, [](Canvas& p) {
        p.VerticalBands(Whole(p), 0xFFC8A040, 0xFF7A5A18, 4);
        p.Frame(Whole(p), kBorder);
    });
    Piece(c, kHpGauge, [](Canvas& p) {
        p.VerticalBands(Whole(p), Mix(kHpRed, kWhite, 0.4f), Mix(kHpRed, kShadow, 0.4f), 4);
        p.Frame(Whole(p), kBorder);
    });
    Piece(c, kMpGauge, [](Canvas& p) {
        p.VerticalBands(Whole(p), Mix(kMpBlue, kWhite, 0.4f), Mix(kMpBlue, kShadow, 0.4f), 4);
        p.Frame(Whole(p), kBorder);
    });
    // The inventory fill: a bag; the money: a stack of coins.
    Piece(c, kInventoryPicture, [](Canvas& p) {
        p.Panel(Whole(p), kPanelFill, kPanelLight, kPanelDark, kBorder);
        p.Disc(15, 10, 5, 0xFFB08050);
        p.Fill({13, 3, 5, 3}, 0xFFB08050);
        p.Fill({12, 5, 7, 1}, 0xFF6A4224);
    });
    Piece(c, kMoneyPicture, [](Canvas& p) {
        p.Panel(Whole(p), kPanelFill, kPanelLight, kPanelDark, kBorder);
        for (int k = 0; k < 3; ++k) p.Ellipse(12, 12 - 3 * k, 6, 2, k == 2 ? 0xFFF8D060 : kGold);
    });
    Piece(c, kChatLogBack, [](Canvas& p) {
        p.Fill(Whole(p), 0xFF101828);
        p.Frame(Whole(p), kPanelLight);
        p.Fill({505, 1, 15, 95}, 0xFF182234);  // the column of the scroll arrows
    });
    Piece(c, kChatInputBar, [](Canvas& p) {
        p.Panel(Whole(p), kPanelFill, kPanelLight, kPanelDark, kBorder);
        Field(p, {26, 3, 462, 16});  // the input line, text from x 29
    });
    Piece(c, kChatScrollUp, [](Canvas& p) { ArrowButton(p, true); });
    Piece(c, kChatScrollDown, [](Canvas& p) { ArrowButton(p, false); });
    static const char* const kModeLabels[4] = {"ALL", "TELL", "#PT", "$GD"};
    static const Argb kModeColours[4] = {0xFF3C5A8C, 0xFF8C3C8C, 0xFF3C8C5A, 0xFF8C7A3C};
    for (int m = 0; m < 4; ++m) {
        Piece(c, kChatMode[m], [m](Canvas& p) {
            p.Panel(Whole(p), kModeColours[m], Mix(kModeColours[m], kWhite, 0.4f), Mix(kModeColours[m], kShadow, 0.5f),
                    kBorder);
            p.CentredText(Whole(p), kModeLabels[m], kLabel, kShadow);
        });
    }
    Piece(c, kMiniMapStrip, [](Canvas& p) {
        p.Panel(Whole(p), kPanelFill, kPanelLight, kPanelDark, kBorder);
        static const int kButtonY[4] = {6, 18, 29, 39};
        static const char* const kMarks[4] = {"A", "Z", "+", "-"};
        for (int b = 0; b < 4; ++b) {
            p.Fill({4, kButtonY[b] - 1, 10, 9}, kButtonFill);
            p.Text(6, kButtonY[b], kMarks[b], kLabel);
        }
    });
    Piece(c, kNpcDot, [](Canvas& p) {
        p.Disc(3, 3, 3, kBorder);
        p.Disc(3, 3, 2, 0xFFF0D040);
    });
    static const Argb kPartyColours[8] = {0xFF40E040, 0xFF40C0F0, 0xFFF08040, 0xFFF040C0,
                                          0xFFE0E040, 0xFFA080F0, 0xFF40F0C0, 0xFFF0F0F0};
    for (int i = 0; i < 8; ++i) {
        Piece(c, kPartyDot[i], [i](Canvas& p) {
            p.Fill(Whole(p), kBorder);
            p.Fill({1, 1, 3, 3}, kPartyColours[i]);
        });
    }
    // The own arrow points up; the minimap turns it to the facing.
    Piece(c, kOwnArrow, [](Canvas& p) {
        p.Fill({2, 0, 1, 12}, kWhite);
        p.Fill({1, 2, 3, 8}, kWhite);
        p.Fill({0, 4, 5, 3}, kWhite);
        p.Set(2, 11, 0xFFE04040);
    });
    Piece(c, kShortcutBar, [](Canvas& p) {
        p.Panel(Whole(p), kPanelFill, kPanelLight, kPanelDark, kBorder);
        for (int i = 0; i < 4; ++i) IconBox(p, 6 + 35 * i, 7);
    });
    Piece(c, kShortcutBarEnd, [](Canvas& p) {
        p.Panel(Whole(p), kPanelFill, kPanelLight, kPanelDark, kBorder);
        // The page column at its left end, closed by the bar's edge after 14 columns.
        p.Fill({1, 1, 13, 36}, kInset);
        p.Fill({13, 0, 1, 38}, kBorder);
    });
    Piece(c, kPageLamp[0], [](Canvas& p) {
        p.Disc(3, 3, 3, kBorder);
        p.Disc(3, 3, 2, 0xFF60F060);
    });
    Piece(c, kPageLamp[1], [](Canvas& p) {
        p.Disc(3, 3, 3, kBorder);
        p.Disc(3, 3, 2, 0xFFF0B040);
    });
    Piece(c, kPageUp, [](Canvas& p) {
        p.Fill(Whole(p), kButtonFill);
        p.Frame(Whole(p), kBorder);
        Triangle(p, Whole(p), true, kLabel);
    });
    Piece(c, kPageDown, [](Canvas& p) {
        p.Fill(Whole(p), kButtonFill);
        p.Frame(Whole(p), kBorder);
        Triangle(p, Whole(p), false, kLabel);
    });
    // The composition box: white with a dark edge; the caps close it on the left and right.
    Piece(c, kCompBoxLeft, [](Canvas& p) {
        p.Fill(Whole(p), 0xFFF4F4F0);
        p.Fill({0, 0, 1, 20}, kBorder);
        p.Fill({0, 0, 8, 1}, kBorder);
        p.Fill({0, 19, 8, 1}, kBorder);
    });
    Piece(c, kCompBoxMiddle, [](Canvas& p) {
        p.Fill(Whole(p), 0xFFF4F4F0);
        p.Fill({0, 0, 16, 1}, kBorder);
        p.Fill({0, 19, 16, 1}, kBorder);
    });
    Piece(c, kCompBoxRight, [](Canvas& p) {
        p.Fill(Whole(p), 0xFFF4F4F0);
        p.Fill({7, 0, 1, 20}, kBorder);
        p.Fill({0, 0, 8, 1}, kBorder);
        p.Fill({0, 19, 8, 1}, kBorder);
    });
}

// ---- The error and option windows.

void SystemWindowPieces(Canvas& c) {
    Piece(c, kErrorFrame, [](Canvas& p) {
        // Shared by the error window, the invitations, the reports, the guild note and the
        // questions, so it carries no window's name.
        WindowFrame(p, "NOTICE", {192, 4, 12, 12});
        Inset(p, {7, 26, 195, 78});  // the text, from (11, 31)
    });
    Piece(c, kOkButton, [](Canvas& p) { Button(p, Whole(p), "OK"); });
    Piece(c, kOptionFrame, [](Canvas& p) {
        WindowFrame(p, "OPTIONS", {176, 7, 12, 12});
        // The switch columns of pages 1 and 2: on at x 111..120, off at 140..149.
        Label(p, 110, 28, "ON");
        Label(p, 137, 28, "OFF");
        static const char* const kTabs[3] = {"GAME", "PLAY", "SETUP"};
        for (int t = 0; t < 3; ++t) Button(p, {16 + 48 * t, 196, 41, 18}, kTabs[t]);
    });
    // Panels drawn at (22, 39): their places below are the window's less 22 and 39.
    Piece(c, kOptionActions, [](Canvas& p) {
        p.Panel(Whole(p), kPanelFill, kPanelLight, kPanelDark, kBorder);
        Button(p, {0, 0, 99, 11}, "REVIVE");
        Button(p, {0, 18, 64, 10}, "QUIT", true);
    });
    const auto switchRows = [](Canvas& p, const char* const* labels, const int* rows, int count) {
        for (int i = 0; i < count; ++i) {
            Label(p, 3, rows[i] + 1, labels[i]);
            SwitchBox(p, 89, rows[i], true);
            SwitchBox(p, 118, rows[i], false);
        }
    };
    Piece(c, kOptionPlay, [switchRows](Canvas& p) {
        p.Fill(Whole(p), kInset);
        static const char* const kLabels[5] = {"OPTION 1", "OPTION 2", "OPTION 3", "OPTION 4", "OPTION 5"};
        static const int kRows[5] = {0, 18, 36, 54, 72};
        switchRows(p, kLabels, kRows, 5);
    });
    // The camera speed, drawn at (22, 128): slow at x 81..91, middle 108..118, fast 140..149.
    Piece(c, kOptionCamera, [](Canvas& p) {
        p.Fill(Whole(p), kInset);
        Label(p, 3, 3, "CAMERA");
        static const int kAt[3] = {59, 86, 118};
        for (int s = 0; s < 3; ++s) {
            // A box with one, two or three rising bars: slow, middle, fast.
            p.Fill({kAt[s], 2, 10, 10}, 0xFF0C1020);
            p.Frame({kAt[s], 2, 10, 10}, kPanelLight);
            for (int k = 0; k <= s; ++k) p.Fill({kAt[s] + 2 + 2 * k, 9 - 2 * k, 1, 1 + 2 * k}, kLabel);
        }
    });
    Piece(c, kOptionSettings, [switchRows](Canvas& p) {
        p.Fill(Whole(p), kInset);
        static const char* const kLabels[7] = {"LIGHT MAP", "WAVES", "FOG", "PARTICLES", "BUMP MAP", "MUSIC", "SOUND"};
        static const int kRows[7] = {0, 18, 36, 54, 72, 90, 122};
        switchRows(p, kLabels, kRows, 7);
        // The volume tracks the knobs slide along (knob y 107 and 138, x 0 to 102 + 26).
        for (int y : {109, 140}) {
            p.Fill({0, y, 128, 4}, 0xFF0C1020);
            p.Frame({0, y, 128, 4}, kPanelDark);
        }
    });
    Piece(c, kSwitchLamp, [](Canvas& p) {
        p.Fill(Whole(p), kBorder);
        p.Ellipse(6, 4, 5, 3, 0xFF60F060);
        p.Fill({4, 3, 3, 1}, 0xFFD0FFD0);
    });
    Piece(c, kSliderKnob, [](Canvas& p) {
        p.Panel(Whole(p), kGold, 0xFFF8E0A0, 0xFF806020, kBorder);
        p.Fill({12, 2, 2, 4}, 0xFF806020);
    });
}

// ---- The player's own windows.

void OwnWindowFrames(Canvas& c) {
    Piece(c, R(kAtlasWndItem), [](Canvas& p) {
        WindowFrame(p, "ITEMS", {190, 3, 16, 16});
        // The page tabs at x 5..22: used-up things, equipment, others, summons.
        static const char* const kTabs[4] = {"USE", "EQ", "ETC", "SUM"};
        static const int kTabY[4] = {28, 56, 84, 112};
        for (int t = 0; t < 4; ++t) Button(p, {5, kTabY[t], 18, 16}, kTabs[t]);
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 5; ++col) IconBox(p, 26 + 32 * col, 24 + 28 * r);
        ScrollTrack(p, {188, 22, 12, 113});
        Label(p, 24, 146, "GOLD");
        Button(p, {138, 143, 61, 18}, "SHOP");
    });
    Piece(c, R(kAtlasWndSkill), [](Canvas& p) {
        WindowFrame(p, "SKILLS", {234, 3, 16, 16});
        for (int r = 0; r < 6; ++r) IconBox(p, 22, 26 + 28 * r);
        ScrollTrack(p, {235, 28, 12, 163});
        Label(p, 150, 196, "POINTS");
    });
    Piece(c, R(kAtlasWndState), [](Canvas& p) {
        WindowFrame(p, "STATE", {157, 3, 16, 16});
        static const char* const kLeft[5] = {"ATK", "DEF", "HIT", "EVADE", "CRIT"};
        static const char* const kRight[5] = {"MATK", "MDEF", "BLOCK", "SPEED", "LUCK"};
        for (int i = 0; i < 5; ++i) {
            Label(p, 6, 25 + 14 * i, kLeft[i]);
            Label(p, 90, 25 + 14 * i, kRight[i]);
        }
        p.Fill({4, 98, 168, 1}, kPanelDark);
        // The attribute rows: strength, dexterity, then the fourth attribute above the third, as
        // the window shows them; the value at x 53, the raise button at 90, its cost at 112.
        static const char* const kAttributes[4] = {"STR", "DEX", "CON", "INT"};
        for (int i = 0; i < 4; ++i) Label(p, 6, 109 + 14 * i, kAttributes[i]);
        p.Fill({4, 170, 168, 1}, kPanelDark);
        Label(p, 6, 179, "LV");
        Label(p, 80, 179, "POINTS");
        Label(p, 6, 193, "HP");
        Label(p, 6, 207, "MP");
        Label(p, 6, 221, "TITLE");
    });
    Piece(c, R(kAtlasWndEQ), [](Canvas& p) {
        WindowFrame(p, "EQUIPMENT", {390, 3, 16, 16});
        static const int kIconAt[8][2] = {{4, 23},  {197, 23}, {4, 51},  {197, 51},
                                          {4, 79},  {197, 79}, {4, 107}, {197, 107}};
        static const char* const kSlots[8] = {"BODY", "HEAD", "WEAPON", "SHIELD", "RING", "RING", "FEET", "SUMMON"};
        for (int e = 0; e < 8; ++e) {
            IconBox(p, kIconAt[e][0], kIconAt[e][1]);
            p.Text(kIconAt[e][0] + 40, kIconAt[e][1] + 2, kSlots[e], 0xFF8088A0);
        }
    });
    Piece(c, R(kAtlasWndItemDesc), [](Canvas& p) {
        // The corner box (270..300 x 0..15) closes it; the header picture lies at (12, 7).
        WindowFrame(p, "", {278, 2, 20, 14});
        Inset(p, {8, 27, 266, 78});
        ScrollTrack(p, {277, 24, 15, 109});
    });
    Piece(c, R(kAtlasWndAskDragAmount), [](Canvas& p) {
        p.Panel(Whole(p), kPanelFill, kPanelLight, kPanelDark, kBorder);
        p.Fill({2, 2, p.width() - 4, 26}, kTitleBand);  // behind the question at y 15
        Field(p, {46, 44, 58, 16});                   // the amount, from (48, 46)
        Label(p, 110, 48, "ENTER");
    });
    Piece(c, R(kAtlasWndSummon), [](Canvas& p) {
        WindowFrame(p, "SUMMON", {170, 3, 16, 16});
        Inset(p, {40, 26, 112, 116});  // the portrait, standing at (95, 115)
        Label(p, 6, 151, "NAME");
        Label(p, 6, 166, "LV");
        Button(p, {116, 180, 50, 13}, "ORDER");
        Inset(p, {41, 199, 102, 8});  // the gauge, filled from (42, 200)
        Label(p, 6, 199, "BOND");
        for (int k = 0; k < 3; ++k) IconBox(p, 16, 214 + 28 * k);
    });
    Piece(c, R(kAtlasWndPlayerInfo), [](Canvas& p) {
        WindowFrame(p, "PLAYER", {159, 5, 12, 12});
        Inset(p, {30, 26, 112, 116});  // the portrait, standing at (85, 115)
        Label(p, 6, 152, "NAME");
        Label(p, 6, 171, "CLASS");
        Label(p, 6, 190, "GUILD");
        static const char* const kButtons[2][3] = {{"FRIEND", "PARTY", "GUILD"}, {"DUEL", "TRADE", "WALK"}};
        for (int row = 0; row < 2; ++row)
            for (int b = 0; b < 3; ++b) Button(p, {16 + 48 * b, 221 + 22 * row, 41, 18}, kButtons[row][b]);
    });
}

void OwnWindowParts(Canvas& c) {
    Piece(c, R(kAtlasPageHighlight), [](Canvas& p) { p.Frame(Whole(p), kGold, 2); });
    Piece(c, R(kAtlasScrollThumb), [](Canvas& p) { p.Panel(Whole(p), kButtonFill, kButtonLight, kButtonDark, kBorder); });
    Piece(c, R(kAtlasScrollUp), [](Canvas& p) { ArrowButton(p, true); });
    Piece(c, R(kAtlasScrollDown), [](Canvas& p) { ArrowButton(p, false); });
    // The raise button of the State window is blue, the skill-up button green.
    Piece(c, R(kAtlasRaiseButton), [](Canvas& p) { Button(p, Whole(p), "+"); });
    Piece(c, R(kAtlasSkillUpButton), [](Canvas& p) {
        p.Panel(Whole(p), 0xFF3C8C4A, 0xFF78CC86, 0xFF1C4424, kBorder);
        p.CentredText(Whole(p), "+", kLabel, kShadow);
    });
    Piece(c, R(kAtlasLevelDown), [](Canvas& p) {
        p.Panel(Whole(p), kButtonFill, kButtonLight, kButtonDark, kBorder);
        SideTriangle(p, Whole(p), true, kLabel);
    });
    Piece(c, R(kAtlasLevelUp), [](Canvas& p) {
        p.Panel(Whole(p), kButtonFill, kButtonLight, kButtonDark, kBorder);
        SideTriangle(p, Whole(p), false, kLabel);
    });
    Piece(c, R(kAtlasSkillRow), [](Canvas& p) {
        p.Fill(Whole(p), 0xFF22304C);
        p.Frame(Whole(p), kPanelLight);
    });
    Piece(c, R(kAtlasSummonGauge), [](Canvas& p) { p.VerticalBands(Whole(p), 0xFFA0F070, 0xFF40A020, 3); });
    static const char* const kHeaders[4] = {"USE ITEM", "EQUIPMENT", "ITEM", "SUMMON"};
    static const Argb kHeaderColours[4] = {0xFF3C8C4A, 0xFF3C5A8C, 0xFF6A6A6A, 0xFF8C3C8C};
    for (int k = 0; k < 4; ++k) {
        Piece(c, R(kAtlasDescHeader[k]), [k](Canvas& p) {
            p.Panel(Whole(p), kHeaderColours[k], Mix(kHeaderColours[k], kWhite, 0.4f),
                    Mix(kHeaderColours[k], kShadow, 0.5f), kBorder);
            p.CentredText(Whole(p), kHeaders[k], kLabel, kShadow);
        });
    }
}

// ---- The windows of the players among each other, the merchants and the NPCs.

// A frame whose window draws its title strip over the band's left end: the title stands after it.
void StripFrame(Canvas& p, const std::string& title, const Rect& closeBox) {
    WindowFrame(p, "", closeBox);
    if (!title.empty()) p.ShadowText(42, 7, title, kGold, kShadow);
}

// A list of rows 15 pixels apart from y, with the scroll track at x 170..181 from top to bottom.
void ListArea(Canvas& p, int y, int rows, int trackTop, int trackBottom) {
    Inset(p, {10, y - 2, 158, 15 * rows + 3});
    for (int k = 1; k < rows; ++k) p.Fill({12, y - 2 + 15 * k, 154, 1}, 0xFF1E2A44);
    ScrollTrack(p, {170, trackTop, 12, trackBottom - trackTop + 1});
}

void TogetherWindowFrames(Canvas& c) {
    Piece(c, R(kAtlasWndParty), [](Canvas& p) {
        WindowFrame(p, "PARTY", {171, 3, 18, 16});
        ListArea(p, 34, 10, 28, 190);
        Button(p, {14, 193, 41, 18}, "REMOVE", true);
        Button(p, {62, 193, 41, 18}, "LEAVE");
        // The option buttons, each with the socket its light is drawn into.
        for (int k = 0; k < 2; ++k) {
            const int x = 111 + 35 * k;
            Button(p, {x, 194, 33, 16}, "");
            p.ShadowText(x + 4, 199, k == 0 ? "EXP" : "ITM", kLabel, kShadow);
            p.Fill({x + 21, 197, 9, 9}, kBorder);
        }
    });
    Piece(c, R(kAtlasWndFriend), [](Canvas& p) {
        StripFrame(p, "", {175, 3, 15, 16});
        ListArea(p, 35, 10, 28, 190);
        Button(p, {16, 194, 41, 18}, "ADD");
        Button(p, {112, 194, 41, 18}, "REMOVE", true);
    });
    Piece(c, R(kAtlasWndShop), [](Canvas& p) {
        StripFrame(p, "", {176, 4, 12, 12});
        for (int k = 0; k < 5; ++k) {
            IconBox(p, 8, 25 + 28 * k);
            Inset(p, {40, 24 + 28 * k, 128, 26});
        }
        ScrollTrack(p, {170, 26, 12, 134});
        p.Fill({4, 168, p.width() - 8, 1}, kPanelDark);
    });
    Piece(c, R(kAtlasWndTrade), [](Canvas& p) {
        WindowFrame(p, "", {0, 0, 0, 0});
        Label(p, 8, 7, "YOU");
        Label(p, 230, 7, "PARTNER");
        for (int side = 0; side < 2; ++side) {
            const int x0 = side == 0 ? 12 : 243;
            for (int r = 0; r < 3; ++r)
                for (int col = 0; col < 5; ++col) IconBox(p, x0 + 32 * col, 26 + 28 * r);
            Label(p, x0 + 8, 121, "GOLD");
        }
        Field(p, {65, 117, 89, 15});   // the money box, text from (68, 119)
        Field(p, {304, 117, 89, 15});  // the partner's money
        p.Fill({180, 22, 1, 112}, kPanelDark);
        p.Fill({232, 22, 1, 112}, kPanelDark);
        Button(p, {185, 85, 41, 18}, "CANCEL", true);
    });
    Piece(c, R(kAtlasWndNpcDialog), [](Canvas& p) {
        WindowFrame(p, "", {376, 1, 22, 14});
        Inset(p, {7, 26, 386, 78});  // the text, from (11, 31)
    });
    // The answer window's lower half: drawn 138 below its upper half, five answer rows at
    // window y 168 + 21i, so at 30 + 21i here.
    Piece(c, R(kAtlasWndNpcAnswers), [](Canvas& p) {
        p.Panel(Whole(p), kPanelFill, kPanelLight, kPanelDark, kBorder);
        for (int i = 0; i < 5; ++i) {
            Inset(p, {8, 28 + 21 * i, 338, 17});
            p.ShadowText(350, 33 + 21 * i, std::to_string(i + 1), kGrey, kShadow);
        }
    });
}

void TogetherWindowParts(Canvas& c) {
    const struct {
        AtlasRect rect;
        const char* label;
        bool red;
    } buttons[] = {
        {kAtlasAcceptButton, "ACCEPT", false}, {kAtlasRefuseButton, "REFUSE", true},
        {kAtlasCloseButton, "CLOSE", true},    {kAtlasBuyButton, "BUY", false},
        {kAtlasSellButton, "SELL", false},     {kAtlasOpenButton, "OPEN", false},
        {kAtlasOfferButton, "OFFER", false},   {kAtlasConfirmButton, "CONFIRM", false},
        {kAtlasPrevPageButton, "PREV", false}, {kAtlasNextPageButton, "NEXT", false},
    };
    for (const auto& b : buttons) {
        Piece(c, R(b.rect), [&b](Canvas& p) { Button(p, Whole(p), b.label, b.red); });
    }
    Piece(c, R(kAtlasTradeSign), [](Canvas& p) {
        p.Panel(Whole(p), kGold, 0xFFF8E0A0, 0xFF806020, kBorder);
        p.CentredText(Whole(p), "READY", kShadow, kGold);
    });
    Piece(c, R(kAtlasTitleStrip), [](Canvas& p) {
        p.Panel(Whole(p), kGold, 0xFFF8E0A0, 0xFF806020, kBorder);
        for (int k = 0; k < 3; ++k) p.Fill({7 + 8 * k, 4, 3, 2}, 0xFF806020);
    });
    // The labels leave the place of the amount (36 pixels on) free.
    Piece(c, R(kAtlasMoneyLabel), [](Canvas& p) {
        Field(p, Whole(p));
        p.ShadowText(3, 4, "GOLD", kGold, kShadow);
    });
    Piece(c, R(kAtlasTotalLabel), [](Canvas& p) {
        Field(p, Whole(p));
        p.ShadowText(3, 5, "TOTAL", kGold, kShadow);
    });
    Piece(c, R(kAtlasSelectionBar), [](Canvas& p) { p.Panel(Whole(p), 0xFF8C6A28, 0xFFC8A050, 0xFF4C3814, kBorder); });
    // Bright, so that the dark name over it reads.
    Piece(c, R(kAtlasOnlineBar), [](Canvas& p) { p.VerticalBands(Whole(p), 0xFFB8F0A0, 0xFF78C060, 3); });
    static const Argb kLights[2] = {0xFF60F060, 0xFF60C0F0};
    for (int k = 0; k < 2; ++k) {
        Piece(c, R(kAtlasPartyLight[k]), [k](Canvas& p) {
            p.Disc(4, 4, 4, kBorder);
            p.Disc(4, 4, 3, kLights[k]);
            p.Set(3, 3, kWhite);
        });
    }
    Piece(c, R(kAtlasGuildGauge), [](Canvas& p) { p.VerticalBands(Whole(p), 0xFFF0D070, 0xFFA07020, 3); });
    Piece(c, R(kAtlasListStrip), [](Canvas& p) {
        p.Fill(Whole(p), kTitleBand);
        p.Fill({0, p.height() - 1, p.width(), 1}, kPanelDark);
        p.ShadowText(28, 4, "NAME", kGrey, kShadow);
    });
    Piece(c, R(kAtlasBottomStrip), [](Canvas& p) {
        p.Panel(Whole(p), kPanelFill, kPanelLight, kPanelDark, kBorder);
        p.Fill({6, 12, p.width() - 12, 1}, kPanelDark);
    });
    Piece(c, R(kAtlasAnswerHighlight), [](Canvas& p) {
        p.Fill(Whole(p), 0xFF34507C);
        p.Frame(Whole(p), kGold);
    });
    // The bank's corner: its close box at 5..16 x 5..16, where the window takes the click.
    Piece(c, R(kAtlasCornerClose), [](Canvas& p) {
        p.Fill(Whole(p), kTitleBand);
        p.Frame(Whole(p), kBorder);
        Button(p, {5, 5, 12, 12}, "X", true);
    });
}

// ---- Help pages.

struct HelpText {
    const char* title;
    const char* lines[9];
};

const HelpText kHelpTexts[kHelpPages] = {
    {"HELP", {"CLICK A TAB ABOVE TO READ", "ABOUT ONE THING, OR CLICK", "THE PAGE TO TURN IT.", "",
              "1 MOVING  2 CHAT  3 STATE", "4 EQUIPMENT  5 ITEMS", "6 SKILLS  7 SUMMONS", "8 SHORTCUTS  9 KEYS",
              "10 OPTIONS"}},
    {"HELP 1", {"MOVING", "", "CLICK THE GROUND TO WALK.", "CLICK A MONSTER TO ATTACK.", "CLICK AN NPC TO TALK.",
                "HOLD THE RIGHT BUTTON AND", "MOVE TO TURN THE CAMERA.", "THE WHEEL ZOOMS IN AND OUT.", ""}},
    {"HELP 2", {"CHAT", "", "TYPE AND PRESS RETURN.", "/NAME TEXT WHISPERS.", "# BEFORE A LINE: PARTY.",
                "$ BEFORE A LINE: GUILD.", "F12 CHANGES THE MODE.", "CTRL+UP RECALLS A LINE.", ""}},
    {"HELP 3", {"STATE WINDOW (CTRL+S)", "", "SHOWS YOUR VALUES.", "SPEND POINTS WITH THE +", "BUTTON OF A ROW.", "",
                "", "", ""}},
    {"HELP 4", {"EQUIPMENT (CTRL+E)", "", "DRAG AN ITEM ONTO ITS", "SLOT TO WEAR IT.", "DOUBLE CLICK TO TAKE",
                "IT OFF AGAIN.", "", "", ""}},
    {"HELP 5", {"ITEMS (CTRL+I)", "", "FOUR PAGES: USED UP,", "EQUIPMENT, OTHERS AND", "SUMMONS.",
                "DOUBLE CLICK TO USE.", "DRAG TO MOVE OR DROP.", "", ""}},
    {"HELP 6", {"SKILLS (CTRL+K)", "", "DOUBLE CLICK A SKILL TO", "USE IT; SOME ASK FOR A", "TARGET FIRST.",
                "< AND > CHOOSE THE LEVEL.", "+ LEARNS A LEVEL MORE.", "", ""}},
    {"HELP 7", {"SUMMONS", "", "EQUIP A SUMMON FROM THE", "SUMMON PAGE OF ITEMS.", "ORDER GIVES IT A COMMAND.",
                "", "", "", ""}},
    {"HELP 8", {"SHORTCUTS", "", "DRAG ITEMS AND SKILLS", "ONTO THE BAR.", "F1 TO F8 USE THEM.",
                "F9 OR PAGE UP AND DOWN", "SWITCH THE PAGE.", "", ""}},
    {"HELP 9", {"KEYS", "", "CTRL+P PARTY  CTRL+F FRIENDS", "CTRL+G GUILD  CTRL+L QUESTS", "CTRL+M MINIMAP",
                "CTRL+R WINDOW PLACES", "TAB NAMES  F11 PICTURE", "ESC CLOSES THE WINDOWS", ""}},
    {"HELP 10", {"OPTIONS (ESC)", "", "GAME: REVIVE AND QUIT.", "PLAY: OPTIONS AND CAMERA.", "SETUP: PICTURE AND",
                 "SOUND, MUSIC AND VOLUME.", "", "", ""}},
};

}  // namespace

void PaintPlayPieces(Canvas& atlas) {
    HeadUpPieces(atlas);
    SystemWindowPieces(atlas);
    OwnWindowFrames(atlas);
    OwnWindowParts(atlas);
    TogetherWindowFrames(atlas);
    TogetherWindowParts(atlas);
}

Canvas HelpPage(int page) {
    Canvas c(kHelpPageSize, kHelpPageSize);
    c.Panel(Whole(c), kPanelFill, kPanelLight, kPanelDark, kBorder);
    c.Fill({1, 1, kHelpPageSize - 2, 29}, kTitleBand);
    for (int k = 0; k < kHelpTabs; ++k) {
        const Rect tab = HelpTab(k);
        const bool shown = page == k + 1;
        c.Panel(tab, shown ? kGold : kButtonFill, shown ? 0xFFF8E0A0 : kButtonLight, shown ? 0xFF806020 : kButtonDark,
                kBorder);
        c.CentredText(tab, std::to_string(k + 1), shown ? kShadow : kLabel, shown ? kGold : kShadow);
    }
    if (page < 0 || page >= kHelpPages) return c;
    const HelpText& text = kHelpTexts[page];
    c.CentredText({0, 44, kHelpPageSize, 21}, text.title, kGold, kShadow, 3);
    c.Fill({24, 76, kHelpPageSize - 48, 1}, kPanelLight);
    for (int i = 0; i < 9; ++i) {
        c.ShadowText(24, 96 + 30 * i, text.lines[i], i == 0 && page > 0 ? kGold : kLabel, kShadow, 2);
    }
    c.CentredText({0, 470, kHelpPageSize, 14}, "CLICK THE PAGE FOR THE NEXT ONE", kGrey, kShadow, 1);
    return c;
}

}  // namespace sampledata
