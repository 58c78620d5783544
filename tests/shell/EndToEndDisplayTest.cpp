// The pre-game road end to end: the real client on an X display, driven by pointer clicks and typed
// keys, against the loopback test server; checked from the server's record and the F11 captures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/EndToEnd.h"
#include "tests/support/TestEnv.h"
#include "tools/sampledata/Catalogue.h"

namespace {

using namespace endtoend;
using testenv::SanitizerFindings;

constexpr long kCaptureBytes = 54L + 3L * kScreenWidth * kScreenHeight;

// The dialog anchor and the character panel anchor of the 1024 x 768 layout.
constexpr int kDialogX = 390;
constexpr int kDialogY = 485;
constexpr int kPanelX = 362;
constexpr int kPanelY = 120;
// Where the pointer rests between clicks: on no control of any page, and the same spot in
// every capture, so that the drawn cursor never makes two captures differ.
constexpr int kParkX = 1000;
constexpr int kParkY = 700;
// The text cells of the pre-game font, and where the login fields draw their text.
constexpr int kCell = 6;
constexpr int kFieldTextX = kDialogX + 78;
constexpr int kIdTextY = kDialogY + 51;
constexpr int kPasswordTextY = kDialogY + 86;

constexpr Region kDialogRegion = {kDialogX, kDialogY, kDialogX + 300, kDialogY + 130};
// The first two rows of the world-group and game-server lists.
constexpr Region kListRows = {kDialogX + 15, kDialogY + 27, kDialogX + 196, kDialogY + 62};
constexpr Region kIdField = {kDialogX + 71, kDialogY + 50, kDialogX + 198, kDialogY + 65};
constexpr Region kPasswordField = {kDialogX + 71, kDialogY + 85, kDialogX + 198, kDialogY + 100};
// The character panel, and its part that describes the chosen slot (class and name lines).
constexpr Region kCharPanel = {kPanelX, kPanelY, kPanelX + 330, kPanelY + 420};
// The panel above the dialog's place: the waits and message boxes draw nothing there.
constexpr Region kCharPanelTop = {kPanelX, kPanelY, kPanelX + 330, kDialogY - 5};
constexpr Region kFirstSlot = {kPanelX + 5, kPanelY + 15, kPanelX + 145, kPanelY + 155};
constexpr Region kSlotInfo = {kPanelX + 195, kPanelY + 50, kPanelX + 330, kPanelY + 140};
// The creation screen's attribute values and points left, and its name field.
constexpr Region kAttributes = {660, 130, 730, 312};
constexpr Region kNameField = {605, 370, 700, 392};

uint32_t Le32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

// Reads a capture as the client writes it: a 24-bit BMP of the whole screen, bottom row first.
bool ReadCapture(const std::string& path, Picture& out) {
    std::string bytes = testenv::ReadFile(path);
    if (static_cast<long>(bytes.size()) != kCaptureBytes || bytes[0] != 'B' || bytes[1] != 'M') return false;
    if (Le32(bytes, 18) != static_cast<uint32_t>(kScreenWidth) || Le32(bytes, 22) != static_cast<uint32_t>(kScreenHeight)) {
        return false;
    }
    const size_t offset = Le32(bytes, 10);
    const size_t row = static_cast<size_t>(kScreenWidth) * 3;
    if (offset + row * kScreenHeight > bytes.size()) return false;
    out.width = kScreenWidth;
    out.height = kScreenHeight;
    out.pixels.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
    for (int y = 0; y < kScreenHeight; ++y) {
        const uint8_t* src =
            reinterpret_cast<const uint8_t*>(bytes.data()) + offset + row * static_cast<size_t>(kScreenHeight - 1 - y);
        uint32_t* dst = &out.pixels[static_cast<size_t>(kScreenWidth) * y];
        for (int x = 0; x < kScreenWidth; ++x, src += 3) {
            dst[x] = static_cast<uint32_t>(src[2]) << 16 | static_cast<uint32_t>(src[1]) << 8 | src[0];
        }
    }
    return true;
}

// A screen standing still: the frames go on, so a blinking caret may differ between two
// captures, by no more than its own picture.
const int kCaretPixels = 64;
bool Still(const Picture& a, const Picture& b) { return CountDifferent(a, b, kWholeScreen) <= kCaretPixels; }

// Pixels that are not (nearly) black: the share of the screen something is drawn on.
bool IsLit(uint32_t c) { return Red(c) > 16 || Green(c) > 16 || Blue(c) > 16; }
int CountLit(const Picture& p, const Region& r) { return Count(p, r, IsLit); }

// The logos are dark pictures with a little bright text; the world-group list stands on a
// bright sky and meadow.
bool IsBright(uint32_t c) { return Red(c) >= 100 || Green(c) >= 100 || Blue(c) >= 100; }
bool ShowsTheMeadow(const Picture& p) { return Count(p, kWholeScreen, IsBright) > kScreenWidth * kScreenHeight / 2; }
// The highlighted row of the pre-game lists.
bool IsRowHighlight(uint32_t c) {
    return Red(c) >= 110 && Red(c) <= 170 && Green(c) >= 80 && Green(c) <= 130 && Blue(c) <= 70;
}

// Light grey text pixels (the pre-game texts are light grey with a dark shadow).
bool IsTextPixel(uint32_t c) { return Red(c) >= 200 && Green(c) >= 200 && Blue(c) >= 200; }

// One character of a field's text with its shadow: the glyphs stand two pixels right of their
// cell, and each with its shadow takes six pixels, so neighbours never meet in it.
Region CellInside(int textX, int textY, int cell) {
    const int left = textX + kCell * cell + 2;
    return {left, textY - 1, left + kCell, textY + 13};
}

bool SameCell(const Picture& a, const Region& ra, const Picture& b, const Region& rb) {
    for (int y = 0; y < ra.bottom - ra.top; ++y) {
        for (int x = 0; x < ra.right - ra.left; ++x) {
            if (a.At(ra.left + x, ra.top + y) != b.At(rb.left + x, rb.top + y)) return false;
        }
    }
    return true;
}

long FileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

class EndToEndDisplayTest : public endtoend::ClientServerTest {
protected:
    EndToEndDisplayTest() : ClientServerTest(kParkX, kParkY) {}
    explicit EndToEndDisplayTest(std::string script) : ClientServerTest(kParkX, kParkY), m_script(std::move(script)) {}

