// The sample folder's sprites as the world uses them: the world entry's sheets and single sets,
// the appear messages' sets and the sample monster load through the client's own loaders without
// a log line; the sprite pass shows a player character in every direction standing, walking,
// holding and striking with a weapon and lying dead, the NPC and the monster in every direction,
// every figure ending a little below its name anchor; the motion code plays the sequences out;
// and the shared sheets are painted where the scene and the windows cut them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/AppWindow.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "engine/graphics/TextureFile.h"
#include "engine/graphics/UITextures.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/SampleSpriteFolder.h"
#include "tests/support/TestEnv.h"
#include "tools/sampledata/SampleSprites.h"
#include "tools/sampledata/SampleWorldSprites.h"
#include "world/Actors.h"
#include "world/Motion.h"
#include "world/PlayerLayers.h"
#include "world/SpritePass.h"
#include "world/SpriteSets.h"

namespace {

const int kHeadWithTail = 4;
const int kClass = 1;

// The sprite writer's files, written once for every test here (the folder goes at exit).
const std::string& SampleFolder() { return samplesprites::Folder(); }

class SampleSpritesWorldTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        devicefixture::RecordDeviceTest::SetUp();
        samplesprites::ReadSpritesFromFolder();
        m_log = workDir() + "/Error.Log";
        CreateErrorLog(m_log.c_str());
        g_pUITextures = new CUITextures(device());
        ResetSpriteSetCaches();
        InitPlayerLayerTables();

        m_savedActors = g_pActors;
        m_savedMap = g_pActorSlotById;
        m_savedDecals = g_pDecals;
        m_savedMe = g_wMyActor;
        g_pActors = static_cast<Actor*>(calloc(MAX_ACTORS, sizeof(Actor)));
        g_pActorSlotById = static_cast<WORD*>(calloc(MAX_ACTORS, sizeof(WORD)));
        g_pDecals = static_cast<Decal*>(calloc(MAX_DECALS, sizeof(Decal)));
        g_nDecals = 0;
        g_wMyActor = NO_ACTOR;
        D3DXMatrixIdentity(&g_matBillboard);
        g_iFrameCounter = g_iFrameCounter720 = 0;
        g_iFrameSteps = 1;
        g_fFrameSteps = 1.0f;
    }
    void TearDown() override {
        free(g_pActors);
        free(g_pActorSlotById);
        free(g_pDecals);
        g_pActors = m_savedActors;
        g_pActorSlotById = m_savedMap;
        g_pDecals = m_savedDecals;
        g_wMyActor = m_savedMe;
        ResetSpriteSetCaches();
        delete g_pUITextures;
        g_pUITextures = nullptr;
        memset(g_szErrorLogPath, 0, sizeof g_szErrorLogPath);
        devicefixture::RecordDeviceTest::TearDown();
    }

    // The log's lines after its time-stamped first one.
    std::string LoggedEvents() const {
        const std::string log = testenv::ReadFile(m_log);
        const size_t first = log.find("\r\n");
        return first == std::string::npos ? log : log.substr(first + 2);
    }

    // What the world entry and the appear messages of the sample actors load.
    void LoadSampleActors() {
        LoadGameSprites();
        LoadHelmetSprites();
        LoadBodySpriteSet(kClass);
        LoadHeadSpriteSets(kHeadWithTail);
        LoadWeaponSpriteSet(kClass);
        LoadMonsterSpriteSet(sampledata::kSampleMonsterKind);
    }
    // Everything the sample folder holds.
    void LoadWorld() {
        LoadGameSprites();
        LoadHelmetSprites();
        for (int c = 1; c < BODY_SETS; ++c) {
            LoadBodySpriteSet(c);
            LoadWeaponSpriteSet(c);
        }
        for (int h = 0; h < HEAD_SETS; ++h) LoadHeadSpriteSets(h);
        LoadMonsterSpriteSet(sampledata::kSampleMonsterKind);
    }

    // An actor in slot 1, present and fully faded in.
    Actor& Place(BYTE kind) {
        Actor& a = g_pActors[1];
        memset(&a, 0, sizeof a);
        a.m_bUsed = 1;
        a.m_bActive = 1;
        a.m_byKind = kind;
        a.m_fAlpha = 1.0f;
        a.m_fBrightness = 1.0f;
        a.m_wServerId = 1;
        g_pActorSlotById[1] = 1;
        return a;
    }
    static void Pose(Actor& a, int motion, int dir8, int dir4, int frame) {
        a.m_byMotion = static_cast<BYTE>(motion);
        a.m_iDir8 = dir8;
        a.m_iDir4 = dir4;
        for (int ch = 0; ch < ACTOR_CHANNELS; ++ch) {
            a.m_afFrameIndex[ch] = static_cast<float>(frame);
            a.m_afFrameTime[ch] = 0.0f;
        }
    }
    // Per layer: its part code when shown, '.' when not.
    static std::string Shown(const Actor& a) {
        std::string s;
        for (int l = 0; l < ACTOR_LAYERS; ++l) s += a.m_abLayerShown[l] ? static_cast<char>('0' + a.m_abyLayerPart[l]) : '.';
        return s;
    }
    // The layer that shows a part, -1 none.
    static int LayerOf(const Actor& a, int part) {
        for (int l = 0; l < ACTOR_LAYERS; ++l)
            if (a.m_abLayerShown[l] && a.m_abyLayerPart[l] == part) return l;
        return -1;
    }
    // The span of a layer quad along the screen's x (local y, the billboard being the identity)
    // and its height (z).
    struct Span {
        float minY = 1e9f, maxY = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    };
    static Span SpanOf(const SpriteVertex* q) {
        Span s;
        for (int k = 0; k < 4; ++k) {
            s.minY = std::min(s.minY, q[k].y);
            s.maxY = std::max(s.maxY, q[k].y);
            s.minZ = std::min(s.minZ, q[k].z);
            s.maxZ = std::max(s.maxZ, q[k].z);
        }
        return s;
    }

    std::string m_log;
    Actor* m_savedActors = nullptr;
    WORD* m_savedMap = nullptr;
    Decal* m_savedDecals = nullptr;
    WORD m_savedMe = 0;
};

