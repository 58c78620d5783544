// What a new player sees before play: the real client on the sample data, page by page at both
// screen widths, read from the X server's pixels. At the middle of every place a page clicks
// there must stand a drawn control (a button with its label, a field, a list row, a slot box),
// not the background; the login fields have their labels; and the 1024 background shows no
// hole of the cleared screen.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/EndToEnd.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace endtoend;

// How a place is drawn when it is right.
enum class Look {
    Button,  // a raised button with its label
    Field,   // a dark text field
    Row,     // a list row with its name, on the list's ground or under the highlight bar
    Slot,    // a character slot box with its label
};

// The colours the sample draws its controls with (0x00RRGGBB).
const uint32_t kButtonFills[] = {0x3C5A8C, 0x8C3434};  // plain and red buttons
const uint32_t kFieldFills[] = {0x0C1020};
const uint32_t kRowFills[] = {0x182034, 0x8C6A28};  // the list's ground, the highlight bar
const uint32_t kSlotFills[] = {0x182034};
const uint32_t kLabelShadow = 0x101010;

bool Near(uint32_t a, uint32_t b) {
    return std::abs(Red(a) - Red(b)) <= 14 && std::abs(Green(a) - Green(b)) <= 14 && std::abs(Blue(a) - Blue(b)) <= 14;
}

// Label pixels: the light texts of buttons, rows and labels (yellow for the chosen row).
bool IsLabelPixel(uint32_t c) { return Red(c) >= 170 && Green(c) >= 170 && (Blue(c) >= 170 || Blue(c) <= 40); }
bool IsNearBlack(uint32_t c) { return Red(c) < 24 && Green(c) < 24 && Blue(c) < 24; }

// One place a page clicks, in screen pixels, both edges included.
struct Place {
    std::string name;
    float left, top, right, bottom;
    Look look;
};

// The screen layout at one width: the 1024 x 768 layout scaled, as the client scales its anchors.
struct Layout {
    int width, height;
    float dialogX, dialogY;
    int panelX, panelY;

    explicit Layout(int w) : width(w), height(w * 3 / 4) {
        const float scaleX = static_cast<float>(w / 1024.0);
        const float scaleY = static_cast<float>(height / 768.0);
        dialogX = 390.0f * scaleX;
        dialogY = 485.0f * scaleY;
        panelX = static_cast<int>(362.0f * scaleX);
        panelY = static_cast<int>(120.0f * scaleY);
    }
    int Xi() const { return static_cast<int>(dialogX); }
    int Yi() const { return static_cast<int>(dialogY); }

    // Places relative to the float dialog anchor, the truncated one and the panel anchor.
    Place OnDialog(const std::string& n, float l, float t, float r, float b, Look k) const {
        return {n, dialogX + l, dialogY + t, dialogX + r, dialogY + b, k};
    }
    Place OnDialogi(const std::string& n, int l, int t, int r, int b, Look k) const {
        return {n, static_cast<float>(Xi() + l), static_cast<float>(Yi() + t), static_cast<float>(Xi() + r),
                static_cast<float>(Yi() + b), k};
    }
    Place OnPanel(const std::string& n, int l, int t, int r, int b, Look k) const {
        return {n, static_cast<float>(panelX + l), static_cast<float>(panelY + t), static_cast<float>(panelX + r),
                static_cast<float>(panelY + b), k};
    }

