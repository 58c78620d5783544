// The client's link, receive thread and pre-game frame states against the loopback test server:
// the whole road from the login to character select, create and delete, every refusal, server
// errors, the waits' time-outs, keep-alive and a peer close, with the server's frames delivered
// whole, split and merged.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "common/Patcher.h"
#include "platform/win32/Window.h"
#include "tests/net/NetFixture.h"
#include "tools/sampledata/SampleFolder.h"
#include "ui/EditBox.h"
#include "ui/PreGame.h"

namespace {

class TestServerRoadTest : public nettest::RecvThreadFixture {
protected:
    void SetUp() override {
        RecvThreadFixture::SetUp();
        {
            std::ofstream ini(workDir() + "/IPData.ini");
            ini << sampledata::SampleIpDataText();
            std::ofstream accounts(workDir() + "/accounts.txt");
            accounts << "tester secret\nguest meadow\n";
        }
        ASSERT_EQ(ReadProtocolSettingsFrom((workDir() + "/IPData.ini").c_str()), 1);
        g_byPatchVer0 = 1;
        g_byPatchVer1 = 0;
        g_byPatchVer2 = 0;
        for (CEditBox*& box : g_apEditBox) box = new CEditBox;
    }
    void TearDown() override {
        StopThread();
        server.reset();
        for (CEditBox*& box : g_apEditBox) {
            delete box;
            box = nullptr;
        }
        RecvThreadFixture::TearDown();
    }