TEST_F(SampleSpritesWorldTest, TheListNamesExactlyTheFilesWritten) {
    std::set<std::string> listed, found;
    for (const std::string& name : sampledata::SampleSpriteFileList()) EXPECT_TRUE(listed.insert(name).second) << name;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SampleFolder())) {
        if (entry.is_regular_file()) found.insert(std::filesystem::relative(entry.path(), SampleFolder()).string());
    }
    EXPECT_EQ(found, listed);
}

TEST_F(SampleSpritesWorldTest, WorldEntryAndAppearLoadersReadEverySetWithoutALogLine) {
    LoadWorld();
    EXPECT_EQ(LoggedEvents(), "");

    struct Sheet {
        const char* name;
        int slot, width, height;
    } sheets[] = {
        {"ExtEffect", g_iExtEffectTex, 512, 512}, {"Skill", g_iSkillTex, 256, 512},     {"Item", g_iItemTex, 1024, 1024},
        {"Item2", g_iItem2Tex, 1024, 1024},      {"npcpic01", g_iNpcPicTex, 512, 512},
    };
    for (const Sheet& s : sheets) {
        SCOPED_TRACE(s.name);
        ASSERT_GT(s.slot, 0);
        EXPECT_EQ(g_pUITextures->m_aiWidth[s.slot], s.width);
        EXPECT_EQ(g_pUITextures->m_aiHeight[s.slot], s.height);
    }
    EXPECT_GT(g_iNpcTex, 0);
    EXPECT_NE(g_pNpcFrames, nullptr);
    EXPECT_GT(g_iEmotionTex, 0);
    EXPECT_NE(g_pEmotionFrames, nullptr);
    EXPECT_NE(g_apWeaponFrames[0], nullptr);
    EXPECT_GT(g_aiMonsterTex[sampledata::kSampleMonsterKind], 0);
    EXPECT_NE(g_apMonsterFrames[sampledata::kSampleMonsterKind], nullptr);
    for (int c = 1; c < WEAPON_SETS; ++c) EXPECT_EQ(g_apWeaponFrames[c] != nullptr, g_aszWeaponSetName[c][0] != '\0') << c;

    // A class's weapon set cuts its rectangles from whichever weapon is held: every record lies
    // inside every weapon skin, which therefore all have one size.
    const int first = sampledata::kSampleWeaponTypes[0] - 1;
    for (int w : sampledata::kSampleWeaponTypes) {
        SCOPED_TRACE(w);
        ASSERT_GT(g_aiWeaponTex[w - 1], 0);
        EXPECT_EQ(g_afWeaponTexW[w - 1], g_afWeaponTexW[first]);
        EXPECT_EQ(g_afWeaponTexH[w - 1], g_afWeaponTexH[first]);
    }
    for (int c = 0; c < WEAPON_SETS; ++c) {
        if (g_apWeaponFrames[c] == nullptr) continue;
        for (int r = 0; r < g_apWeaponIndex[c][0]; ++r) {
            const SpriteFrame& f = g_apWeaponFrames[c][r];
            if (f.m_wDuration == 0) continue;
            for (float u : {f.m_fLeft, f.m_fRight}) EXPECT_TRUE(u >= 0 && u <= g_afWeaponTexW[first]) << c << " " << r;
            for (float v : {f.m_fTop, f.m_fBottom}) EXPECT_TRUE(v >= 0 && v <= g_afWeaponTexH[first]) << c << " " << r;
        }
    }
}