    // The pages, by the places they click.
    std::vector<Place> List(int rows) const {
        std::vector<Place> p = {OnDialog("OK", 216, 25.36f, 284, 63.36f, Look::Button),
                                OnDialog("exit or back", 217, 77.36f, 285, 115.36f, Look::Button)};
        for (int r = 0; r < rows; ++r) {
            p.push_back(OnDialog("row " + std::to_string(r), 15, 27.0f + 19 * r, 195, 42.0f + 19 * r, Look::Row));
        }
        return p;
    }
    std::vector<Place> Login() const {
        return {OnDialogi("login", 230, 29, 277, 50, Look::Button), OnDialogi("exit", 230, 64, 277, 85, Look::Button),
                OnDialogi("web", 230, 101, 277, 122, Look::Button),
                OnDialogi("account field", 71, 50, 197, 64, Look::Field),
                OnDialogi("password field", 71, 85, 197, 99, Look::Field)};
    }
    std::vector<Place> MessageBox() const { return {OnDialogi("OK", 215, 30, 291, 70, Look::Button)}; }
    std::vector<Place> Wait() const { return {OnDialog("cancel", 217, 77.36f, 285, 115.36f, Look::Button)}; }
    std::vector<Place> Select(bool withDelete) const {
        std::vector<Place> p = {OnPanel("slot 1", 17, 29, 137, 150, Look::Slot),
                                OnPanel("slot 2", 17, 158, 137, 279, Look::Slot),
                                OnPanel("slot 3", 17, 287, 137, 408, Look::Slot),
                                OnPanel("start", 150, 345, 215, 377, Look::Button),
                                OnPanel("back", 237, 345, 301, 377, Look::Button)};
        if (withDelete) p.push_back(OnPanel("delete", 198, 389, 253, 414, Look::Button));
        return p;
    }
    std::vector<Place> DeleteQuestion() const {
        return {OnDialog("yes", 216, 25.36f, 284, 63.36f, Look::Button),
                OnDialog("no", 217, 77.36f, 285, 115.36f, Look::Button)};
    }
    // The creation screen clicks fixed pixels of the 1024 x 768 layout at every width.
    static std::vector<Place> Creation() {
        std::vector<Place> p;
        const char* const attributes[4] = {"first", "second", "third", "fourth"};
        for (int i = 0; i < 4; ++i) {
            const float y = 129.0f + 40 * i;
            p.push_back({std::string(attributes[i]) + " attribute plus", 710, y, 723, y + 13, Look::Button});
            p.push_back({std::string(attributes[i]) + " attribute minus", 710, y + 16, 723, y + 29, Look::Button});
        }
        p.push_back({"face or colour", 516, 126, 529, 139, Look::Button});
        p.push_back({"head back", 468, 153, 481, 166, Look::Button});
        p.push_back({"head forward", 565, 153, 578, 166, Look::Button});
        const float classTop[5] = {122, 177, 233, 287, 330}, classBottom[5] = {164, 219, 275, 329, 382};
        for (int i = 0; i < 5; ++i) {
            p.push_back({"class " + std::to_string(i + 1), 339, classTop[i], 455, classBottom[i], Look::Button});
        }
        p.push_back({"name field", 609, 376, 687, 388, Look::Field});
        p.push_back(CreateButton());
        p.push_back(CancelButton());
        return p;
    }
    static Place CreateButton() { return {"create", 598, 447, 662, 481, Look::Button}; }
    static Place CancelButton() { return {"cancel", 683, 449, 744, 482, Look::Button}; }

    // Where the labels of the login fields stand: left of each field.
    std::vector<Place> LoginLabels() const {
        return {OnDialogi("account label", 12, 50, 70, 64, Look::Field),
                OnDialogi("password label", 12, 85, 70, 99, Look::Field)};
    }
    // A stretch of the background left of every page's pictures, over the glade.
    Region Background() const {
        return {0, height * 100 / 768, width * 325 / 1024, height * 740 / 768};
    }
    // Where the pointer rests: on no control and outside the background stretch.
    int ParkX() const { return width - 24; }
    int ParkY() const { return height - 48; }
};

int Centre(float a, float b) { return static_cast<int>(std::lround((a + b) / 2.0f)); }

