// The sprite-set files and loaders: the file layout read back field by field, each family's index
// rule, which loader reads what and when, the lifetimes of loaded sets, and every malformed file
// refused with a log line instead of being read past.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "engine/graphics/UITextures.h"
#include "platform/win32/Files.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TextureFixtures.h"
#include "tools/datawriters/DataWriters.h"
#include "world/SpriteSets.h"

namespace {

// One record as the file holds it, by the offsets of the format.
struct Record {
    // Defaults describe a plain record: an 8 by 8 rectangle at the origin, scale 1, alpha 255, and
    // a duration of 1. Tests change only the fields a case needs.
    float x = 0, y = 0, vx = 0, vy = 0, ax = 0, ay = 0;
    float left = 0, top = 0, right = 8, bottom = 8;
    float corner[8] = {};
    float cornerVel[8] = {};
    float scale = 1, scaleRate = 0, alpha = 255, alphaRate = 0, angle = 0, angleRate = 0;
    // The two 16-bit fields close the record, at offsets 136 and 138, which makes the 140-byte
    // record that RecordBytes builds.
    uint16_t flags = 0;
    uint16_t duration = 1;
};

// Each helper copies the value's bytes in host order through memcpy, so the offset needs no
// alignment. The caller must already have sized the string so that offset plus width fits.
void PutFloat(std::string& bytes, size_t offset, float value) { memcpy(&bytes[offset], &value, 4); }
void PutU16(std::string& bytes, size_t offset, uint16_t value) { memcpy(&bytes[offset], &value, 2); }
void PutU32(std::string& bytes, size_t offset, uint32_t value) { memcpy(&bytes[offset], &value, 4); }

// Lays out one 140-byte record: six motion floats at 0 to 23, a word at 24, four bytes at 28 left
// zero, the rectangle at 32 to 47, eight corner floats at 48, eight corner-rate floats at 80, six
// scale, alpha and angle floats at 112, then the flags and duration words. The byte-for-byte check
// in the malformed-file test compares loaded frames against these bytes, so this layout and
// SpriteFrame must agree.
std::string RecordBytes(const Record& r) {
    std::string bytes(140, '\0');
    const float head[6] = {r.x, r.y, r.vx, r.vy, r.ax, r.ay};
    for (int i = 0; i < 6; ++i) PutFloat(bytes, 4 * i, head[i]);
    PutFloat(bytes, 24, 12345.0f);  // not read by anything
    PutFloat(bytes, 32, r.left);
    PutFloat(bytes, 36, r.top);
    PutFloat(bytes, 40, r.right);
    PutFloat(bytes, 44, r.bottom);
    for (int i = 0; i < 8; ++i) PutFloat(bytes, 48 + 4 * i, r.corner[i]);
    for (int i = 0; i < 8; ++i) PutFloat(bytes, 80 + 4 * i, r.cornerVel[i]);
    const float tail[6] = {r.scale, r.scaleRate, r.alpha, r.alphaRate, r.angle, r.angleRate};
    for (int i = 0; i < 6; ++i) PutFloat(bytes, 112 + 4 * i, tail[i]);
    PutU16(bytes, 136, r.flags);
    PutU16(bytes, 138, r.duration);
    return bytes;
}

// A set file being written: E entries (all none to start with) and the records.
struct SetFile {
    // Every entry starts at -1, the none value, so a test only sets the entries it means to use.
    explicit SetFile(int entries) : entry(static_cast<size_t>(entries), -1) {}
    std::vector<int32_t> entry;
    std::vector<Record> records;
    int64_t count = -1;  // the frame count written; -1: the number of records