TEST_F(SampleSpritesWorldTest, PlayerShowsBodyHeadAndTailInEveryDirectionStandingAndWalking) {
    LoadSampleActors();
    Actor& a = Place(ACTOR_KIND_PLAYER);
    a.m_abyLook[LOOK_HEAD] = kHeadWithTail;
    a.m_abyLook[LOOK_CLASS] = kClass;
    a.m_abyLook[LOOK_WEAPON] = 2;  // held, but not drawn on foot
    for (int motion : {0, 1}) {
        for (int d = 0; d < 8; ++d) {
            for (int frame = 0; frame < (motion == 1 ? 4 : 1); ++frame) {
                SCOPED_TRACE(testing::Message() << "motion " << motion << " direction " << d << " frame " << frame);
                Pose(a, motion, d, d / 2, frame);
                UpdateActorSprites();
                std::string expected;
                for (int l = 0; l < ACTOR_LAYERS; ++l) {
                    const int part = a.m_abyLayerPart[l];
                    expected += part >= LAYER_PART_BODY && part <= LAYER_PART_TAIL ? static_cast<char>('0' + part) : '.';
                }
                EXPECT_EQ(Shown(a), expected);
                // The head sits on the body's shoulders.
                const Span body = SpanOf(a.m_aLayerQuad[LayerOf(a, LAYER_PART_BODY)]);
                const Span head = SpanOf(a.m_aLayerQuad[LayerOf(a, LAYER_PART_HEAD)]);
                EXPECT_GT(head.maxZ, body.maxZ);
                EXPECT_LT(head.minZ, body.maxZ);
            }
        }
    }

    // The left-facing directions are the right-facing pictures turned over.
    const struct {
        int right, left;
    } mirrors[] = {{1, 7}, {2, 6}, {3, 5}};
    for (const auto& m : mirrors) {
        SCOPED_TRACE(testing::Message() << "directions " << m.right << " and " << m.left);
        Pose(a, 0, m.right, 0, 0);
        UpdateActorSprites();
        const SpriteVertex* q = a.m_aLayerQuad[LayerOf(a, LAYER_PART_BODY)];
        const Span right = SpanOf(q);
        const float rightU0 = q[0].u, rightU1 = q[1].u;
        Pose(a, 0, m.left, 0, 0);
        UpdateActorSprites();
        q = a.m_aLayerQuad[LayerOf(a, LAYER_PART_BODY)];
        const Span left = SpanOf(q);
        EXPECT_FLOAT_EQ(left.minY, -right.maxY);
        EXPECT_FLOAT_EQ(left.maxY, -right.minY);
        EXPECT_GT(rightU0, rightU1);
        EXPECT_FLOAT_EQ(q[0].u, rightU1);
        EXPECT_FLOAT_EQ(q[1].u, rightU0);
    }
}