    struct Shot {
        Picture picture;
        std::string path;
        std::string what;
    };

    void SetUp() override {
        ClientServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Without a script the server answers as it does by itself. It stays up as long as the
        // other end-to-end tests' servers do: a sanitized client on a busy machine takes minutes
        // to walk the whole pre-game road, and a server gone by its own clock halfway shows up
        // as a lost link in the middle of it.
        StartServer(m_script);
    }

    std::string CaptureDir() const { return m_data / "Cap"; }

    // The client with a normal start.
    void StartClient() { ClientServerTest::StartClient({"/patchover"}); }

    // A click at a point of the client area; the pointer goes back to its resting place after.
    void ClickAt(int x, int y) {
        Xdo({"mousemove", "--window", WindowId(), std::to_string(x), std::to_string(y), "click", "1", "mousemove",
             "--window", WindowId(), ParkX(), ParkY()});
    }

    // F11 and the capture file it writes: the client takes the first free number, and the
    // file is read once it has its whole length. One press is one capture.
    bool Capture(Shot& shot) {
        int n = 1;
        while (testenv::FileExists(CaptureDir() + "/Cap" + std::to_string(n) + ".bmp")) ++n;
        const std::string path = CaptureDir() + "/Cap" + std::to_string(n) + ".bmp";
        Xdo({"key", "--window", WindowId(), "F11"});
        if (!WaitUntil(30000, [&] { return FileSize(path) == kCaptureBytes; })) return false;
        // The length is right once the last row is out; reading also needs it closed.
        for (int tries = 0; tries < 20; ++tries) {
            if (ReadCapture(path, shot.picture)) {
                shot.path = path;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Captures until the screen satisfies a condition on the last two captures, waiting a few
    // frames between them; the captures that did not are removed, the one that did is kept.
    bool WaitForScreen(const std::string& what, const std::function<bool(const Shot* previous, const Shot& current)>& ready,
                       Shot& out, int timeoutMs = 60000) {
        const Deadline deadline = GiveUpAfter(timeoutMs);
        std::unique_ptr<Shot> previous;
        while (!deadline.Passed()) {
            auto current = std::make_unique<Shot>();
            if (!Capture(*current)) break;
            if (ready(previous.get(), *current)) {
                if (previous) std::remove(previous->path.c_str());
                out = *current;
                out.what = what;
                m_kept.push_back(out);
                return true;
            }
            if (previous) std::remove(previous->path.c_str());
            previous = std::move(current);
            std::this_thread::sleep_for(std::chrono::milliseconds(120));
        }
        if (previous) std::remove(previous->path.c_str());
        ADD_FAILURE() << "the screen never became: " << what;
        return false;
    }

    // The region has settled (two captures alike) and is no longer what it was.
    bool Settled(const std::string& what, const Shot& before, const Region& region, Shot& out, int timeoutMs = 60000) {
        return WaitForScreen(
            what,
            [&](const Shot* previous, const Shot& current) {
                return previous != nullptr && Same(previous->picture, current.picture, region) &&
                       !Same(before.picture, current.picture, region) && CountLit(current.picture, region) > 0;
            },
            out, timeoutMs);
    }

    // The whole screen has settled, is lit and differs from another in a region.
    bool ScreenSettled(const std::string& what, const Shot& before, const Region& changed, Shot& out, int timeoutMs = 60000) {
        return WaitForScreen(
            what,
            [&](const Shot* previous, const Shot& current) {
                return previous != nullptr && Still(previous->picture, current.picture) &&
                       !Same(before.picture, current.picture, changed) &&
                       CountLit(current.picture, kWholeScreen) > kScreenWidth * kScreenHeight / 10;
            },
            out, timeoutMs);
    }

    // From the start to the login dialog with its fields empty: the world-group list reached
    // (whatever a capture finds before it, a logo, is clicked away), the second world group
    // chosen and confirmed. A logo also ends by itself after its frames, and how many of them a
    // capture takes depends on how busy the machine is, so the test never counts on catching
    // either logo: the list is known by its own picture, its first row highlighted.
    bool ReachLoginDialog(Shot& dialog) {
        StartClient();
        if (HasFatalFailure()) return false;
        Shot groups, picked;
        if (!WaitForScreen("the world-group list", [&](const Shot* previous, const Shot& current) {
                if (previous != nullptr && Still(previous->picture, current.picture) &&
                    Count(current.picture, kListRows, IsRowHighlight) > 1000) {
                    return true;
                }
                // The resting place is on no control of any page: a click there ends a logo
                // and does nothing on the list.
                ClickAt(kParkX, kParkY);
                return false;
            }, groups, 120000)) {
            return false;
        }
        EXPECT_TRUE(ShowsTheMeadow(groups.picture)) << "the world-group list is not on the meadow";
        // The first group is chosen at the start; choosing the second moves the highlight.
        ClickAt(kDialogX + 100, kDialogY + 27 + 19 + 7);
        if (!Settled("the second world group chosen", groups, kListRows, picked)) return false;
        ClickAt(kDialogX + 250, kDialogY + 44);
        // The dialog fades in; once it and the title stand still the fields take text.
        return ScreenSettled("the login dialog", picked, kDialogRegion, dialog);
    }

    // The id and the password typed into their fields, the id field first.
    bool TypeLogin(const Shot& dialog, const std::string& id, const std::string& password, Shot& typed) {
        Shot withId;
        ClickAt(kDialogX + 130, kDialogY + 57);
        Type(id);
        if (!Settled("the id typed", dialog, kIdField, withId)) return false;
        ClickAt(kDialogX + 130, kDialogY + 92);
        Type(password);
        return Settled("the password typed", withId, kPasswordField, typed);
    }

    void CheckCapturesDistinct() {
        for (size_t i = 0; i < m_kept.size(); ++i) {
            EXPECT_EQ(FileSize(m_kept[i].path), kCaptureBytes) << m_kept[i].what;
            for (size_t j = i + 1; j < m_kept.size(); ++j) {
                EXPECT_FALSE(Same(m_kept[i].picture, m_kept[j].picture, kWholeScreen))
                    << m_kept[i].what << " and " << m_kept[j].what << " look the same";
            }
        }
    }

    // The client leaves by its exit button on the login dialog, by itself and cleanly.
    void ExitFromLoginDialog() {
        ClickAt(kDialogX + 253, kDialogY + 74);
        testenv::ProcessResult r = m_client->Wait(20000);
        EXPECT_FALSE(r.timedOut) << "the client did not end after its exit button";
        EXPECT_EQ(SanitizerFindings(r.errors), "") << r.errors;
    }

    // The login message box shows the catalogue line centred on its message line, where the
    // screen before it had no text.
    void ExpectMessageLine(const Shot& before, const Shot& message, int catalogueLine) {
        std::string line;
        for (const auto& [number, text] : sampledata::SampleCatalogueLines()) {
            if (number == catalogueLine) line = text;
        }
        ASSERT_FALSE(line.empty());
        ASSERT_LT(line.size(), 30u);
        const int left = kDialogX + 107 - static_cast<int>(line.size() / 2) * kCell;
        const int right = left + static_cast<int>(line.size()) * kCell;
        // The message area left of the buttons (the login dialog's exit button lies on this line).
        const Region row = {kDialogX + 5, kDialogY + 69 - 2, kDialogX + 205, kDialogY + 69 + 14};
        int first = -1, last = -1, textBefore = 0;
        for (int y = row.top; y < row.bottom; ++y) {
            for (int x = row.left; x < row.right; ++x) {
                if (IsTextPixel(before.picture.At(x, y))) ++textBefore;
                if (!IsTextPixel(message.picture.At(x, y))) continue;
                if (first < 0 || x < first) first = x;
                if (x > last) last = x;
            }
        }
        EXPECT_EQ(textBefore, 0) << "the dialog already had text on the message line";
        EXPECT_GE(first, left);
        EXPECT_LT(first, left + kCell);
        EXPECT_GT(last, right - kCell);
        EXPECT_LE(last, right);
        EXPECT_GT(CountDifferent(before.picture, message.picture, row), 50);
    }

    std::string m_script;
    std::vector<Shot> m_kept;
};

// The login server's list says 21 game servers and carries two.
class ShortServerListEndToEndDisplayTest : public EndToEndDisplayTest {
protected:
    ShortServerListEndToEndDisplayTest() : EndToEndDisplayTest("servers=21;server-rows=2") {}
};

TEST_F(EndToEndDisplayTest, LogsInWithTheTypedIdListsServersAndCharactersAndCreatesACharacter) {
    Shot dialog, typed, servers, serverPicked, chars, slotPicked, creation, classChosen, attrs, named, created,
        dialogAgain;
    ASSERT_TRUE(ReachLoginDialog(dialog));
    ASSERT_TRUE(TypeLogin(dialog, "tester", "secret", typed));

    // The id is shown as typed: the two t and the two e of "tester" are alike, t and e are not.
    const Picture& p = typed.picture;
    EXPECT_TRUE(SameCell(p, CellInside(kFieldTextX, kIdTextY, 0), p, CellInside(kFieldTextX, kIdTextY, 3)));
    EXPECT_TRUE(SameCell(p, CellInside(kFieldTextX, kIdTextY, 1), p, CellInside(kFieldTextX, kIdTextY, 4)));
    EXPECT_FALSE(SameCell(p, CellInside(kFieldTextX, kIdTextY, 0), p, CellInside(kFieldTextX, kIdTextY, 1)));
    // The password shows one mask character per byte (the caret stands in the last cell), not
    // its text: its first cell is not the "s" the id field draws.
    for (int cell = 1; cell < 5; ++cell) {
        EXPECT_TRUE(SameCell(p, CellInside(kFieldTextX, kPasswordTextY, 0), p, CellInside(kFieldTextX, kPasswordTextY, cell)))
            << "password cell " << cell;
    }
    EXPECT_FALSE(SameCell(p, CellInside(kFieldTextX, kPasswordTextY, 0), dialog.picture,
                          CellInside(kFieldTextX, kPasswordTextY, 0)))
        << "nothing drawn in the password field";
    EXPECT_FALSE(SameCell(p, CellInside(kFieldTextX, kPasswordTextY, 0), p, CellInside(kFieldTextX, kIdTextY, 2)));
    // Text pixels stand in six cells of the password field and no further.
    int rightmost = -1;
    for (int y = kPasswordTextY - 1; y < kPasswordTextY + 13; ++y) {
        for (int x = kFieldTextX; x < kFieldTextX + 20 * kCell; ++x) {
            if (IsTextPixel(p.At(x, y)) && x > rightmost) rightmost = x;
        }
    }
    EXPECT_GE(rightmost, kFieldTextX + 5 * kCell);
    EXPECT_LT(rightmost, kFieldTextX + 6 * kCell + 2);

    // Login: both the login link and, after the server is chosen, the game link log in with the
    // typed id; the server list and the character list are sent.
    ClickAt(kDialogX + 253, kDialogY + 40);
    ASSERT_TRUE(WaitForRecord("login login tester ok"));
    EXPECT_TRUE(WaitForRecord("login sent server-list 2"));
    ASSERT_TRUE(ScreenSettled("the server list", typed, kDialogRegion, servers));
    ClickAt(kDialogX + 100, kDialogY + 27 + 19 + 7);
    ASSERT_TRUE(Settled("the second server chosen", servers, kListRows, serverPicked));
    ClickAt(kDialogX + 250, kDialogY + 44);
    ASSERT_TRUE(WaitForRecord("game login tester ok"));
    EXPECT_TRUE(WaitForRecord("game sent accepted"));
    EXPECT_TRUE(WaitForRecord("game character-list-request"));
    EXPECT_TRUE(WaitForRecord("game sent character-list Ashwood - -"));
    ASSERT_TRUE(ScreenSettled("character select", serverPicked, kCharPanelTop, chars));

    // The second slot is empty: choosing it moves the slot frame, and start opens the creation.
    ClickAt(kPanelX + 77, kPanelY + 158 + 60);
    ASSERT_TRUE(Settled("the empty slot chosen", chars, kCharPanel, slotPicked));
    // Only a slot that holds a character describes it.
    EXPECT_FALSE(Same(chars.picture, slotPicked.picture, kSlotInfo));
    ClickAt(kPanelX + 182, kPanelY + 361);
    ASSERT_TRUE(ScreenSettled("the creation screen", slotPicked, kWholeScreen, creation));

    // The third class button; then strength down by two and the next attribute up by two, so
    // that no points are left; then the name.
    ClickAt(397, 254);
    ASSERT_TRUE(WaitForScreen("a class chosen", [&](const Shot*, const Shot& current) {
        return !Same(creation.picture, current.picture, kWholeScreen);
    }, classChosen));
    Shot step = classChosen;
    const int attributeClicks[4][2] = {{716, 151}, {716, 151}, {716, 175}, {716, 175}};
    for (int i = 0; i < 4; ++i) {
        ClickAt(attributeClicks[i][0], attributeClicks[i][1]);
        Shot next;
        ASSERT_TRUE(Settled("attribute step " + std::to_string(i + 1), step, kAttributes, next));
        if (i < 3) {
            std::remove(next.path.c_str());
            m_kept.pop_back();
        }
        step = next;
    }
    attrs = step;
    Type("Fernleaf");
    ASSERT_TRUE(Settled("the name typed", attrs, kNameField, named));

    ClickAt(630, 464);
    // slot name class, the attributes at offsets 56 to 59, head face body colour.
    ASSERT_TRUE(WaitForRecord("game create 1 Fernleaf 3 3 7 5 5 10 0 4 3"));
    EXPECT_TRUE(WaitForRecord("game sent create-result 0"));
    EXPECT_TRUE(WaitForRecord("game character-list-request", 2));
    EXPECT_TRUE(WaitForRecord("game sent character-list Ashwood Fernleaf -"));
    // Character select again, the chosen slot now holding the new character: its class and
    // name lines are drawn.
    ASSERT_TRUE(WaitForScreen("character select with the new character", [&](const Shot* previous, const Shot& current) {
        return previous != nullptr && Still(previous->picture, current.picture) &&
               !Same(named.picture, current.picture, kCharPanelTop) &&
               Same(slotPicked.picture, current.picture, kFirstSlot) &&
               !Same(slotPicked.picture, current.picture, kSlotInfo);
    }, created));

    // Back to the login dialog, then leave.
    ClickAt(kPanelX + 269, kPanelY + 361);
    EXPECT_TRUE(WaitForRecord("game close peer"));
    ASSERT_TRUE(ScreenSettled("the login dialog again", created, kWholeScreen, dialogAgain));
    ExitFromLoginDialog();

    EXPECT_FALSE(RecordHas("login login tester refused"));
    CheckCapturesDistinct();
}

TEST_F(EndToEndDisplayTest, AWrongPasswordShowsTheRefusalInTheMessageBox) {
    Shot dialog, typed, refusal, dialogAgain;
    ASSERT_TRUE(ReachLoginDialog(dialog));
    ASSERT_TRUE(TypeLogin(dialog, "tester", "wrong1", typed));
    ClickAt(kDialogX + 253, kDialogY + 40);
    ASSERT_TRUE(WaitForRecord("login login tester refused"));
    EXPECT_FALSE(RecordHas("login login tester ok"));
    ASSERT_TRUE(ScreenSettled("the refusal", typed, kDialogRegion, refusal));

    // The refusal's catalogue line, shorter than one message line, stands centred on it.
    ExpectMessageLine(typed, refusal, 67);

    // OK brings the dialog back with the id kept and the refused password gone.
    ClickAt(kDialogX + 253, kDialogY + 50);
    ASSERT_TRUE(ScreenSettled("the login dialog after the refusal", refusal, kDialogRegion, dialogAgain));
    EXPECT_TRUE(Same(typed.picture, dialogAgain.picture, kIdField));
    EXPECT_TRUE(Same(dialog.picture, dialogAgain.picture,
                     {kFieldTextX + 1, kPasswordTextY - 1, kFieldTextX + 20 * kCell, kPasswordTextY + 13}));
    ExitFromLoginDialog();
    CheckCapturesDistinct();
}

// A list shorter than the rows it must carry (its count, at most 20) is cut: the client takes
// nothing of it and waits on, until its time-out says that the server did not answer.
TEST_F(ShortServerListEndToEndDisplayTest, AListShorterThanItsCountIsNotTakenAndTheWaitRunsOut) {
    Shot dialog, typed, runOut, dialogAgain;
    ASSERT_TRUE(ReachLoginDialog(dialog));
    ASSERT_TRUE(TypeLogin(dialog, "tester", "secret", typed));
    ClickAt(kDialogX + 253, kDialogY + 40);
    ASSERT_TRUE(WaitForRecord("login sent server-list 21 rows 2"));
    // The list is not taken and the link stays up: the wait goes on until it runs out, and only
    // then does the client close the link and say the server did not answer.
    ASSERT_TRUE(WaitForRecord("login close peer", 1, 180000));
    EXPECT_FALSE(RecordHas("game connect"));
    ASSERT_TRUE(ScreenSettled("the wait run out", typed, kDialogRegion, runOut));
    ExpectMessageLine(typed, runOut, 77);
    // No server list was opened: OK goes back to the login dialog as it was typed, the
    // password kept (only a refused password is cleared).
    ClickAt(kDialogX + 253, kDialogY + 50);
    ASSERT_TRUE(ScreenSettled("the login dialog after the wait", runOut, kDialogRegion, dialogAgain));
    EXPECT_TRUE(Still(typed.picture, dialogAgain.picture));
    ExitFromLoginDialog();
}

}  // namespace