    // Serialises the set in file order: a 32-byte name, a 32-bit frame count, one 32-bit record
    // number per entry, then the 140-byte records. For two character records the file is 32 + 4 +
    // 4*E + 280 bytes.
    std::string Bytes() const {
        std::string bytes = "a set name of thirty-two bytes..";
        // Forces the name to exactly 32 bytes, whatever the literal's length, by truncating or
        // padding with zero bytes.
        bytes.resize(32);
        std::string index(4 + 4 * entry.size(), '\0');
        // A negative count writes the true record count. A set count is truncated to 32 bits, so
        // 0xFFFFFFFF reaches the file as written.
        PutU32(index, 0, count < 0 ? static_cast<uint32_t>(records.size()) : static_cast<uint32_t>(count));
        // A -1 entry becomes 0xFFFFFFFF on disk, which reads back as -1 when taken as a signed
        // 32-bit value.
        for (size_t i = 0; i < entry.size(); ++i) PutU32(index, 4 + 4 * i, static_cast<uint32_t>(entry[i]));
        bytes += index;
        for (const Record& r : records) bytes += RecordBytes(r);
        return bytes;
    }
};

// A set of `n` distinct records, entry i naming record i.
SetFile DistinctSet(int entries, int n) {
    // Each record is made unique so a wrong record pick shows up. For n = 2, record 0 has x 1.5,
    // left 0, right 4 and duration 3, and record 1 has x 2.5, left 1, right 5 and duration 4. The
    // caller must pass n no larger than entries, and entries from n upward stay -1.
    SetFile set(entries);
    for (int i = 0; i < n; ++i) {
        Record r;
        r.x = 1.5f + i;
        r.left = static_cast<float>(i);
        r.right = static_cast<float>(i + 4);
        r.duration = static_cast<uint16_t>(3 + i);
        set.records.push_back(r);
        set.entry[static_cast<size_t>(i)] = i;
    }
    return set;
}

// Each test starts from a fresh message catalogue, an error log in the work directory, a new
// texture manager and empty sprite-set caches. TearDown undoes these in reverse order.
class SpriteSetTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        devicefixture::RecordDeviceTest::SetUp();
        std::vector<std::string> lines;
        for (int n = 1; n <= 60; ++n) lines.push_back("line " + std::to_string(n));
        lines[39 - 1] = "Missing sprite set %s";
        lines[44 - 1] = "%02d:%02d:%02d Log started";
        lines[45 - 1] = "%02d:%02d:%02d %s";
        ASSERT_TRUE(datawriters::WriteCatalogue(dataPath("Data/Message.cat"), lines));
        ASSERT_TRUE(datawriters::WriteCatalogue(dataPath("Data/Message2.cat"), {"x"}));
        // Logged paths are built from this directory, which is why DataPathAsLogged starts from
        // workDir. The texture extension matches the .txb skins the helpers write.
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        snprintf(g_szTexExt, sizeof g_szTexExt, "txb");
        ASSERT_EQ(LoadCatalogues(), 1);
        CreateErrorLog((workDir() + "\\Error.Log").c_str());
        g_pUITextures = new CUITextures(device());
        // Clears every slot before the test runs, so nothing loaded by an earlier test can make a
        // load look already done.
        ResetSpriteSetCaches();
    }

    void TearDown() override {
        // The sets are freed and the caches reset while g_pUITextures still exists; only then is
        // the texture manager deleted. The log path is then emptied, and the catalogues are freed.
        FreeSpriteSetBlocks();
        ResetSpriteSetCaches();
        delete g_pUITextures;
        g_pUITextures = nullptr;
        memset(g_szErrorLogPath, 0, sizeof g_szErrorLogPath);
        FreeCatalogues();
        devicefixture::RecordDeviceTest::TearDown();
    }

    void WriteData(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(datawriters::WriteFile(dataPath(name), bytes));
    }
    void WriteSet(const std::string& file, const SetFile& set) { WriteData("Data/" + file, set.Bytes()); }
    // A 32-bit TXB skin of the given size.
    void WriteSkin(const std::string& file, int w, int h) {
        // The pixel data is w*h*4 bytes of 0x7f, so each pixel takes four bytes and no palette is
        // written.
        WriteData(file, texturefixtures::TxbFile(static_cast<uint16_t>(w), static_cast<uint16_t>(h), 3, "",
                                                 std::string(static_cast<size_t>(w * h * 4), '\x7f')));
    }
    void WritePalettedSkin(const std::string& file, int w, int h) {
        // A single-colour palette with one zero byte per pixel, so every pixel takes that palette
        // colour.
        WriteData(file, texturefixtures::TxbFile(static_cast<uint16_t>(w), static_cast<uint16_t>(h), 1,
                                                 texturefixtures::TxbPalette({0xFF102030}),
                                                 std::string(static_cast<size_t>(w * h), '\0')));
    }
    // The removal is asserted, so a later "read nothing" check cannot pass just because the file
    // was still there under another name.
    void Remove(const std::string& name) { ASSERT_EQ(std::remove(dataPath(name).c_str()), 0); }

    std::string Log() const { return testenv::ReadFile(dataPath("Error.Log")); }
    // Counts newlines so that tests can compare the count before and after a call to prove the
    // call logged nothing.
    int LogLines() const {
        const std::string log = Log();
        int n = 0;
        for (char c : log) n += c == '\n';
        return n;
    }
    // Rebuilds a data path the way the log shows it, with backslashes under the work directory.
    std::string DataPathAsLogged(const std::string& file) const { return workDir() + "\\Data\\" + file; }
};

// ---------------------------------------------------------------------------------------------

TEST(SpriteSetIndexRule, EachFamilyMapsItsNumbersAndRefusesNumbersOutsideItsRanges) {
    // Worked index rules, as the expected values trace them. A character entry is
    // (motion*8+facing)*20+frame, so the last is (29*8+7)*20+19 = 4799. A monster entry is
    // ((kind*8+layer)*4+facing)*20+frame, so (1,2,3,4) gives 43*20+4 = 864. An NPC entry is
    // (model*4+facing)*20+frame. An emotion entry is (emotion-1)*80+track*20+frame. An effect
    // entry is layer*20+frame. Each helmet takes 16 entries starting from helmet 1. Any value
    // outside these ranges gives -1.
    struct Case {
        const char* label;
        int entry;
        int expected;
    } cases[] = {
        {"character first", CharacterSpriteEntry(0, 0, 0), 0},
        {"character walk, facing 3, frame 5", CharacterSpriteEntry(1, 3, 5), (1 * 8 + 3) * 20 + 5},
        {"character last", CharacterSpriteEntry(29, 7, 19), SPRITE_ENTRIES_CHARACTER - 1},
        {"character motion 30", CharacterSpriteEntry(30, 0, 0), -1},
        {"character direction 8", CharacterSpriteEntry(0, 8, 0), -1},
        {"character frame 20", CharacterSpriteEntry(0, 0, 20), -1},
        {"character negative frame", CharacterSpriteEntry(0, 0, -1), -1},
        {"monster", MonsterSpriteEntry(1, 2, 3, 4), 640 + 160 + 60 + 4},
        {"monster last", MonsterSpriteEntry(29, 7, 3, 19), SPRITE_ENTRIES_MONSTER - 1},
        {"monster direction 4", MonsterSpriteEntry(0, 0, 4, 0), -1},
        {"monster layer 8", MonsterSpriteEntry(0, 8, 0, 0), -1},
        {"npc", NpcSpriteEntry(1, 1, 1), (4 + 1) * 20 + 1},
        {"npc last", NpcSpriteEntry(127, 3, 19), SPRITE_ENTRIES_NPC - 1},
        {"npc model 128", NpcSpriteEntry(128, 0, 0), -1},
        {"helmet 1 standing facing 0", HelmetSpriteEntry(1, 0, 0), 0},
        {"helmet 2 walking facing 5 (8 directions)", HelmetSpriteEntry(2, 1, 5), 16 + 10},
        {"helmet 2 hit facing 3 (4 directions)", HelmetSpriteEntry(2, 3, 3), 16 + 12 + 2},
        {"helmet 1 dying facing 0: second frame", HelmetSpriteEntry(1, 4, 0), 3},
        {"helmet 200 mounted walk facing 7", HelmetSpriteEntry(200, 9, 7), 199 * 16 + 14},
        {"helmet last", HelmetSpriteEntry(200, 4, 3), SPRITE_ENTRIES_HELMET - 1},
        {"helmet 0", HelmetSpriteEntry(0, 0, 0), -1},
        {"helmet 201", HelmetSpriteEntry(201, 0, 0), -1},
        {"helmet facing 4 in a 4-direction motion", HelmetSpriteEntry(1, 3, 4), -1},
        {"helmet facing 8", HelmetSpriteEntry(1, 0, 8), -1},
        {"emotion 1", EmotionSpriteEntry(1, 0, 0), 0},
        {"emotion 3 track 2 frame 7", EmotionSpriteEntry(3, 2, 7), 160 + 40 + 7},
        {"emotion last", EmotionSpriteEntry(24, 3, 19), SPRITE_ENTRIES_EMOTION - 1},
        {"emotion 0", EmotionSpriteEntry(0, 0, 0), -1},
        {"emotion 25", EmotionSpriteEntry(25, 0, 0), -1},
        {"effect", EffectSpriteEntry(2, 3), 43},
        {"effect last", EffectSpriteEntry(7, 19), SPRITE_ENTRIES_EFFECT - 1},
        {"effect layer 8", EffectSpriteEntry(8, 0), -1},
    };
    // SCOPED_TRACE tags any failure with the case label, so one bad rule in the table is named in
    // the output.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.entry, c.expected);
    }
}