TEST_F(SampleSpritesWorldTest, PlayerHoldsStrikesWithAndCastsWithItsWeapon) {
    LoadSampleActors();
    Actor& a = Place(ACTOR_KIND_PLAYER);
    a.m_abyLook[LOOK_HEAD] = kHeadWithTail;
    a.m_abyLook[LOOK_CLASS] = kClass;
    const struct {
        int weapon, motion;
    } cases[] = {{2, 12}, {2, 22}, {3, 13}, {3, 23}, {5, 15}, {5, 25}, {6, 16}, {6, 26}, {6, 5}, {6, 6}};
    for (const auto& c : cases) {
        for (int d = 0; d < 4; ++d) {
            SCOPED_TRACE(testing::Message() << "weapon " << c.weapon << " motion " << c.motion << " direction " << d);
            a.m_abyLook[LOOK_WEAPON] = static_cast<BYTE>(c.weapon);
            Pose(a, c.motion, 0, d, 0);
            UpdateActorSprites();
            const int weapon = LayerOf(a, LAYER_PART_WEAPON);
            ASSERT_GE(weapon, 0) << Shown(a);
            EXPECT_GE(LayerOf(a, LAYER_PART_BODY), 0);
            EXPECT_GE(LayerOf(a, LAYER_PART_HEAD), 0);
            // The weapon is in the hand on the side the character faces (directions 0 and 1 face
            // right, 2 and 3 left).
            const Span body = SpanOf(a.m_aLayerQuad[LayerOf(a, LAYER_PART_BODY)]);
            const Span held = SpanOf(a.m_aLayerQuad[weapon]);
            const float bodyMiddle = (body.minY + body.maxY) / 2, weaponMiddle = (held.minY + held.maxY) / 2;
            if (d < 2) {
                EXPECT_GT(weaponMiddle, bodyMiddle);
            } else {
                EXPECT_LT(weaponMiddle, bodyMiddle);
            }
        }
    }
}

TEST_F(SampleSpritesWorldTest, DeadPlayerLiesWithItsHeadBesideTheBody) {
    LoadSampleActors();
    Actor& a = Place(ACTOR_KIND_PLAYER);
    a.m_abyLook[LOOK_HEAD] = kHeadWithTail;
    a.m_abyLook[LOOK_CLASS] = kClass;
    a.m_abyLook[LOOK_HEADGEAR] = 1;
    // Every frame of the death motion, the first too: the headgear's picture stays turned on its
    // side all through it.
    for (int d = 0; d < 4; ++d) {
        for (int frame = 0; frame < 2; ++frame) {
            SCOPED_TRACE(testing::Message() << "direction " << d << " frame " << frame);
            Pose(a, MOTION_DEATH, 0, d, frame);
            UpdateActorSprites();
            const int head = LayerOf(a, LAYER_PART_HEAD), cap = LayerOf(a, LAYER_PART_HEADGEAR);
            ASSERT_GE(head, 0) << Shown(a);
            ASSERT_GE(cap, 0) << Shown(a);
            const Span body = SpanOf(a.m_aLayerQuad[LayerOf(a, LAYER_PART_BODY)]);
            const Span face = SpanOf(a.m_aLayerQuad[head]);
            const Span helmet = SpanOf(a.m_aLayerQuad[cap]);
            // Lying flat: the body is wider than tall, the head no higher than the body, and head
            // and headgear lie beyond the neck end of the body (meeting it at the neck, a few
            // pixels deep), the crown outermost.
            EXPECT_GT(body.maxY - body.minY, body.maxZ - body.minZ);
            EXPECT_LT(face.maxZ, body.maxZ + 1.0f);
            const float neck = 5.0f / 15.0f;
            const float faceMiddle = (face.minY + face.maxY) / 2, capMiddle = (helmet.minY + helmet.maxY) / 2;
            if (d < 2) {
                EXPECT_LT(face.maxY, body.minY + neck);
                EXPECT_LT(capMiddle, faceMiddle);
            } else {
                EXPECT_GT(face.minY, body.maxY - neck);
                EXPECT_GT(capMiddle, faceMiddle);
            }
        }
    }
}