    // Starts the server with a script; its ports are the login servers of the chosen group.
    void StartServer(const std::string& script) {
        record = workDir() + "/record" + std::to_string(++serverRuns) + ".txt";
        const std::string ports = workDir() + "/ports" + std::to_string(serverRuns) + ".txt";
        server = std::make_unique<testenv::ChildProcess>(
            BM_TESTSERVER_PATH,
            std::vector<std::string>{"--ini", workDir() + "/IPData.ini", "--accounts", workDir() + "/accounts.txt",
                                     "--login-port", "0", "--game-port", "0", "--record", record, "--ports-file",
                                     ports, "--max-seconds", "60", "--script", script.empty() ? "#" : script},
            workDir(), std::map<std::string, std::string>{});
        ASSERT_TRUE(server->started());
        for (int i = 0; i < 3000 && !testenv::FileExists(ports); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::istringstream in(testenv::ReadFile(ports));
        std::string word;
        int gamePort = 0;
        in >> word >> loginPort >> gamePort;
        ASSERT_EQ(word, "ports");
        for (int i = 0; i < 3; ++i) {
            snprintf(g_aszLoginServerIp[i], sizeof g_aszLoginServerIp[i], "127.0.0.1");
            g_aiLoginServerPort[i] = (DWORD)loginPort;
        }
    }
    std::string Record() { return testenv::ReadFile(record); }
    int CountInRecord(const std::string& line) {
        std::istringstream in(Record());
        int n = 0;
        for (std::string l; std::getline(in, l);) n += l == line;
        return n;
    }
    // Waits (real time, bounded) until the server's record holds a line.
    bool RecordHas(const std::string& line, int count = 1) {
        for (int i = 0; i < 2000; ++i) {
            if (CountInRecord(line) >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // One frame of the pre-game as the frame tick runs it: the state inside the frame lock, then
    // the send queue's flush.
    void Frame() {
        LockFrame();
        if (g_iGamePhase == 2) {
            RunLoginPhase();
        } else if (g_iGamePhase == 3) {
            RunCharacterPhase();
        }
        UnlockFrame();
        SendQueueFlush();
    }
    // Waits (real time, bounded) for the receive thread to change what the frame code polls;
    // the queue is flushed as the tick does, but no state runs meanwhile, so no frame-counted
    // wait can run out.
    bool WaitForLink(int resultFrom, int stateFrom) {
        for (int i = 0; i < 4000; ++i) {
            SendQueueFlush();
            LockFrame();
            bool changed = g_iNetResult != resultFrom || g_iSocketState != stateFrom;
            UnlockFrame();
            if (changed) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Waits (real time, bounded) for the link to reach a state. A close is handled whole inside
    // the frame lock, so the state is read under it too: what comes with the state (the link-lost
    // text) is then already there.
    bool WaitForSocketState(int state) {
        for (int i = 0; i < 4000; ++i) {
            LockFrame();
            const bool reached = g_iSocketState == state;
            UnlockFrame();
            if (reached) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Types the id and password and lets the login state connect.
    void StartLogin(const char* id, const char* password) {
        for (int box : {EDITBOX_LOGIN_ID, EDITBOX_PASSWORD}) g_apEditBox[box]->Clear();
        g_apEditBox[EDITBOX_LOGIN_ID]->InsertText(id);
        g_apEditBox[EDITBOX_PASSWORD]->InsertText(password);
        g_szMessageBoxText[0] = '\0';
        g_bLinkLostShown = 0;
        g_iGamePhase = 2;
        g_iGameState = 15;
        Frame();
        ASSERT_EQ(g_iGameState, 16);
        ASSERT_STREQ(g_szMessageBoxText, CatalogueLine(58));
    }
    // Logs in and waits in state 16 for the server's answer.
    void LogIn(const char* id = "tester", const char* password = "secret") {
        StartLogin(id, password);
        ASSERT_TRUE(WaitForLink(0, 1)) << Record();
        Frame();
    }
    // What the server-list click does: connect to the chosen game server and wait in state 18.
    void ChooseServer(int row) {
        ASSERT_EQ(g_iGameState, 17);
        g_iSelectedServer = row;
        g_iNetResult = 0;
        g_iWaitFrames = 0;
        ASSERT_EQ(ConnectGameServer(), 0);
        g_iGameState = 18;
        ASSERT_TRUE(WaitForLink(0, 1)) << Record();
        Frame();
    }
    // Runs state 30 until the list has come (state 31).
    void FetchCharacters() {
        ASSERT_EQ(g_iGameState, 30);
        Frame();  // asks; the answer may be parsed before the next line runs
        LockFrame();
        const int result = g_iNetResult;
        UnlockFrame();
        ASSERT_TRUE(result == 1 || result == 2) << result;
        ASSERT_TRUE(WaitForLink(1, 1)) << Record();
        Frame();
        ASSERT_EQ(g_iGameState, 31);
    }
    void ToCharacterSelect(const std::string& script = "") {
        StartServer(script);
        LogIn();
        ChooseServer(0);
        ASSERT_EQ(g_iGamePhase, 3);
        FetchCharacters();
    }
    void Send(std::vector<uint8_t> message) {
        SendQueueAppend(message.data(), (int)message.size());
        SendQueueFlush();
    }

    std::unique_ptr<testenv::ChildProcess> server;
    std::string record;
    int serverRuns = 0;
    int loginPort = 0;
};

std::vector<uint8_t> SlotRequest(uint32_t code, uint8_t slot) {
    std::vector<uint8_t> out = nettest::U32(code);
    out.push_back(slot);
    return out;
}

TEST_F(TestServerRoadTest, FullRoadWholeSplitAndMerged) {
    const char* scripts[] = {"", "split=1;split-delay-ms=1", "frames=one;writes=one", "split=3,7;frames=one"};
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        StartServer(script);
        LogIn();
        EXPECT_EQ(g_iGameState, 17);
        EXPECT_EQ(g_iNetResult, 99);
        EXPECT_EQ(g_nGameServers, 2);
        EXPECT_EQ(g_hSocket, NO_SOCKET);
        EXPECT_STRNE(g_aGameServers[0].m_szName, "");
        EXPECT_STREQ(g_szPassword, "secret");  // kept for the game server's login
        EXPECT_TRUE(RecordHas("login client-greeting ok 1.0.0"));
        EXPECT_TRUE(RecordHas("login login tester ok"));

        ChooseServer(1);
        EXPECT_EQ(g_iGamePhase, 3);
        EXPECT_EQ(g_iGameState, 30);
        EXPECT_STREQ(g_szMessageBoxText, CatalogueLine(61));
        EXPECT_TRUE(RecordHas("game login tester ok"));
        FetchCharacters();
        EXPECT_STREQ(g_aCharSlots[0].m_szName, "Ashwood");
        EXPECT_NE(g_aCharSlots[0].m_byClass, 0);
        EXPECT_EQ(g_aCharSlots[1].m_byClass, 0);

        // Create in slot 1: the answer 0 goes back to the list, which now shows the character.
        CharSlot created;
        memset(&created, 0, sizeof created);
        snprintf(created.m_szName, sizeof created.m_szName, "Newleaf");
        created.m_byClass = 3;
        created.m_abyAttr[0] = 4;
        created.m_abyAttr[1] = 5;
        created.m_abyAttr[2] = 6;
        created.m_abyAttr[3] = 7;
        created.m_byHead = 2;
        created.m_byFace = 1;
        created.m_byBody = 5;
        created.m_byColour = 3;
        std::vector<uint8_t> create = SlotRequest(32, 1);
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(&created);
        create.insert(create.end(), raw, raw + sizeof created);
        ASSERT_EQ(create.size(), 89u);
        g_iNetResult = 99;
        g_iWaitFrames = 0;
        g_iGameState = 41;
        Send(create);
        ASSERT_TRUE(WaitForLink(99, 1));
        Frame();
        EXPECT_EQ(g_iGameState, 30);
        EXPECT_STREQ(g_szMessageBoxText, CatalogueLine(61));
        EXPECT_TRUE(RecordHas("game create 1 Newleaf 3 4 5 6 7 2 1 5 3"));
        FetchCharacters();
        EXPECT_STREQ(g_aCharSlots[1].m_szName, "Newleaf");
        EXPECT_EQ(g_aCharSlots[1].m_byClass, 3);

        // Delete it again: code 38, then the list without it.
        g_iNetResult = 0;
        g_iGameState = 33;
        Send(SlotRequest(34, 1));
        ASSERT_TRUE(WaitForLink(0, 1)) << Record();
        Frame();
        EXPECT_EQ(g_iGameState, 30);
        EXPECT_STREQ(g_szMessageBoxText, CatalogueLine(61));
        EXPECT_TRUE(RecordHas("game delete 1"));
        FetchCharacters();
        EXPECT_EQ(g_aCharSlots[1].m_byClass, 0);

        // Select: the request leaves at once.
        Send(SlotRequest(31, 0));
        EXPECT_TRUE(RecordHas("game select 0"));
        EXPECT_EQ(Record().find("secret"), std::string::npos);
        CloseGameSocket();
        server->Signal(SIGTERM);
        server->Wait(10000);
    }
}

TEST_F(TestServerRoadTest, RefusalsAndErrorsReachTheMessageBox) {
    // The server's answer on one link; the text the frame code shows; whether the typed password
    // is dropped.
    struct Case {
        const char* script;
        bool gameLink;
        int line;      // Message.cat line; 0: see message2
        int message2;  // Message2.cat line for a server error
        bool passwordCleared;
    } cases[] = {
        {"login-refuse=10", false, 67, 0, true},  {"login-refuse=11", false, 68, 0, false},
        {"login-refuse=15", false, 69, 0, true},  {"login-refuse=17", false, 70, 0, false},
        {"login-refuse=18", false, 71, 0, false}, {"login-refuse=19", false, 72, 0, false},
        {"login-refuse=21", false, 73, 0, false}, {"login-refuse=22", false, 74, 0, false},
        {"login-refuse=23", false, 75, 0, false}, {"login-refuse=26", false, 150, 0, false},
        {"login-refuse=2", false, 76, 0, false},  {"servers=0", false, 66, 0, false},
        {"servers=21", false, 66, 0, false},      {"servers=-1", false, 66, 0, false},
        // A count above 20 needs only the 20 rows the client keeps: taken, then refused.
        {"servers=21;server-rows=20", false, 66, 0, false},
        {"login-greeting=@game", false, 76, 0, false},
        {"login-tag=BMtx", false, 76, 0, false},
        {"game-refuse=15", true, 69, 0, false},   {"game-refuse=17", true, 70, 0, false},
        {"game-refuse=18", true, 71, 0, false},   {"game-refuse=19", true, 72, 0, false},
        {"game-refuse=20", true, 73, 0, false},   {"game-refuse=21", true, 73, 0, false},
        {"game-refuse=22", true, 74, 0, false},   {"game-refuse=23", true, 85, 0, false},
        {"game-refuse=24", true, 73, 0, false},   {"game-refuse=25", true, 73, 0, false},
        {"game-refuse=26", true, 150, 0, false},  {"game-refuse=1005", true, 0, 5, false},
        {"game-refuse=1500", true, 0, 500, false}, {"game-refuse=2", true, 60, 0, false},
        {"game-greeting=@login", true, 60, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        StartServer(c.script);
        LogIn();
        if (c.gameLink) {
            ASSERT_EQ(g_iGameState, 17);
            ChooseServer(0);
        }
        EXPECT_EQ(g_iGamePhase, 2);
        EXPECT_EQ(g_iGameState, 14);
        EXPECT_STREQ(g_szMessageBoxText, c.line != 0 ? CatalogueLine(c.line) : Catalogue2Line(c.message2));
        EXPECT_EQ(g_szPassword[0] == '\0', c.passwordCleared);
        EXPECT_EQ(g_hSocket, NO_SOCKET);
        server->Signal(SIGTERM);
        server->Wait(10000);
    }
    // A wrong password is the login server's code 10.
    StartServer("");
    LogIn("tester", "wrong");
    EXPECT_STREQ(g_szMessageBoxText, CatalogueLine(67));
    EXPECT_TRUE(RecordHas("login login tester refused"));
    EXPECT_EQ(Record().find("wrong"), std::string::npos);
}

TEST_F(TestServerRoadTest, WaitsRunOutAfterTheirFrames) {
    // The login and game servers' silence: 600 frames, then line 77 and the link closed.
    for (bool gameLink : {false, true}) {
        SCOPED_TRACE(gameLink);
        StartServer(gameLink ? "game-silent-from=0" : "login-silent-from=0");
        if (gameLink) {
            LogIn();
            ASSERT_EQ(g_iGameState, 17);
            g_iSelectedServer = 0;
            g_iNetResult = 0;
            g_iWaitFrames = 0;
            ASSERT_EQ(ConnectGameServer(), 0);
            g_iGameState = 18;
        } else {
            StartLogin("tester", "secret");
        }
        for (int i = 1; i < 600; ++i) Frame();
        EXPECT_EQ(g_iGameState, gameLink ? 18 : 16);
        EXPECT_NE(g_hSocket, NO_SOCKET);
        Frame();
        EXPECT_EQ(g_iGameState, 14);
        EXPECT_STREQ(g_szMessageBoxText, CatalogueLine(77));
        EXPECT_EQ(g_hSocket, NO_SOCKET);
        server->Signal(SIGTERM);
        server->Wait(10000);
    }

    // The character list: asked at frames 0, 300, ..., 1,500; the wait ends at 1,800.
    StartServer("list-answer=none");
    LogIn();
    ChooseServer(0);
    ASSERT_EQ(g_iGameState, 30);
    for (int i = 0; i < 1800; ++i) Frame();
    EXPECT_EQ(g_iGameState, 30);
    EXPECT_TRUE(RecordHas("game character-list-request", 6));
    Frame();
    EXPECT_EQ(g_iGamePhase, 2);
    EXPECT_EQ(g_iGameState, 14);
    EXPECT_STREQ(g_szMessageBoxText, CatalogueLine(77));
    EXPECT_EQ(CountInRecord("game character-list-request"), 6);
}

TEST_F(TestServerRoadTest, KeepAliveAgainstTheServer) {
    // A ping after 300 silent frames, answered: nothing more is awaited.
    ToCharacterSelect();
    for (int i = 0; i < 301; ++i) Frame();
    EXPECT_TRUE(RecordHas("game ping"));
    EXPECT_TRUE(RecordHas("game sent pong"));
    for (int i = 0; i < 2000; ++i) {
        LockFrame();
        bool answered = g_bPingPending == 0;
        UnlockFrame();
        if (answered) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(g_bPingPending, 0);
    EXPECT_EQ(g_iGameState, 31);
    CloseGameSocket();
    server->Signal(SIGTERM);
    server->Wait(10000);

    // Unanswered: again every 60 frames, and the link goes after 3,600; the link-lost text is
    // given once.
    ToCharacterSelect("pong=0");
    g_bLinkLostShown = 0;
    for (int i = 0; i < 3601 && g_hSocket != NO_SOCKET; ++i) Frame();
    EXPECT_EQ(g_hSocket, NO_SOCKET);
    EXPECT_TRUE(RecordHas("game ping", 56));
    EXPECT_EQ(CountInRecord("game ping"), 56);
    EXPECT_STREQ(g_szErrorWindowText, CatalogueLine(78));
    Frame();
    EXPECT_EQ(g_iGamePhase, 2);
    EXPECT_EQ(g_iGameState, 14);
}

TEST_F(TestServerRoadTest, PeerCloseGivesOneLinkLostText) {
    StartServer("game-close-after=3");
    LogIn();
    ChooseServer(0);
    Frame();  // asks for the list; the server answers and closes
    ASSERT_TRUE(WaitForSocketState(3));
    EXPECT_EQ(g_bLinkLostShown, 1);
    EXPECT_STREQ(g_szErrorWindowText, CatalogueLine(78));
    EXPECT_EQ(g_aWindowState[CnltErrorMessage].m_bOpen, 1);
    // The frame code then leaves the character screens without a second text.
    g_szMessageBoxText[0] = '\0';
    Frame();
    EXPECT_EQ(g_iGamePhase, 2);
    EXPECT_EQ(g_iGameState, 14);
    EXPECT_STREQ(g_szMessageBoxText, "");
    g_aWindowState[CnltErrorMessage].m_bOpen = 0;
    CloseGameSocket();
    EXPECT_EQ(g_aWindowState[CnltErrorMessage].m_bOpen, 0);
}

}  // namespace
