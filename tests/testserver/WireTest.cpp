// The test server's frames and scramble against hand-worked bytes, round trips for every byte
// value, cutting a stream into frames, and the reading of its settings and script options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestEnv.h"
#include "tools/sampledata/SampleFolder.h"
#include "tools/testserver/Settings.h"
#include "tools/testserver/Wire.h"

namespace {

using testserver::Bytes;

// Five bytes long, so the scramble's key index wraps after every five payload bytes.
const std::string kLoginKey = "BmLk5";             // 42 6D 4C 6B 35
// Sixteen bytes; a game key one byte shorter is refused by the settings reader below.
const std::string kGameKey = "MeadowGameKey#16";

TEST(TestServerWire, HeaderOfFivePayloadBytesWithSalt3C) {
    Bytes payload(5, 0x11);
    // The last argument becomes the fourth header byte, 0xFF here and 0x00 in the game frame
    // below.
    Bytes login = testserver::ScrambleFrame(payload, kLoginKey, 0x3C, 0xFF);
    ASSERT_EQ(login.size(), 9u);
    // The first two bytes are the complement of the length, 5 giving 0xFA 0xFF; the third is the
    // complement of the salt, ~0x3C = 0xC3.
    EXPECT_EQ(Bytes(login.begin(), login.begin() + 4), (Bytes{0xFA, 0xFF, 0xC3, 0xFF}));
    Bytes game = testserver::ScrambleFrame(payload, kGameKey, 0x3C, 0x00);
    // The same length and salt with the other key give the same first three bytes, so the header
    // does not depend on the key.
    EXPECT_EQ(Bytes(game.begin(), game.begin() + 4), (Bytes{0xFA, 0xFF, 0xC3, 0x00}));
}

TEST(TestServerWire, SevenBytesCycleTheFiveByteKeyAndEachFrameRestartsIt) {
    // Worked by hand: (~byte + key[i % 5] + 0x3C) mod 256 with key bytes 0,1,2,3,4,0,1.
    Bytes payload{0x00, 0x01, 0x10, 0xFF, 0x80, 0x7F, 0x42};
    // Length 7 gives 0xF8 0xFF. First payload byte: ~0x00 = 0xFF, plus key byte 0x42, plus 0x3C is
    // 0x17D, kept as 0x7D; the sixth, 0x7F, is back at key index 0: 0x80 + 0x42 + 0x3C = 0xFE.
    Bytes expected{0xF8, 0xFF, 0xC3, 0xFF, 0x7D, 0xA7, 0x77, 0xA7, 0xF0, 0xFE, 0x66};
    EXPECT_EQ(testserver::ScrambleFrame(payload, kLoginKey, 0x3C, 0xFF), expected);
    // ScrambleFrame keeps no key position between calls, so the same input gives the same bytes
    // again.
    EXPECT_EQ(testserver::ScrambleFrame(payload, kLoginKey, 0x3C, 0xFF), expected);  // the next frame alike
    // An empty payload is a bare 4-byte header, its length 0 shown as 0xFF 0xFF.
    EXPECT_EQ(testserver::ScrambleFrame(Bytes{}, kLoginKey, 0x3C, 0xFF), (Bytes{0xFF, 0xFF, 0xC3, 0xFF}));
}

TEST(TestServerWire, EveryByteValueComesBackWithEitherKeyAndAnySalt) {
    Bytes payload(256);
    for (int i = 0; i < 256; ++i) payload[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    for (const std::string& key : {kLoginKey, kGameKey}) {
        for (int salt : {0x00, 0x01, 0x3C, 0x80, 0xFF}) {
            SCOPED_TRACE(testing::Message() << "key " << key << " salt " << salt);
            Bytes frame = testserver::ScrambleFrame(payload, key, static_cast<uint8_t>(salt), 0);
            ASSERT_EQ(frame.size(), 260u);
            // The third header byte carries the salt complemented, so a reader can take the salt
            // from the frame itself.
            EXPECT_EQ(frame[2], static_cast<uint8_t>(~salt));
            // UnscramblePayload, given the bytes after the 4-byte header with the same key and
            // salt, returns the original 256 values.
            EXPECT_EQ(testserver::UnscramblePayload(frame.data() + 4, 256, key, static_cast<uint8_t>(salt)), payload);
        }
    }
}

TEST(TestServerWire, DeframerHoldsAPartialFrameUntilItCompletes) {
    Bytes a{1, 2, 3}, b{}, c{9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6, 7};
    Bytes stream;
    for (const Bytes* p : {&a, &b, &c}) {
        // The salts differ per frame (21, 0 and 119), so the deframer must take each one from its
        // own header.
        Bytes f = testserver::ScrambleFrame(*p, kGameKey, static_cast<uint8_t>(p->size() * 7), 0);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    // Two whole frames and the first 3 bytes of the third in one piece.
    testserver::Deframer deframer(kGameKey);
    // 4 + 3 + 4 + 0 + 3 = 14: frame a, the header-only frame b, and the first 3 bytes of c's
    // header.
    size_t first = 4 + a.size() + 4 + b.size() + 3;
    deframer.Append(stream.data(), first);
    Bytes out;
    ASSERT_TRUE(deframer.Next(out));
    EXPECT_EQ(out, a);
    ASSERT_TRUE(deframer.Next(out));
    EXPECT_EQ(out, b);
    EXPECT_FALSE(deframer.Next(out));
    // The 3 bytes of c's unfinished header stay held, not dropped.
    EXPECT_EQ(deframer.Pending(), 3u);
    // The rest byte by byte: the frame is whole only with its last byte.
    for (size_t i = first; i < stream.size(); ++i) {
        // Next is asked before each byte is added, so a frame handed out one byte early fails
        // here.
        EXPECT_FALSE(deframer.Next(out)) << i;
        deframer.Append(&stream[i], 1);
    }
    ASSERT_TRUE(deframer.Next(out));
    EXPECT_EQ(out, c);
    EXPECT_EQ(deframer.Pending(), 0u);
}

// The sample INI is written to a temporary file and each protocol text read back equal to its
// sample constant.
TEST(TestServerSettings, ProtocolTextsComeFromTheIniAndMustHaveTheirLengths) {
    testenv::TempDir dir;
    std::string path = dir / "IPData.ini";
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(sampledata::SampleIpDataText().c_str(), f);
    fclose(f);
    testserver::ProtocolTexts texts;
    std::string error;
    ASSERT_TRUE(testserver::ReadProtocolTexts(path, texts, error)) << error;
    EXPECT_EQ(texts.loginKey, sampledata::kLoginKey);
    EXPECT_EQ(texts.gameKey, sampledata::kGameKey);
    EXPECT_EQ(texts.loginGreeting, sampledata::kLoginGreeting);
    EXPECT_EQ(texts.gameGreeting, sampledata::kGameGreeting);
    EXPECT_EQ(texts.clientGreeting, sampledata::kClientGreeting);
    EXPECT_EQ(texts.serverTag, sampledata::kServerTag);

    f = fopen(path.c_str(), "w");
    // The rewritten file holds a game key of 15 bytes; the read fails and the error names the key.
    fputs("[protocol]\nLoginKey=BmLk5\nGameKey=MeadowGameKey#1\n", f);  // 15 bytes
    fclose(f);
    EXPECT_FALSE(testserver::ReadProtocolTexts(path, texts, error));
    EXPECT_NE(error.find("GameKey"), std::string::npos) << error;
}

TEST(TestServerSettings, ScriptOptionsAndEscapes) {
    testserver::Script script;
    std::string error;
    ASSERT_TRUE(testserver::ApplyScriptText(
        script,
        "# comment\nservers=-3; login-refuse=17\ngame-greeting=ab\\;c\\x41\\\\;game-send-at=2:0,1500,hex:0a0B\n"
        "split=2,5;server-names=One\\,A,Two",
        error))
        << error;
    EXPECT_EQ(script.servers, -3);
    EXPECT_EQ(script.link[testserver::kLoginLink].refuse, 17);
    EXPECT_EQ(script.link[testserver::kGameLink].greeting, "ab;cA\\");
    ASSERT_EQ(script.link[testserver::kGameLink].sendAt[2].size(), 3u);
    // A bare number in the send list becomes CodeMessage of that number; hex: takes its digits in
    // either case.
    EXPECT_EQ(script.link[testserver::kGameLink].sendAt[2][1], testserver::CodeMessage(1500));
    EXPECT_EQ(script.link[testserver::kGameLink].sendAt[2][2], (Bytes{0x0A, 0x0B}));
    // split goes to the login link while game-send-at filled the game link's list for index 2.
    EXPECT_EQ(script.link[testserver::kLoginLink].split, (std::vector<int>{2, 5}));
    // The escaped comma stays inside the first name instead of starting a second.
    EXPECT_EQ(script.serverNames, (std::vector<std::string>{"One,A", "Two"}));

    // A typo or a bad value is refused, never ignored.
    for (const char* bad : {"serverz=2", "servers=128", "servers=x", "login-close-at=", "game-send-at=2",
                            "game-send-at=2:hex:abc", "split=0,3x", "frames=some", "delete-answer=40",
                            "game-greeting=\\x4", "nokey"}) {
        // Each bad text gets a fresh Script, so the partial state one failure leaves cannot reach
        // the next.
        testserver::Script s;
        // Among them an unknown key, a value past range where -3 was taken, a non-number, an empty
        // value, a send list without its colon part, an odd count of hex digits, a one-digit \x
        // escape and a line without an equals sign.
        EXPECT_FALSE(testserver::ApplyScriptText(s, bad, error)) << bad;
    }
}

}  // namespace