TEST_F(SampleSpritesWorldTest, NpcAndMonsterShowInEveryDirectionAndMotion) {
    LoadSampleActors();
    for (int model : {sampledata::kSampleNpcModel, 127}) {
        Actor& npc = Place(ACTOR_KIND_NPC);
        npc.m_wModel = static_cast<WORD>(model);
        for (int d = 0; d < 4; ++d) {
            for (int frame = 0; frame < 4; ++frame) {
                SCOPED_TRACE(testing::Message() << "model " << model << " direction " << d << " frame " << frame);
                Pose(npc, 0, 0, d, frame);
                UpdateActorSprites();
                EXPECT_EQ(Shown(npc), "0.......");
            }
        }
    }
    Actor& monster = Place(ACTOR_KIND_MONSTER);
    monster.m_wModel = sampledata::kSampleMonsterKind;
    for (int motion : {0, 1, 3, 4, 5, 6, 7, 10, 20}) {
        for (int d = 0; d < 4; ++d) {
            SCOPED_TRACE(testing::Message() << "motion " << motion << " direction " << d);
            Pose(monster, motion, 0, d, 0);
            UpdateActorSprites();
            EXPECT_EQ(Shown(monster), "0.......");
            EXPECT_EQ(monster.m_iLeadLayer, 0);
            // The picking rectangle covers the slime.
            EXPECT_GT(monster.m_avPickCorner[0][2], monster.m_avPickCorner[2][2]);
        }
    }
}