TEST(SpriteSetIndexRule, FrameLookUpGivesNothingForNoneOutsideTheBlockOrAnUnloadedSet) {
    // index[0] is the frame count, and entry e is read from index[1 + e]. Here that gives entry 0
    // → 1, entry 1 → -1, entry 2 → 0 and entry 3 → -7.
    int index[1 + 4] = {2, 1, -1, 0, -7};
    SpriteFrame frames[2] = {};
    frames[1].m_wDuration = 9;
    // Entry 0 holds 1, so the call returns frames[1]. Entry 2 holds 0, so it returns frames[0].
    EXPECT_EQ(GetSpriteSetFrame(index, frames, 4, 0), &frames[1]);
    EXPECT_EQ(GetSpriteSetFrame(index, frames, 4, 2), &frames[0]);
    EXPECT_EQ(GetSpriteSetFrame(index, frames, 4, 1), nullptr);
    EXPECT_EQ(GetSpriteSetFrame(index, frames, 4, 3), nullptr);  // any negative entry is none
    // Entry 4 equals the entry count passed in, so it falls outside the block. It gives null
    // without index[5] ever being read.
    EXPECT_EQ(GetSpriteSetFrame(index, frames, 4, 4), nullptr);
    EXPECT_EQ(GetSpriteSetFrame(index, frames, 4, -1), nullptr);
    // A null frame block or a null index block gives null, which is how a set that never loaded
    // looks to callers.
    EXPECT_EQ(GetSpriteSetFrame(index, nullptr, 4, 0), nullptr);
    EXPECT_EQ(GetSpriteSetFrame(nullptr, frames, 4, 0), nullptr);
}

// The name tables are checked at their ends and in their gaps. Body slot 0 is empty, and slot n
// holds BodyClass(n-1), as 1 and 37 show. Empty names mark slots the loaders skip. Effect kinds 33
// and 101 share set 51, which the shared-set test relies on.
TEST(SpriteSetTables, NameTablesHoldTheirSetsAndGaps) {
    EXPECT_STREQ(g_aszBodySetName[0], "");
    EXPECT_STREQ(g_aszBodySetName[1], "BodyClass0");
    EXPECT_STREQ(g_aszBodySetName[37], "BodyClass36");
    EXPECT_STREQ(g_aszBodyColorName[20], "BodyClassColor19");
    EXPECT_STREQ(g_aszHeadName[0], "HeadClass11");
    EXPECT_STREQ(g_aszHeadName[6], "");
    EXPECT_STREQ(g_aszHeadName[15], "HeadClass26");
    EXPECT_STREQ(g_aszHeadName[21], "HeadClass32");
    EXPECT_STREQ(g_aszTailName[4], "TailClass15");
    EXPECT_STREQ(g_aszTailName[0], "");
    EXPECT_STREQ(g_aszWeaponSetName[24], "WeaponClass0");
    EXPECT_STREQ(g_aszWeaponSetName[17], "WeaponClass8");
    EXPECT_STREQ(g_aszWeaponSetName[5], "");
    EXPECT_STREQ(g_aszWeaponSkinName[5], "WeaponStaff");
    EXPECT_STREQ(g_aszRiderName[47], "Rider47");
    EXPECT_STREQ(g_aszRiderName[48], "");
    EXPECT_STREQ(g_MonsterKinds[0].m_szSummonName, "Summon001A");
    EXPECT_STREQ(g_MonsterKinds[9].m_szSummonName, "Summon003b");
    EXPECT_STREQ(g_MonsterKinds[244].m_szSetName, "Monster69A");
    EXPECT_STREQ(g_MonsterKinds[366].m_szSkinName, "Monster014C");
    EXPECT_STREQ(g_MonsterKinds[414].m_szSkinName, "Monster039C");
    EXPECT_STREQ(g_MonsterKinds[415].m_szSkinName, "");
    EXPECT_EQ(g_MonsterKinds[102].m_iCompress, 0);
    EXPECT_EQ(g_MonsterKinds[101].m_iCompress, 1);
    EXPECT_EQ(g_EffectKinds[33].m_iSpriteSet, 51);
    EXPECT_EQ(g_EffectKinds[101].m_iSpriteSet, 51);
    EXPECT_STREQ(g_EffectKinds[87].m_szName, "EffIceNeedleMagi2c");
    EXPECT_EQ(g_EffectKinds[0].m_iSpriteSet, -1);
    EXPECT_EQ(g_EffectKinds[127].m_iSpriteSet, -1);
}

// ---------------------------------------------------------------------------------------------