// What is wrong with one place in a picture; empty when it shows its control. Around the middle
// of the place (a quarter of its size to each side) the control's own colour must cover at
// least a fifth, and with its label and the label's shadow three fifths; and a labelled
// control has label pixels inside its place.
std::string Judge(const Picture& p, const Place& place) {
    const int left = static_cast<int>(std::ceil(place.left)), right = static_cast<int>(std::floor(place.right));
    const int top = static_cast<int>(std::ceil(place.top)), bottom = static_cast<int>(std::floor(place.bottom));
    const int cx = Centre(place.left, place.right), cy = Centre(place.top, place.bottom);
    const int hx = std::max(1, (right - left) / 4), hy = std::max(1, (bottom - top) / 4);
    const uint32_t* fills = nullptr;
    size_t nFills = 0;
    bool labelled = false;
    switch (place.look) {
    case Look::Button: fills = kButtonFills; nFills = std::size(kButtonFills); labelled = true; break;
    case Look::Field: fills = kFieldFills; nFills = std::size(kFieldFills); break;
    case Look::Row: fills = kRowFills; nFills = std::size(kRowFills); labelled = true; break;
    case Look::Slot: fills = kSlotFills; nFills = std::size(kSlotFills); labelled = true; break;
    }
    int filled = 0, control = 0, total = 0;
    for (int y = cy - hy; y <= cy + hy; ++y) {
        for (int x = cx - hx; x <= cx + hx; ++x) {
            const uint32_t c = p.At(x, y);
            ++total;
            bool fill = false;
            for (size_t i = 0; i < nFills; ++i) fill = fill || Near(c, fills[i]);
            filled += fill ? 1 : 0;
            control += fill || IsLabelPixel(c) || Near(c, kLabelShadow) ? 1 : 0;
        }
    }
    char what[200];
    if (filled * 5 < total || control * 5 < total * 3) {
        std::snprintf(what, sizeof what,
                      "%s: around its middle (%d, %d), 0x%06X there, %d of %d pixels are its control's colour, %d "
                      "its colour or label",
                      place.name.c_str(), cx, cy, p.At(cx, cy), filled, total, control);
        return what;
    }
    if (labelled && Count(p, {left, top, right + 1, bottom + 1}, IsLabelPixel) < 3) {
        std::snprintf(what, sizeof what, "%s: no label in %d..%d x %d..%d", place.name.c_str(), left, right, top,
                      bottom);
        return what;
    }
    return {};
}

std::string JudgeAll(const Picture& p, const std::vector<Place>& places) {
    std::string faults;
    for (const Place& place : places) {
        const std::string fault = Judge(p, place);
        if (!fault.empty()) faults += fault + "\n";
    }
    return faults;
}

// Where a run goes: the whole road with the server answering, or to one page that the server
// holds by keeping its answer back (or by refusing), at one screen width.
struct Journey {
    const char* name;
    const char* script;
    int width;
};

class PreGameControlsDisplayTest : public ClientServerTest, public ::testing::WithParamInterface<Journey> {
protected:
    PreGameControlsDisplayTest()
        : ClientServerTest(Layout(GetParam().width).ParkX(), Layout(GetParam().width).ParkY()),
          m_at(GetParam().width) {}