// The name anchor is where the speech balloon stands on and the cursor's name label hangs from:
// every sample figure must end below it in every pose, direction and frame, with or without its
// helmet and weapon, and its tallest pose must still come close to it, so that the label sits
// just over the head rather than on it or far above it. The billboard is the identity, so a
// quad's height is its height on the sprite and the anchor's half unit of world height adds
// straight on.
TEST_F(SampleSpritesWorldTest, EveryFigureEndsALittleBelowItsNameAnchor) {
    constexpr float kClear = 0.2f;  // the least room left between the figure's top and the anchor
    constexpr float kReach = 0.6f;  // the most room the tallest pose leaves
    LoadWorld();

    // The highest point of the actor's shown layers, checked against its anchor and kept when it
    // is the highest of the poses asked for (if any); `where` names the pose.
    struct Tallest {
        float top = -1e9f;
        std::string where;
    };
    auto measure = [](const Actor& a, const std::function<std::string()>& where, Tallest* tallest) {
        float top = -1e9f;
        for (int l = 0; l < ACTOR_LAYERS; ++l)
            if (a.m_abLayerShown[l]) top = std::max(top, SpanOf(a.m_aLayerQuad[l]).maxZ);
        if (top == -1e9f) return;
        EXPECT_LT(top, a.m_vNameAnchor[2] - kClear) << where() << ": the top at " << top << ", the anchor at "
                                                    << a.m_vNameAnchor[2];
        if (tallest != nullptr && top > tallest->top) *tallest = {top, where()};
    };
    auto expectReach = [&](const Tallest& tallest, const char* figure) {
        SCOPED_TRACE(figure);
        ASSERT_GT(tallest.top, 0.0f) << "nothing was drawn";
        const float anchor = g_pActors[1].m_vNameAnchor[2];
        EXPECT_GT(tallest.top, anchor - kReach) << tallest.where << ": the top at " << tallest.top << ", the anchor at "
                                                << anchor;
    };

    // Every class standing with a helmet; the own character's and the walker's classes in every
    // motion, direction and frame, with each weapon and head (a tail or none), helmet or not.
    {
        Actor& a = Place(ACTOR_KIND_PLAYER);
        a.m_abyLook[LOOK_HEAD] = kHeadWithTail;
        a.m_abyLook[LOOK_HEADGEAR] = 1;
        for (int c = 1; c < BODY_SETS; ++c) {
            if (g_apBodyFrames[c] == nullptr) continue;
            a.m_abyLook[LOOK_CLASS] = static_cast<BYTE>(c);
            Pose(a, MOTION_STAND, 0, 0, 0);
            UpdateActorSprites();
            measure(a, [&] { return "class " + std::to_string(c) + " standing"; }, nullptr);
        }
    }
    Tallest standing;
    for (int c : {1, 2}) {
        for (int head : {2, kHeadWithTail}) {
            for (int headgear : {0, 1}) {
                for (int weapon : {0, 2, 3, 5, 6}) {
                    Actor& a = Place(ACTOR_KIND_PLAYER);
                    a.m_abyLook[LOOK_CLASS] = static_cast<BYTE>(c);
                    a.m_abyLook[LOOK_HEAD] = static_cast<BYTE>(head);
                    a.m_abyLook[LOOK_HEADGEAR] = static_cast<BYTE>(headgear);
                    a.m_abyLook[LOOK_WEAPON] = static_cast<BYTE>(weapon);
                    for (int motion = 0; motion < 30; ++motion) {
                        for (int d = 0; d < 8; ++d) {
                            for (int frame = 0; frame < 4; ++frame) {
                                Pose(a, motion, d, d % 4, frame);
                                UpdateActorSprites();
                                measure(a, [&] {
                                    return "class " + std::to_string(c) + " head " + std::to_string(head) + " helmet " +
                                           std::to_string(headgear) + " weapon " + std::to_string(weapon) + " motion " +
                                           std::to_string(motion) + " direction " + std::to_string(d) + " frame " +
                                           std::to_string(frame);
                                }, headgear == 0 && motion == MOTION_STAND ? &standing : nullptr);
                            }
                        }
                    }
                }
            }
        }
    }
    expectReach(standing, "a character standing bareheaded");

    Tallest npc;
    for (int model : {sampledata::kSampleNpcModel, 127}) {
        Actor& a = Place(ACTOR_KIND_NPC);
        a.m_wModel = static_cast<WORD>(model);
        for (int d = 0; d < 4; ++d) {
            for (int frame = 0; frame < 4; ++frame) {
                Pose(a, 0, 0, d, frame);
                UpdateActorSprites();
                measure(a, [&] {
                    return "npc " + std::to_string(model) + " direction " + std::to_string(d) + " frame " +
                           std::to_string(frame);
                }, &npc);
            }
        }
    }
    expectReach(npc, "the NPC");

    Tallest monster;
    Actor& m = Place(ACTOR_KIND_MONSTER);
    m.m_wModel = sampledata::kSampleMonsterKind;
    for (int motion = 0; motion < 30; ++motion) {
        for (int d = 0; d < 4; ++d) {
            for (int frame = 0; frame < 4; ++frame) {
                Pose(m, motion, 0, d, frame);
                UpdateActorSprites();
                measure(m, [&] {
                    return "monster motion " + std::to_string(motion) + " direction " + std::to_string(d) + " frame " +
                           std::to_string(frame);
                }, &monster);
            }
        }
    }
    expectReach(monster, "the monster");
}