TEST_F(SpriteSetTest, BodySetReadsBackFieldByFieldWithItsSkins) {
    // Record 1 gets a distinct value in every field, so a field read from the wrong offset fails
    // its own check. Record 0 has duration 0.
    SetFile set(SPRITE_ENTRIES_CHARACTER);
    Record r;
    r.x = 1, r.y = 2, r.vx = 3, r.vy = 4, r.ax = 5, r.ay = 6;
    r.left = 7, r.top = 8, r.right = 9, r.bottom = 10;
    for (int i = 0; i < 8; ++i) r.corner[i] = 11.0f + i;
    for (int i = 0; i < 8; ++i) r.cornerVel[i] = 19.0f + i;
    r.scale = 27, r.scaleRate = 28, r.alpha = 29, r.alphaRate = 30, r.angle = 31, r.angleRate = 32;
    r.flags = 0x00A2;
    r.duration = 0x0133;
    Record second;
    second.duration = 0;
    set.records = {second, r};
    // Two entries name the records: one in the middle of the index and the last entry of the
    // character family. This checks both the formula and the upper edge of the block.
    set.entry[static_cast<size_t>(CharacterSpriteEntry(1, 2, 3))] = 1;
    set.entry[static_cast<size_t>(CharacterSpriteEntry(29, 7, 19))] = 0;
    // Body number 1 reads the file named BodyClass0, following the one-slot offset of the name
    // table.
    WriteSet("BodyClass0.cd1", set);
    WriteSkin("Char/BodyClass0.txb", 64, 32);
    WriteSkin("Char/BodyClassColor0.txb", 64, 32);

    // One call loads the set, its skin and its colour skin. index[0] then holds the file's frame
    // count, 2.
    LoadBodySpriteSet(1);
    ASSERT_NE(g_apBodyIndex[1], nullptr);
    ASSERT_NE(g_apBodyFrames[1], nullptr);
    EXPECT_EQ(g_apBodyIndex[1][0], 2);
    EXPECT_GT(g_aiBodyTex[1], 0);
    EXPECT_GT(g_aiBodyColorTex[1], 0);
    EXPECT_NE(g_aiBodyTex[1], g_aiBodyColorTex[1]);
    EXPECT_EQ(g_afBodyTexW[1], 64.0f);
    EXPECT_EQ(g_afBodyTexH[1], 32.0f);
    const SpriteFrame* f =
        GetSpriteSetFrame(g_apBodyIndex[1], g_apBodyFrames[1], SPRITE_ENTRIES_CHARACTER, CharacterSpriteEntry(1, 2, 3));
    // The returned pointer must be inside the loaded frame block, at the record the entry names,
    // not a copy of it.
    ASSERT_EQ(f, &g_apBodyFrames[1][1]);
    EXPECT_EQ(f->m_fX, 1);
    EXPECT_EQ(f->m_fY, 2);
    EXPECT_EQ(f->m_fVX, 3);
    EXPECT_EQ(f->m_fVY, 4);
    EXPECT_EQ(f->m_fAX, 5);
    EXPECT_EQ(f->m_fAY, 6);
    EXPECT_EQ(f->m_fLeft, 7);
    EXPECT_EQ(f->m_fTop, 8);
    EXPECT_EQ(f->m_fRight, 9);
    EXPECT_EQ(f->m_fBottom, 10);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(f->m_afCorner[i], 11.0f + i);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(f->m_afCornerVel[i], 19.0f + i);
    EXPECT_EQ(f->m_fScale, 27);
    EXPECT_EQ(f->m_fScaleRate, 28);
    EXPECT_EQ(f->m_fAlpha, 29);
    EXPECT_EQ(f->m_fAlphaRate, 30);
    EXPECT_EQ(f->m_fAngle, 31);
    EXPECT_EQ(f->m_fAngleRate, 32);
    EXPECT_EQ(f->m_wFlags, 0x00A2);
    EXPECT_EQ(f->m_wDuration, 0x0133);
    // Entry 0 was never set, so it stays -1 and looks up as none.
    EXPECT_EQ(GetSpriteSetFrame(g_apBodyIndex[1], g_apBodyFrames[1], SPRITE_ENTRIES_CHARACTER, 0), nullptr);
    EXPECT_EQ(GetSpriteSetFrame(g_apBodyIndex[1], g_apBodyFrames[1], SPRITE_ENTRIES_CHARACTER,
                                CharacterSpriteEntry(29, 7, 19)),
              &g_apBodyFrames[1][0]);

    // Loaded once: a second call reads nothing (the file is gone) and logs nothing.
    const int lines = LogLines();
    // With the file deleted, a second load that tried to read it would log a missing set or
    // replace the frames. An unchanged pointer and an unchanged line count prove the call returned
    // early.
    Remove("Data/BodyClass0.cd1");
    SpriteFrame* frames = g_apBodyFrames[1];
    LoadBodySpriteSet(1);
    EXPECT_EQ(g_apBodyFrames[1], frames);
    EXPECT_EQ(LogLines(), lines);
}

TEST_F(SpriteSetTest, OutOfRangeNumbersLoadNothing) {
    // A loadable BodyClass0.cd1 exists, so a body number wrongly mapped onto slot 1 would load it
    // and fail the checks below.
    WriteSet("BodyClass0.cd1", DistinctSet(SPRITE_ENTRIES_CHARACTER, 1));
    const int lines = LogLines();
    // These are the empty slot 0, negative numbers, and numbers at or past each table's end.
    // Effect kind 0 has no set, so it belongs to the same group.
    for (int c : {0, -1, 38, 255}) LoadBodySpriteSet(c);
    for (int h : {-1, 30, 200}) LoadHeadSpriteSets(h);
    for (int c : {0, 38}) LoadWeaponSpriteSet(c);
    for (int r : {0, 64}) LoadRiderSpriteSet(r);
    for (int k : {-1, 500}) {
        LoadMonsterSpriteSet(k);
        LoadSummonSpriteSet(k);
    }
    for (int k : {-1, 128, 0}) LoadEffectSpriteSet(k);
    EXPECT_EQ(LogLines(), lines);
    for (int i = 0; i < BODY_SETS; ++i) EXPECT_EQ(g_apBodyIndex[i], nullptr);
}