    // The client at the width under test, which it takes from its settings store; the window is
    // looked for at that size.
    void StartAtWidth(const std::string& script) {
        StartServer(script);
        if (HasFatalFailure()) return;
        if (m_at.width != 1024) {
            const std::string folder = m_config / "brightmeadow";
            mkdir(folder.c_str(), 0700);
            char store[256];
            std::snprintf(store, sizeof store,
                          "[Software\\Orba\\Brightmeadow]\n\"ScreenWidth\"=dword:%08x\n\"ScreenHeight\"=dword:%08x\n",
                          m_at.width, m_at.height);
            FILE* f = std::fopen((folder + "/HKEY_CURRENT_USER.reg").c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fputs(store, f);
            std::fclose(f);
        }
        StartClient({"/patchover"}, {}, m_at.width, m_at.height);
    }

    bool Grab(Picture& out) {
        for (int tries = 0; tries < 50; ++tries) {
            if (m_screen.Grab(m_window, &out) && out.width == m_at.width && out.height == m_at.height) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        ADD_FAILURE() << "the client window could not be read";
        return false;
    }

    void ClickAt(int x, int y) {
        Xdo({"mousemove", "--window", WindowId(), std::to_string(x), std::to_string(y), "click", "1", "mousemove",
             "--window", WindowId(), ParkX(), ParkY()});
    }
    void ClickMiddle(const Place& place) { ClickAt(Centre(place.left, place.right), Centre(place.top, place.bottom)); }

    // The rectangle round a page's places.
    static Region Around(const std::vector<Place>& places) {
        Region r = {kScreenWidth, kScreenHeight, 0, 0};
        for (const Place& p : places) {
            r.left = std::min(r.left, static_cast<int>(p.left));
            r.top = std::min(r.top, static_cast<int>(p.top));
            r.right = std::max(r.right, static_cast<int>(p.right) + 1);
            r.bottom = std::max(r.bottom, static_cast<int>(p.bottom) + 1);
        }
        return r;
    }

    // Reads the window until the page stands still round its controls (two readings alike, but
    // for a blinking caret) and every place shows its control; with `changedFrom`, the page must
    // also differ from it. On a time-out the faults of the last reading are the test's failure.
    bool WaitForPage(const std::string& page, const std::vector<Place>& places, Picture& out,
                     const Picture* changedFrom = nullptr, int timeoutMs = 60000) {
        const Deadline deadline = GiveUpAfter(timeoutMs);
        Picture previous, current;
        bool havePrevious = false;
        std::string faults = "never read";
        while (!deadline.Passed()) {
            if (!Grab(current)) return false;
            const bool changed = changedFrom == nullptr || CountDifferent(*changedFrom, current, kAll) > 200;
            // Still where the page's controls are: the login sparks move in the glade at 800.
            const bool still = havePrevious && CountDifferent(previous, current, Around(places)) <= 64;
            if (changed && still) {
                faults = JudgeAll(current, places);
                if (faults.empty()) {
                    out = current;
                    return true;
                }
            } else if (!changed) {
                faults = "the screen did not change";
            }
            previous = current;
            havePrevious = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        ADD_FAILURE() << "at " << m_at.width << " pixels wide, " << page << ":\n" << faults;
        return false;
    }

    // At 1024 the background has no hole of the cleared screen left of the pictures.
    void ExpectNoHole(const std::string& page, const Picture& p) {
        if (m_at.width != 1024) return;
        EXPECT_LE(Count(p, m_at.Background(), IsNearBlack), 300) << page << ": a dark hole in the background";
    }

    // The logos skipped, each with a click, until the world-group list stands with its controls.
    bool ReachWorldGroups(Picture& groups) {
        const Deadline deadline = GiveUpAfter(120000);
        std::string faults = "never read";
        while (!deadline.Passed()) {
            Picture p;
            if (!Grab(p)) return false;
            faults = JudgeAll(p, m_at.List(2));
            if (faults.empty()) return WaitForPage("the world-group list", m_at.List(2), groups);
            ClickAt(m_at.ParkX(), m_at.ParkY());
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        }
        ADD_FAILURE() << "at " << m_at.width << " pixels wide, the world-group list:\n" << faults;
        return false;
    }

    bool ReachLogin(Picture& login) {
        Picture groups;
        if (!ReachWorldGroups(groups)) return false;
        ExpectNoHole("the world-group list", groups);
        ClickMiddle(m_at.List(2)[0]);
        return WaitForPage("the login dialog", m_at.Login(), login, &groups);
    }

    // The id and password typed, and the login button clicked where it is seen.
    void LogIn() {
        const std::vector<Place> places = m_at.Login();
        ClickMiddle(places[3]);
        Type("tester");
        ClickMiddle(places[4]);
        Type("secret");
        ClickMiddle(places[0]);
    }

    bool ReachServerList(Picture& servers) {
        Picture login;
        if (!ReachLogin(login)) return false;
        LogIn();
        return WaitForPage("the game-server list", m_at.List(2), servers, &login);
    }

    bool ReachSelect(Picture& select) {
        Picture servers;
        if (!ReachServerList(servers)) return false;
        ClickMiddle(m_at.List(2)[0]);
        return WaitForPage("character select", m_at.Select(true), select, &servers);
    }

    // The second slot (empty) chosen, unless it is already, and started: the creation screen.
    bool ReachCreation(const Picture& select, Picture& creation, bool chosen = false) {
        Picture emptyChosen = select;
        if (!chosen) {
            ClickMiddle(m_at.Select(false)[1]);
            if (!WaitForPage("character select, the empty slot chosen", m_at.Select(false), emptyChosen, &select)) {
                return false;
            }
        }
        ClickMiddle(m_at.Select(false)[3]);
        return WaitForPage("character creation", Layout::Creation(), creation, &emptyChosen);
    }

    // Class 3, two points moved from the first attribute to the second, and a name. Each click
    // and the name are taken by a frame of the client's (a few pictures shown) before the next.
    void FillCreation(const std::string& name = "Fernleaf") {
        const std::vector<Place> controls = Layout::Creation();
        ClickMiddle(controls[8 + 3 + 2]);  // class 3
        for (int step : {1, 1, 2, 2}) {
            if (!WaitForPictures(kPicturesPerStep)) return;
            ClickMiddle(controls[step]);
        }
        if (!WaitForPictures(kPicturesPerStep)) return;
        Type(name);
        WaitForPictures(kPicturesPerStep);
    }
    static constexpr long kPicturesPerStep = 5;

    void Road() {
        Picture login, servers, select, question, selectAgain, creation, listAgain, created, deleted;
        ASSERT_TRUE(ReachLogin(login));
        for (const Place& label : m_at.LoginLabels()) {
            EXPECT_GE(Count(login, {static_cast<int>(label.left), static_cast<int>(label.top),
                                    static_cast<int>(label.right), static_cast<int>(label.bottom) + 1},
                            IsLabelPixel),
                      10)
                << "at " << m_at.width << " pixels wide, the login dialog: no " << label.name;
        }
        ExpectNoHole("the login dialog", login);

        LogIn();
        ASSERT_TRUE(WaitForPage("the game-server list", m_at.List(2), servers, &login));
        ExpectNoHole("the game-server list", servers);
        ClickMiddle(m_at.List(2)[0]);
        ASSERT_TRUE(WaitForPage("character select", m_at.Select(true), select, &servers));
        ExpectNoHole("character select", select);

        // The delete question, answered no.
        ClickMiddle(m_at.Select(true)[5]);
        ASSERT_TRUE(WaitForPage("the delete question", m_at.DeleteQuestion(), question, &select));
        ClickMiddle(m_at.DeleteQuestion()[1]);
        ASSERT_TRUE(WaitForPage("character select after no", m_at.Select(true), selectAgain, &question));

        // The creation screen; its cancel, clicked where it is seen, goes back to the list.
        ASSERT_TRUE(ReachCreation(selectAgain, creation));
        ExpectNoHole("character creation", creation);
        ClickMiddle(Layout::CancelButton());
        ASSERT_TRUE(WaitForRecord("game character-list-request", 2));
        ASSERT_TRUE(WaitForPage("character select after cancel", m_at.Select(false), listAgain, &creation));

        // The create button, clicked where it is seen, creates the character.
        ASSERT_TRUE(ReachCreation(listAgain, creation, true));
        FillCreation();
        ClickMiddle(Layout::CreateButton());
        ASSERT_TRUE(WaitForRecord("game create 1 Fernleaf 3 3 7 5 5 10 0 4 3"));
        EXPECT_TRUE(WaitForRecord("game sent character-list Ashwood Fernleaf -"));
        ASSERT_TRUE(WaitForPage("character select with the new character", m_at.Select(true), created, &creation));

        // The new character deleted again with the question's yes: the list comes again.
        ClickMiddle(m_at.Select(true)[5]);
        ASSERT_TRUE(WaitForPage("the delete question", m_at.DeleteQuestion(), question, &created));
        ClickMiddle(m_at.DeleteQuestion()[0]);
        ASSERT_TRUE(WaitForRecord("game delete 1"));
        ASSERT_TRUE(WaitForRecord("game character-list-request", 4));
        ASSERT_TRUE(WaitForPage("character select after the deletion", m_at.Select(false), deleted, &question));
    }

    static constexpr Region kAll = {0, 0, 1024, 768};
    Layout m_at;
};

// The road of a player who logs in and looks at every page it passes: each page's controls,
// the background, the labels of the login fields, and the creation's cancel and create clicked
// where they are seen.
TEST_P(PreGameControlsDisplayTest, EveryPageShowsItsControls) {
    StartAtWidth(GetParam().script);
    ASSERT_FALSE(HasFatalFailure());
    const std::string journey = GetParam().name;
    Picture login, wait, servers, select, creation, refused;
    if (journey == "Road") {
        Road();
    } else if (journey == "LoginMessage") {
        // Login with empty fields: the message box; its OK leads back.
        ASSERT_TRUE(ReachLogin(login));
        ClickMiddle(m_at.Login()[0]);
        ASSERT_TRUE(WaitForPage("the login message box", m_at.MessageBox(), refused, &login));
        ClickMiddle(m_at.MessageBox()[0]);
        ASSERT_TRUE(WaitForPage("the login dialog again", m_at.Login(), wait, &refused));
    } else if (journey == "NameRefused") {
        // A name the client refuses ("gm" in it): the message box back to the list.
        ASSERT_TRUE(ReachSelect(select));
        ASSERT_TRUE(ReachCreation(select, creation));
        FillCreation("Gmfern");
        ClickMiddle(Layout::CreateButton());
        ASSERT_TRUE(WaitForPage("the name's refusal", m_at.MessageBox(), refused, &creation));
        ClickMiddle(m_at.MessageBox()[0]);
        ASSERT_TRUE(WaitForRecord("game character-list-request", 2));
        EXPECT_FALSE(RecordHas("game create 1 Gmfern 3 3 7 5 5 10 0 4 3"));
    } else if (journey == "LoginWait") {
        ASSERT_TRUE(ReachLogin(login));
        LogIn();
        ASSERT_TRUE(WaitForPage("the login wait", m_at.Wait(), wait, &login));
    } else if (journey == "ServerWait") {
        ASSERT_TRUE(ReachServerList(servers));
        ClickMiddle(m_at.List(2)[0]);
        ASSERT_TRUE(WaitForPage("the game-server wait", m_at.Wait(), wait, &servers));
    } else if (journey == "ListWait") {
        ASSERT_TRUE(ReachServerList(servers));
        ClickMiddle(m_at.List(2)[0]);
        ASSERT_TRUE(WaitForRecord("game character-list-request"));
        ASSERT_TRUE(WaitForPage("the character-list wait", m_at.Wait(), wait, &servers));
    } else if (journey == "CreationWait" || journey == "CreationRefused") {
        ASSERT_TRUE(ReachSelect(select));
        ASSERT_TRUE(ReachCreation(select, creation));
        FillCreation();
        ClickMiddle(Layout::CreateButton());
        ASSERT_TRUE(WaitForRecord("game create 1 Fernleaf 3 3 7 5 5 10 0 4 3"));
        if (journey == "CreationWait") {
            ASSERT_TRUE(WaitForPage("the creation wait", m_at.Wait(), wait, &creation));
        } else {
            ASSERT_TRUE(WaitForPage("the creation's refusal", m_at.MessageBox(), refused, &creation));
            // Its OK goes back to the creation screen.
            ClickMiddle(m_at.MessageBox()[0]);
            ASSERT_TRUE(WaitForPage("character creation again", Layout::Creation(), creation, &refused));
        }
    }
}

void PrintTo(const Journey& j, std::ostream* os) { *os << j.name << " at " << j.width; }

const Journey kJourneys[] = {
    {"Road", "", 800},
    {"Road", "", 1024},
    {"LoginMessage", "", 800},
    {"LoginMessage", "", 1024},
    {"NameRefused", "", 800},
    {"NameRefused", "", 1024},
    {"LoginWait", "login-silent-from=2", 800},
    {"LoginWait", "login-silent-from=2", 1024},
    {"ServerWait", "game-silent-from=2", 800},
    {"ServerWait", "game-silent-from=2", 1024},
    {"ListWait", "list-answer=none", 800},
    {"ListWait", "list-answer=none", 1024},
    {"CreationWait", "game-answer-at=4:", 800},
    {"CreationWait", "game-answer-at=4:", 1024},
    {"CreationRefused", "create-result=2", 800},
    {"CreationRefused", "create-result=2", 1024},
};

INSTANTIATE_TEST_SUITE_P(Pages, PreGameControlsDisplayTest, ::testing::ValuesIn(kJourneys),
                         [](const ::testing::TestParamInfo<Journey>& info) {
                             return std::string(info.param.name) + "At" + std::to_string(info.param.width);
                         });

}  // namespace