TEST_F(SampleSpritesWorldTest, MotionsAndEmotionsPlayOutAndEnd) {
    LoadSampleActors();
    // A walking character steps through its four frames and starts again.
    Actor& player = Place(ACTOR_KIND_PLAYER);
    player.m_abyLook[LOOK_HEAD] = kHeadWithTail;
    player.m_abyLook[LOOK_CLASS] = kClass;
    SetActorMotion(1, MOTION_WALK);
    std::vector<int> frames;
    for (int i = 0; i < 80 && frames.size() < 5; ++i) {
        const int f = static_cast<int>(player.m_afFrameIndex[CHANNEL_BODY]);
        if (frames.empty() || frames.back() != f) frames.push_back(f);
        AdvancePlayerMotion(1);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 0}));

    // The monster's attack ends in its stance, and its death leaves the world.
    Actor& monster = Place(ACTOR_KIND_MONSTER);
    monster.m_wModel = sampledata::kSampleMonsterKind;
    SetActorMotion(1, MOTION_ATTACK);
    EXPECT_GT(GetMonsterMotionHitFrames(1, MOTION_ATTACK), 0);
    EXPECT_LT(GetMonsterMotionHitFrames(1, MOTION_ATTACK), GetMonsterMotionFrames(1, MOTION_ATTACK));
    for (int i = 0; i < 60 && monster.m_byMotion == MOTION_ATTACK; ++i) AdvanceMonsterMotion(1);
    EXPECT_EQ(monster.m_byMotion, MOTION_STANCE);
    monster.m_bDead = 1;
    SetActorMotion(1, MOTION_DEATH);
    int steps = 0;
    while (monster.m_bActive && steps < 200) {
        AdvanceMonsterMotion(1);
        ++steps;
    }
    EXPECT_EQ(monster.m_bActive, 0);
    EXPECT_GT(steps, 30);

    // Every emotion bobs over the head for a while and then ends.
    Actor& a = Place(ACTOR_KIND_NPC);
    for (int e = 1; e <= 24; ++e) {
        SCOPED_TRACE(e);
        a.m_iEmotion = e;
        memset(a.m_aiEmotionFrame, 0, sizeof a.m_aiEmotionFrame);
        memset(a.m_aiEmotionTime, 0, sizeof a.m_aiEmotionTime);
        UpdateActorSprites();
        EXPECT_EQ(a.m_abEmotionShown[0], 1);
        EXPECT_EQ(a.m_abEmotionShown[1], 0);
        // Above the NPC's hat.
        EXPECT_GT(SpanOf(a.m_aEmotionQuad[0]).minZ, SpanOf(a.m_aLayerQuad[0]).maxZ);
        int frames = 0;
        while (a.m_iEmotion != 0 && frames < 300) {
            AdvanceActorEmotion(1);
            ++frames;
        }
        EXPECT_EQ(a.m_iEmotion, 0);
        EXPECT_GT(frames, 60);
    }
}

// The sheets decoded as the loaders decode them, A8R8G8B8.
class SampleSheetsTest : public ::testing::Test {
protected:

    struct Picture {
        int width = 0, height = 0;
        std::vector<uint32_t> texels;
        uint32_t At(int x, int y) const { return texels[static_cast<size_t>(y) * width + x]; }
        int Alpha(int x, int y) const { return static_cast<int>(At(x, y) >> 24); }
    };
    static Picture Decode(const std::string& name) {
        Picture p;
        const std::string path = SampleFolder() + "/" + name;
        TxbHeader header;
        if (!ReadTXBHeader(path.c_str(), &header)) return p;
        std::vector<BYTE> file(TXB_WORK_BUFFER_BYTES), inflated(TXB_WORK_BUFFER_BYTES);
        p.texels.assign(static_cast<size_t>(header.wWidth) * header.wHeight, 0);
        if (!DecodeTXB(path.c_str(), &header, p.texels.data(), D3DFMT_A8R8G8B8, header.wWidth * 4, &p.width, &p.height,
                       file.data(), inflated.data()))
            p.width = p.height = 0;
        return p;
    }
};