TEST_F(SpriteSetTest, BodySetNotOpenedAfterItsSkinLoadedIsNotTriedAgain) {
    // Body 2 uses the BodyClass1 files. Only the skin is written, so the skin loads and the set
    // file is missing.
    WriteSkin("Char/BodyClass1.txb", 16, 16);
    LoadBodySpriteSet(2);
    EXPECT_GT(g_aiBodyTex[2], 0);
    EXPECT_EQ(g_apBodyIndex[2], nullptr);
    EXPECT_NE(Log().find("Missing sprite set " + DataPathAsLogged("BodyClass1.cd1")), std::string::npos) << Log();
    // The set file exists now, but the slot still stays empty: a body slot whose set was missing
    // is not read again.
    WriteSet("BodyClass1.cd1", DistinctSet(SPRITE_ENTRIES_CHARACTER, 2));
    LoadBodySpriteSet(2);
    EXPECT_EQ(g_apBodyIndex[2], nullptr);
}

TEST_F(SpriteSetTest, HeadLoadsItsTailOnlyWhereNamedAndAMissingHeadSetEndsTheCall) {
    WriteSet("HeadClass11.cd2", DistinctSet(SPRITE_ENTRIES_CHARACTER, 1));
    WriteSkin("Char/HeadClass11.txb", 16, 16);
    // Head 0 reads HeadClass11. Tail slot 0 has no name, so no tail is looked for and the tail
    // skin id stays -1.
    LoadHeadSpriteSets(0);
    EXPECT_NE(g_apHeadFrames[0], nullptr);
    EXPECT_GT(g_aiHeadTex[0], 0);
    EXPECT_EQ(g_apTailIndex[0], nullptr);
    EXPECT_EQ(g_aiTailTex[0], -1);

    // Heads 6 to 9 have no name: nothing is looked for.
    const int lines = LogLines();
    // No file is opened for an unnamed head, so no missing-set line appears.
    for (int h = 6; h <= 9; ++h) LoadHeadSpriteSets(h);
    EXPECT_EQ(LogLines(), lines);

    // Head 4 has a tail, but without its own ".cd2" file the tail is not reached.
    WriteSet("TailClass15.cd8", DistinctSet(SPRITE_ENTRIES_CHARACTER, 1));
    WriteSkin("Char/TailClass15.txb", 16, 16);
    // Head 4 reads HeadClass15 and has TailClass15 as its tail. A missing head set stops the call
    // before the tail, even though the tail's files exist.
    LoadHeadSpriteSets(4);
    EXPECT_EQ(g_apHeadIndex[4], nullptr);
    EXPECT_EQ(g_apTailIndex[4], nullptr);
    EXPECT_EQ(g_aiTailTex[4], -1);
    EXPECT_NE(Log().find(DataPathAsLogged("HeadClass15.cd2")), std::string::npos);
    WriteSet("HeadClass15.cd2", DistinctSet(SPRITE_ENTRIES_CHARACTER, 1));
    // Unlike the body case, a head whose set was missing loads once its file appears, and its tail
    // loads with it.
    LoadHeadSpriteSets(4);
    EXPECT_NE(g_apHeadIndex[4], nullptr);
    EXPECT_NE(g_apTailFrames[4], nullptr);
    EXPECT_GT(g_aiTailTex[4], 0);
}

TEST_F(SpriteSetTest, MonsterSetIsReadOnceAndAgainAfterTheMapChangeWhileSummonsStay) {
    WriteSet("Monster001A.cd9", DistinctSet(SPRITE_ENTRIES_MONSTER, 1));
    // The summoned form of kind 0 reads a .cd6 set whose index uses the effect family's size.
    WriteSet("Summon001A.cd6", DistinctSet(SPRITE_ENTRIES_EFFECT, 1));
    WriteSkin("Char/Monster001A.txb", 32, 32);
    LoadMonsterSpriteSet(0);
    LoadSummonSpriteSet(0);
    ASSERT_NE(g_apMonsterFrames[0], nullptr);
    ASSERT_NE(g_apSummonFrames[0], nullptr);
    const int skin = g_aiMonsterTex[0];
    EXPECT_GT(skin, 0);

    // Two calls read the file once.
    SetFile two = DistinctSet(SPRITE_ENTRIES_MONSTER, 2);
    // The file now holds two records, but the slot keeps the one-record set and the same skin id.
    // This shows the second call did not read the file.
    WriteSet("Monster001A.cd9", two);
    LoadMonsterSpriteSet(0);
    EXPECT_EQ(g_apMonsterIndex[0][0], 1);
    EXPECT_EQ(g_aiMonsterTex[0], skin);

    // The map change forgets the monster sets and skins, not the summoned creatures' sets.
    FreeMonsterSpriteSets();
    EXPECT_EQ(g_apMonsterIndex[0], nullptr);
    EXPECT_EQ(g_apMonsterFrames[0], nullptr);
    EXPECT_EQ(g_aiMonsterTex[0], -1);
    EXPECT_NE(g_apSummonFrames[0], nullptr);
    // Texture group 2, where monster skins are registered (see the next test), is also released
    // before the reload. The reload then reads the two-record file and gets a new skin.
    g_pUITextures->ReleaseGroup(2);
    LoadMonsterSpriteSet(0);
    ASSERT_NE(g_apMonsterIndex[0], nullptr);
    EXPECT_EQ(g_apMonsterIndex[0][0], 2);
    EXPECT_GT(g_aiMonsterTex[0], 0);
}