TEST_F(SampleSheetsTest, ExtEffectPaintsEachPictureTheSceneCuts) {
    const Picture p = Decode("Texture/ExtEffect.txb");
    ASSERT_EQ(p.width, sampledata::kExtEffectSize);
    ASSERT_EQ(p.height, sampledata::kExtEffectSize);
    // The rectangles as the actor records, the ground cursor and the decals give them in 511ths,
    // and the notice box of the image table.
    const struct {
        const char* name;
        int x0, y0, x1, y1;
    } pictures[] = {
        {"shadow", 2, 67, 31, 96},       {"ground cursor", 34, 66, 65, 97}, {"ring decal", 1, 1, 64, 64},
        {"circle decal", 1, 99, 128, 226}, {"status box", 68, 2, 145, 93},   {"notice box", 131, 180, 253, 254},
    };
    for (const auto& r : pictures) {
        SCOPED_TRACE(r.name);
        int painted = 0;
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x) painted += p.Alpha(x, y) > 0;
        EXPECT_GT(painted, (r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1) / 10);
        // Nothing spills over the edges of the rectangle.
        for (int x = r.x0; x <= r.x1; ++x) {
            if (r.y0 > 0) {
                EXPECT_EQ(p.Alpha(x, r.y0 - 1), 0) << x;
            }
            EXPECT_EQ(p.Alpha(x, r.y1 + 1), 0) << x;
        }
    }
    // The shadow darkens the ground at its middle and fades to nothing at its rim.
    const uint32_t middle = p.At(16, 81);
    EXPECT_GT(middle >> 24, 0x80u);
    EXPECT_LT(middle & 0xFF, 0x40u);
    EXPECT_EQ(p.Alpha(2, 67), 0);
    // The box is stretched over the text: its whole rectangle is covered, to the corners' insides.
    for (int x : {134, 250})
        for (int y : {183, 251}) EXPECT_GT(p.Alpha(x, y), 0x80) << x << " " << y;
}

TEST_F(SampleSheetsTest, IconSheetsPaintEveryCellAtItsPlace) {
    const struct {
        const char* name;
        int width, height, columns, cells;
    } sheets[] = {
        {"Texture/Item.txb", 1024, 1024, 33, 1221},
        {"Texture/Item2.txb", 1024, 1024, 33, 1221},
        {"Texture/Skill.txb", 256, 512, 8, 144},
    };
    for (const auto& s : sheets) {
        SCOPED_TRACE(s.name);
        const Picture p = Decode(s.name);
        ASSERT_EQ(p.width, s.width);
        ASSERT_EQ(p.height, s.height);
        for (int n : {0, 1, s.columns - 1, s.columns, s.cells - 1}) {
            SCOPED_TRACE(n);
            const int x = (n % s.columns) * 31 + 1, y = (n / s.columns) * 27 + 1;
            // A 30 x 26 cell, painted to its corners, with the one-pixel gap around it empty.
            EXPECT_GT(p.Alpha(x, y), 0);
            EXPECT_GT(p.Alpha(x + 29, y + 25), 0);
            EXPECT_EQ(p.Alpha(x - 1, y), 0);
            EXPECT_EQ(p.Alpha(x + 30, y + 25), 0);
            EXPECT_EQ(p.Alpha(x, y + 26), 0);
        }
    }
    const Picture npc = Decode("Texture/npcpic01.txb");
    ASSERT_EQ(npc.width, 512);
    ASSERT_EQ(npc.height, 512);
    for (int x : {1, 256})
        for (int y : {1, 256}) {
            EXPECT_GT(npc.Alpha(x + 2, y + 2), 0) << x << " " << y;
            EXPECT_GT(npc.Alpha(x + 250, y + 250), 0) << x << " " << y;
        }
}

}  // namespace