TEST_F(SpriteSetTest, MonsterSkinFormatFollowsThePictureAndAKindWithoutSkinGets512) {
    WritePalettedSkin("Char/Monster001B.txb", 8, 8);
    WriteSkin("Char/Monster028A.txb", 8, 8);
    WriteSkin("Char/Monster028B.txb", 8, 8);
    // Kind 1 has the compress flag set and a paletted skin. The texture manager records A1R5G5B5,
    // while the device texture is DXT1.
    LoadMonsterSpriteSet(1);    // paletted, compressed kind
    LoadMonsterSpriteSet(102);  // 32-bit, a kind that is not compressed
    // The summoned form of kind 103 loads into the monster skin slot 103. Its texture comes out
    // DXT4 even though the picture is 32-bit.
    LoadSummonSpriteSet(103);   // the same through the summoned form, which always converts
    ASSERT_GT(g_aiMonsterTex[1], 0);
    ASSERT_GT(g_aiMonsterTex[102], 0);
    EXPECT_EQ(g_pUITextures->m_aFormat[g_aiMonsterTex[1]], D3DFMT_A1R5G5B5);
    EXPECT_EQ(g_pUITextures->m_aiGroup[g_aiMonsterTex[1]], 2);
    EXPECT_EQ(g_pUITextures->m_aFormat[g_aiMonsterTex[102]], D3DFMT_A8R8G8B8);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(g_pUITextures->m_apTexture[g_aiMonsterTex[1]]->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_DXT1);
    ASSERT_EQ(g_pUITextures->m_apTexture[g_aiMonsterTex[102]]->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    ASSERT_GT(g_aiMonsterTex[103], 0);
    ASSERT_EQ(g_pUITextures->m_apTexture[g_aiMonsterTex[103]]->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_DXT4);

    // Kind 450 has no skin name, so its skin id stays -1. Its size is set to 512 by 512 so that
    // the rectangles still have a size to be measured against.
    LoadMonsterSpriteSet(450);
    EXPECT_EQ(g_aiMonsterTex[450], -1);
    EXPECT_EQ(g_afMonsterTexW[450], 512.0f);
    EXPECT_EQ(g_afMonsterTexH[450], 512.0f);
}

TEST_F(SpriteSetTest, EffectKindsSharingASetLoadItOnce) {
    WriteSet("EffMagicPowerDef.cd6", DistinctSet(SPRITE_ENTRIES_EFFECT, 3));
    WriteSkin("Effect/EffMagicPowerDef.txb", 16, 16);
    // Kind 33 maps to set slot 51, so the EffMagicPowerDef files load into slot 51.
    LoadEffectSpriteSet(33);
    ASSERT_NE(g_apEffectSetFrames[51], nullptr);
    EXPECT_GT(g_aiEffectSetTex[51], 0);
    const int lines = LogLines();
    Remove("Data/EffMagicPowerDef.cd6");
    // Kinds 101 and 118 map to the same slot. With the file removed, a second read would log, but
    // the line count stays the same.
    LoadEffectSpriteSet(101);
    LoadEffectSpriteSet(118);
    EXPECT_NE(g_apEffectSetFrames[51], nullptr);
    EXPECT_EQ(LogLines(), lines);
    // A kind without a set does nothing at all.
    LoadEffectSpriteSet(0);
    EXPECT_EQ(LogLines(), lines);
}

TEST_F(SpriteSetTest, StartUpAndWorldEntrySetsFailSilentlyAndLoadOnce) {
    // With no files on disk, the start-up loaders leave every slot empty and write no missing-set
    // line.
    LoadHelmetSprites();
    LoadGameSprites();
    LoadEffectTexture();
    EXPECT_EQ(g_pHelmetIndex, nullptr);
    EXPECT_EQ(g_pNpcIndex, nullptr);
    EXPECT_EQ(g_pEmotionIndex, nullptr);
    EXPECT_EQ(g_apWeaponIndex[0], nullptr);
    EXPECT_EQ(Log().find("Missing sprite set"), std::string::npos) << Log();

    WriteSet("Helmet.cd4", DistinctSet(SPRITE_ENTRIES_HELMET, 2));
    WriteSkin("Char/Helmet.txb", 16, 16);
    WriteSet("Npc.cd5", DistinctSet(SPRITE_ENTRIES_NPC, 1));
    WriteSet("Emotion.cd7", DistinctSet(SPRITE_ENTRIES_EMOTION, 1));
    WriteSet("WeaponMale1.cd3", DistinctSet(SPRITE_ENTRIES_CHARACTER, 1));
    WriteSkin("Texture/Effect.txb", 8, 8);
    WriteSkin("Texture/Skill.txb", 8, 8);
    WriteSkin("Char/WeaponSword.txb", 8, 8);
    // The same calls now succeed. This shows the earlier silent failures were not recorded as
    // done.
    LoadHelmetSprites();
    LoadGameSprites();
    LoadEffectTexture();
    ASSERT_NE(g_pHelmetFrames, nullptr);
    EXPECT_EQ(g_pHelmetIndex[0], 2);
    EXPECT_GT(g_iHelmetTex, 0);
    // The helmet skin is registered in texture group 0, not in the monster group 2.
    EXPECT_EQ(g_pUITextures->m_aiGroup[g_iHelmetTex], 0);
    EXPECT_EQ(g_fHelmetTexW, 16.0f);
    EXPECT_NE(g_pNpcFrames, nullptr);
    EXPECT_NE(g_pEmotionFrames, nullptr);
    EXPECT_NE(g_apWeaponFrames[0], nullptr);
    EXPECT_GT(g_iEffectAtlasTex, 0);
    EXPECT_GT(g_iSkillTex, 0);
    // Weapon skin slot 1 is the WeaponSword texture. Slot 0 has no name, so it stays -1.
    EXPECT_GT(g_aiWeaponTex[1], 0);
    EXPECT_EQ(g_afWeaponTexW[1], 8.0f);
    EXPECT_EQ(g_aiWeaponTex[0], -1);  // no name
    const int atlas = g_iEffectAtlasTex;
    const SpriteFrame* helmet = g_pHelmetFrames;
    // Repeat calls keep the same helmet frames and atlas texture id, so these loads happen only
    // once.
    LoadHelmetSprites();
    LoadEffectTexture();
    EXPECT_EQ(g_pHelmetFrames, helmet);
    EXPECT_EQ(g_iEffectAtlasTex, atlas);
}

TEST_F(SpriteSetTest, FreeingReleasesEveryFamilyAndResetForgetsEverySkin) {
    WriteSet("BodyClass0.cd1", DistinctSet(SPRITE_ENTRIES_CHARACTER, 1));
    WriteSkin("Char/BodyClass0.txb", 8, 8);
    WriteSet("HeadClass11.cd2", DistinctSet(SPRITE_ENTRIES_CHARACTER, 1));
    WriteSet("WeaponClass0.cd3", DistinctSet(SPRITE_ENTRIES_CHARACTER, 1));
    WriteSet("Rider01.cda", DistinctSet(SPRITE_ENTRIES_CHARACTER, 1));
    WriteSet("Monster001A.cd9", DistinctSet(SPRITE_ENTRIES_MONSTER, 1));
    WriteSet("Summon001A.cd6", DistinctSet(SPRITE_ENTRIES_EFFECT, 1));
    WriteSet("EffLogin.cd6", DistinctSet(SPRITE_ENTRIES_EFFECT, 1));
    WriteSet("Helmet.cd4", DistinctSet(SPRITE_ENTRIES_HELMET, 1));
    // One set of each family is loaded first, so that freeing can be checked across all of them.
    // Effect kind 119 lands in set slot 1, as the frame check below shows.
    LoadBodySpriteSet(1);
    LoadHeadSpriteSets(0);
    LoadWeaponSpriteSet(1);
    LoadRiderSpriteSet(1);
    LoadMonsterSpriteSet(0);
    LoadSummonSpriteSet(0);
    LoadEffectSpriteSet(119);
    LoadHelmetSprites();
    ASSERT_NE(g_apBodyFrames[1], nullptr);
    ASSERT_NE(g_apHeadFrames[0], nullptr);
    ASSERT_NE(g_apWeaponFrames[1], nullptr);
    ASSERT_NE(g_apRiderFrames[1], nullptr);
    ASSERT_NE(g_apMonsterFrames[0], nullptr);
    ASSERT_NE(g_apSummonFrames[0], nullptr);
    ASSERT_NE(g_apEffectSetFrames[1], nullptr);
    ASSERT_NE(g_pHelmetFrames, nullptr);

    // Freeing nulls both the index and the frame pointer of each loaded family.
    FreeSpriteSetBlocks();
    EXPECT_EQ(g_apBodyIndex[1], nullptr);
    EXPECT_EQ(g_apBodyFrames[1], nullptr);
    EXPECT_EQ(g_apHeadIndex[0], nullptr);
    EXPECT_EQ(g_apWeaponIndex[1], nullptr);
    EXPECT_EQ(g_apRiderIndex[1], nullptr);
    EXPECT_EQ(g_apMonsterIndex[0], nullptr);
    EXPECT_EQ(g_apSummonIndex[0], nullptr);
    EXPECT_EQ(g_apEffectSetIndex[1], nullptr);
    EXPECT_EQ(g_pHelmetIndex, nullptr);
    EXPECT_EQ(g_pHelmetFrames, nullptr);
    FreeSpriteSetBlocks();  // null pointers are skipped

    // A start-up over loaded sets frees them rather than losing them (the leak checker sees it).
    LoadHeadSpriteSets(0);
    ASSERT_NE(g_apHeadFrames[0], nullptr);
    // The reset runs over a loaded head set. The head frames come back null, and every skin id
    // checked returns to -1.
    ResetSpriteSetCaches();
    EXPECT_EQ(g_apHeadFrames[0], nullptr);
    EXPECT_EQ(g_aiBodyTex[1], -1);
    EXPECT_EQ(g_aiHeadTex[0], -1);
    EXPECT_EQ(g_aiMonsterTex[0], -1);
    EXPECT_EQ(g_iHelmetTex, -1);
    EXPECT_EQ(g_iEffectAtlasTex, -1);

    // Every slot of every skin table and every size, whatever a start left there (a skin that
    // then fails to load must not keep an old size).
    struct Table {
        int* tex;
        float* w;  // null: the table keeps no sizes
        float* h;
        int count;
    } tables[] = {
        {g_aiBodyTex, g_afBodyTexW, g_afBodyTexH, BODY_SETS},
        {g_aiBodyColorTex, nullptr, nullptr, BODY_SETS},
        {g_aiHeadTex, g_afHeadTexW, g_afHeadTexH, HEAD_SETS},
        {g_aiTailTex, g_afTailTexW, g_afTailTexH, HEAD_SETS},
        {g_aiWeaponTex, g_afWeaponTexW, g_afWeaponTexH, WEAPON_TEXTURES},
        {g_aiRiderTex, g_afRiderTexW, g_afRiderTexH, RIDER_SETS},
        {g_aiMonsterTex, g_afMonsterTexW, g_afMonsterTexH, MONSTER_KINDS},
        {g_aiEffectSetTex, g_afEffectSetTexW, g_afEffectSetTexH, EFFECT_SETS},
    };
    // Each slot is filled with values a reset never writes (7, 3 and 5). The check after the reset
    // then shows each slot was really cleared, not just left alone.
    for (const Table& t : tables) {
        for (int i = 0; i < t.count; ++i) {
            t.tex[i] = 7;
            if (t.w) t.w[i] = 3.0f;
            if (t.h) t.h[i] = 5.0f;
        }
    }
    ResetSpriteSetCaches();
    for (const Table& t : tables) {
        for (int i = 0; i < t.count; ++i) {
            // Streaming &t - tables names the failing table by its position in the list, together
            // with the slot number.
            ASSERT_EQ(t.tex[i], -1) << &t - tables << " " << i;
            if (t.w) ASSERT_EQ(t.w[i], 0.0f) << &t - tables << " " << i;
            if (t.h) ASSERT_EQ(t.h[i], 0.0f) << &t - tables << " " << i;
        }
    }
}

// Every way a file can disagree with itself: the set is refused with a log line and the slot
// stays empty, and a good file loads at the next call. What the records say is not judged: a
// rectangle reaching past the skin (drawing samples the skin's edge there) or of no number
// loads as it stands.
TEST_F(SpriteSetTest, MalformedFilesAreRefusedAndAGoodFileLoadsAfterwards) {
    // A NaN rectangle edge is one of the record contents the loader must accept as it stands.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* label;
        std::string bytes;
        bool refused;
    };
    // Builds a good two-record character set, applies one change, and serialises it. Each case
    // therefore differs from the good file in one way only.
    auto with = [](auto change) {
        SetFile set = DistinctSet(SPRITE_ENTRIES_CHARACTER, 2);
        change(set);
        return set.Bytes();
    };
    const std::string good = with([](SetFile&) {});
    // This is where the records start: 32 name bytes, 4 count bytes and 4 bytes per character
    // entry.
    const size_t indexEnd = 32 + 4 + 4 * SPRITE_ENTRIES_CHARACTER;
    // Worked numbers for the refused cases. A count of 3 over two records needs 420 record bytes
    // where 280 exist. Dropping 70 bytes leaves the second record half there. Entry 4000 naming
    // record 2 points one past the last record. Trailing bytes are accepted because only the
    // counted records are read.
    std::vector<Case> cases = {
        {"empty file", "", true},
        {"name only", good.substr(0, 32), true},
        {"index block cut short", good.substr(0, indexEnd - 1), true},
        {"index block of a smaller family",
         [] {
             // An effect-sized index with two records is far shorter than a character index. The
             // character loader would run out of bytes before its index ends.
             SetFile set = DistinctSet(SPRITE_ENTRIES_EFFECT, 2);
             return set.Bytes();
         }(),
         true},
        {"frame count past the end", with([](SetFile& s) { s.count = 3; }), true},
        {"huge frame count", with([](SetFile& s) { s.count = 0xFFFFFFFF; }), true},
        {"last record cut short", good.substr(0, good.size() - 70), true},
        {"entry naming the record after the last", with([](SetFile& s) { s.entry[4000] = 2; }), true},
        {"entry far past the frames", with([](SetFile& s) { s.entry[10] = 0x7FFFFFFF; }), true},
        {"rectangle right of the skin", with([](SetFile& s) { s.records[1].right = 16.5f; }), false},
        {"rectangle above the skin", with([](SetFile& s) { s.records[0].top = -1.0f; }), false},
        {"rectangle below the skin", with([](SetFile& s) { s.records[0].bottom = 17.0f; }), false},
        {"rectangle of no number", with([nan](SetFile& s) { s.records[1].left = nan; }), false},
        {"a good file", good, false},
        {"mirrored rectangle inside the skin", with([](SetFile& s) { std::swap(s.records[0].left, s.records[0].right); }),
         false},
        {"rectangle edges on the skin's edges", with([](SetFile& s) { s.records[0].right = 16; s.records[0].bottom = 16; }),
         false},
        {"rectangle far past the skin on a record never drawn",
         with([](SetFile& s) {
             s.records[1].right = 999;
             s.records[1].duration = 0;
         }),
         false},
        {"negative entries other than -1 mean none", with([](SetFile& s) { s.entry[7] = -5; }), false},
        {"no records at all", with([](SetFile& s) {
             // No records means count 0, and then every entry must be none. The empty set is
             // accepted.
             s.records.clear();
             for (int32_t& e : s.entry) e = -1;
         }),
         false},
        {"bytes after the records", good + std::string(300, '\x55'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from cleared caches and a released group 1, so the head skin and set
        // are loaded again from disk. The skin assert below makes sure a refusal is not just a
        // missing skin.
        ResetSpriteSetCaches();
        g_pUITextures->ReleaseGroup(1);
        WriteSkin("Char/HeadClass11.txb", 16, 16);
        WriteData("Data/HeadClass11.cd2", c.bytes);
        const std::string before = Log();
        LoadHeadSpriteSets(0);
        ASSERT_GT(g_aiHeadTex[0], 0);
        // Only what this call added to the log is checked. The log's earlier length is used as the
        // cut point.
        const std::string added = Log().substr(before.size());
        if (c.refused) {
            EXPECT_EQ(g_apHeadIndex[0], nullptr);
            EXPECT_EQ(g_apHeadFrames[0], nullptr);
            EXPECT_NE(added.find("LoadSpriteSet: " + DataPathAsLogged("HeadClass11.cd2") + " refused"),
                      std::string::npos)
                << added;
            // A refused slot is not remembered as tried, so the good file must load on the very
            // next call.
            WriteData("Data/HeadClass11.cd2", good);
            LoadHeadSpriteSets(0);
            ASSERT_NE(g_apHeadFrames[0], nullptr);
            EXPECT_EQ(g_apHeadIndex[0][0], 2);
        } else {
            EXPECT_TRUE(added.empty()) << added;
            ASSERT_NE(g_apHeadIndex[0], nullptr);
            ASSERT_NE(g_apHeadFrames[0], nullptr);
            // Every entry the loader kept names a record inside the frame array, and the records
            // are the file's, byte for byte.
            const int n = g_apHeadIndex[0][0];
            for (int e = 0; e < SPRITE_ENTRIES_CHARACTER; ++e) EXPECT_LT(g_apHeadIndex[0][1 + e], n);
            // The check expects the loaded frames to be the file's records byte for byte, from
            // indexEnd onward, so it also needs the file to hold n whole records.
            const size_t frameBytes = (size_t)n * sizeof(SpriteFrame);
            ASSERT_GE(c.bytes.size(), indexEnd + frameBytes);
            EXPECT_EQ(memcmp(g_apHeadFrames[0], c.bytes.data() + indexEnd, frameBytes), 0);
        }
    }
}

// A set loads without its skin, whatever its rectangles say; the layers that need the skin draw
// nothing.
TEST_F(SpriteSetTest, SetWithoutItsSkinLoads) {
    // The record's right edge of 5000 would lie far outside any skin. The set is still written
    // with no skin file at all.
    WriteSet("HeadClass12.cd2", [] {
        SetFile set = DistinctSet(SPRITE_ENTRIES_CHARACTER, 1);
        set.records[0].right = 5000;
        return set;
    }());
    LoadHeadSpriteSets(1);
    // No skin loads, so the id stays -1, while the set's frames still load.
    EXPECT_EQ(g_aiHeadTex[1], -1);
    EXPECT_NE(g_apHeadFrames[1], nullptr);
}

}  // namespace
