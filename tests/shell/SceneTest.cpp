// The scene of a play frame on the record device: the order of the world passes, what each actor
// shows, the windows' painters, the notice, the cursor and the rules that place and colour the
// labels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "common/AppWindow.h"
#include "common/Settings.h"
#include "effects/Missiles.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/SpriteVertex.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "net/SocialMessages.h"
#include "platform/d3d8/Recorder.h"
#include "shell/Scene.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/ScreenQuads.h"
#include "ui/Chat.h"
#include "ui/GameMouse.h"
#include "ui/Input.h"
#include "ui/ItemWindows.h"
#include "ui/PreGame.h"
#include "ui/Shortcut.h"
#include "ui/UISprites.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/DataTables.h"
#include "world/DrawLists.h"
#include "world/GroundItems.h"
#include "world/Motion.h"
#include "world/Movement.h"
#include "world/Picking.h"
#include "world/SpriteSets.h"

namespace {

using d3d8::Command;
using d3d8::CommandType;

// A quad that tells which draw it is: its first corner's x.
void TagQuad(SpriteVertex* quad, float tag) {
    // Only x and colour are written: every corner gets the tag as its x and opaque white as its
    // colour, so each draw can be identified by its first vertex and its starting colours are
    // known.
    for (int i = 0; i < 4; ++i) {
        quad[i].x = tag;
        quad[i].color = 0xFFFFFFFF;
    }
}

// The first four bytes of the recorded vertex data are read as a float, which is the first
// corner's x as TagQuad fills it.
float FirstX(const Command& draw) {
    float x;
    memcpy(&x, draw.vertices.data(), sizeof x);
    return x;
}

// The tags of the sprite quads drawn, in order, each with the destination blend it was drawn
// with; and how often the destination blend was set while they were drawn.
struct SpriteDraws {
    std::vector<float> tags;
    // Holds the DESTBLEND value last set before each draw, or 0 when none was set in the
    // recording.
    std::vector<DWORD> blends;
    std::vector<DWORD> secondColours;  // the colour of each quad's second corner
};
// The recording is walked in order, tracking the last destination blend set. Only draws with
// SpriteVertex's stride are listed, so screen-space image draws are left out.
SpriteDraws RecordedSpriteDraws() {
    SpriteDraws out;
    DWORD blend = 0;
    for (const Command& c : d3d8::RecordedCommands()) {
        if (c.type == CommandType::RenderState && c.state == D3DRS_DESTBLEND) blend = c.value;
        if (c.type != CommandType::DrawPrimitive || c.stride != sizeof(SpriteVertex)) continue;
        out.tags.push_back(FirstX(c));
        out.blends.push_back(blend);
        SpriteVertex v[4];
        memcpy(v, c.vertices.data(), sizeof v);
        // Only the second corner's colour is kept, which is enough to tell a graded draw from a
        // white one.
        out.secondColours.push_back(v[1].color);
    }
    return out;
}

// The screen-space draws, each by its top-left vertex (a placed image stands half a pixel up and
// left of its position, as pixel centres lie at whole coordinates).
std::vector<std::pair<float, float>> RecordedImageCorners() {
    // Only draws with the recorded screen-vertex stride count, and their second vertex is taken as
    // the top-left corner.
    std::vector<std::pair<float, float>> out;
    for (const Command& c : devicefixture::Recorded(CommandType::DrawPrimitive)) {
        if (c.stride != sizeof(devicefixture::RecordedScreenVertex)) continue;
        const auto v = devicefixture::ScreenVertices(c);
        out.push_back({v[1].x, v[1].y});
    }
    return out;
}

// Each scene runs on the record device against world tables the fixture owns.
class SceneTest : public devicefixture::RecordDeviceTest {
protected:
    // The world tables are sized to their maxima and the globals point into them, so every slot a
    // test names exists. Every list count starts at 0 and the state is play.
    void SetUp() override {
        RecordDeviceTest::SetUp();
        g_pd3dDevice = device();
        g_pUITextures = new CUITextures(device());
        m_actors.assign(MAX_ACTORS, Actor{});
        m_items.assign(MAX_GROUND_ITEMS, GroundItem{});
        m_items2.assign(MAX_GROUND_ITEMS2, GroundItem{});
        m_decals.assign(MAX_DECALS, Decal{});
        g_pActors = m_actors.data();
        g_pGroundItems = m_items.data();
        g_pGroundItems2 = m_items2.data();
        g_pDecals = m_decals.data();
        g_nDecals = g_nActorDrawList = g_nVisibleGroundItems = g_nVisibleGroundItems2 = 0;
        g_bAppActive = 1;
        g_iGameState = STATE_PLAY;
        g_iGamePhase = PHASE_PLAY;
        g_wMyActor = NO_ACTOR;
        g_iCursorTargetKind = CURSOR_TARGET_NONE;
        g_bGroundCursor = 0;
        g_iNameDisplayMode = 0;
        g_iWalkTargetKind = 0;
        g_iWalkTargetSlot = -1;
        g_iMouseTex = -1;
        g_iNoticeTimer = 0;
        g_iMoveMarkerTime = 0;
        g_dwFade = 0;
        g_iRaidaMapMode = 0;
        // Tests replace window painters, so the table is saved here and restored in TearDown.
        memcpy(m_savedPainters, g_apfnWindowPainter, sizeof m_savedPainters);
        ResetWindowStates();
        // Commands from set-up are cleared so that each test sees only the frames it draws.
        d3d8::ClearRecording();
    }

    void TearDown() override {
        memcpy(g_apfnWindowPainter, m_savedPainters, sizeof m_savedPainters);
        ResetWindowStates();
        // Each image made through MakeImage is deleted and its global slot set to null, so no
        // later test draws it.
        for (CImage** ppImage : m_madeImages) {
            delete *ppImage;
            *ppImage = nullptr;
        }
        delete g_pUITextures;
        g_pUITextures = nullptr;
        g_pd3dDevice = nullptr;
        g_pActors = nullptr;
        g_pGroundItems = g_pGroundItems2 = nullptr;
        g_pDecals = nullptr;
        g_nDecals = g_nActorDrawList = g_nVisibleGroundItems = g_nVisibleGroundItems2 = 0;
        g_iGameState = g_iGamePhase = 0;
        g_bAppActive = 0;
        RecordDeviceTest::TearDown();
    }

    // An interface image of the given size made for the test.
    void MakeImage(CImage** ppImage, float w, float h) {
        *ppImage = new CImage(device());
        (*ppImage)->Init(256.0f, 256.0f, w, h, 0.0f, 0.0f);
        // The slot's address is kept so TearDown can free the image and clear the global.
        m_madeImages.push_back(ppImage);
    }

    // The actor is marked used and active and appended to the draw list at depth 0; the caller
    // sets every other field.
    Actor& ListActor(WORD slot, BYTE kind) {
        Actor& a = m_actors[slot];
        a.m_bUsed = 1;
        a.m_bActive = 1;
        a.m_byKind = kind;
        g_ActorDrawList[g_nActorDrawList++] = DrawListEntry{slot, 0.0f};
        return a;
    }

    std::vector<Actor> m_actors;
    std::vector<GroundItem> m_items, m_items2;
    std::vector<Decal> m_decals;
    WindowPainter m_savedPainters[WINDOW_COUNT];
    std::vector<CImage**> m_madeImages;
};

TEST_F(SceneTest, NothingIsDrawnInactiveAndOutsidePlayOnlyThePresent) {
    // An inactive application issues no device command at all.
    g_bAppActive = 0;
    DrawScene();
    EXPECT_TRUE(d3d8::RecordedCommands().empty());

    g_bAppActive = 1;
    // Outside play only the Present is issued, with no scene begun.
    g_iGameState = STATE_MAP_CHANGE;
    DrawScene();
    EXPECT_TRUE(devicefixture::Recorded(CommandType::BeginScene).empty());
    EXPECT_EQ(devicefixture::Recorded(CommandType::Present).size(), 1u);

    d3d8::ClearRecording();
    g_iGameState = STATE_PLAY;
    DrawScene();
    EXPECT_EQ(devicefixture::Recorded(CommandType::BeginScene).size(), 1u);
    EXPECT_EQ(devicefixture::Recorded(CommandType::EndScene).size(), 1u);
    const auto all = d3d8::RecordedCommands();
    ASSERT_FALSE(all.empty());
    // In play the frame is one BeginScene and EndScene pair and ends with the Present.
    EXPECT_EQ(all.back().type, CommandType::Present);
}

TEST_F(SceneTest, TheWorldPassesDrawBackToFrontInTheirOrder) {
    // One of each: ground cursor, decal, the actor's shadow and layer, both item lists, emotion.
    g_bGroundCursor = 1;
    g_iNameDisplayMode = 1;
    TagQuad(g_GroundCursorQuad, 1);
    g_nDecals = 1;
    TagQuad(m_decals[0].m_aQuad, 2);
    Actor& monster = ListActor(7, ACTOR_KIND_MONSTER);
    TagQuad(monster.m_aShadowQuad, 3);
    monster.m_abLayerShown[0] = 1;
    TagQuad(monster.m_aLayerQuad[0], 4);
    // Emotion 2 is drawn from emotion quad 1, the one marked shown.
    monster.m_iEmotion = 2;
    monster.m_abEmotionShown[1] = 1;
    TagQuad(monster.m_aEmotionQuad[1], 7);
    m_items[3].m_bUsed = 1;
    TagQuad(m_items[3].m_Quad, 5);
    g_VisibleGroundItems[g_nVisibleGroundItems++] = DrawListEntry{3, 0.0f};
    m_items2[2].m_bUsed = 1;
    TagQuad(m_items2[2].m_Quad, 6);
    g_VisibleGroundItems2[g_nVisibleGroundItems2++] = DrawListEntry{2, 0.0f};

    DrawScene();
    // The passes run back to front: ground cursor, decal, shadow, layer, first item list, second
    // item list, and emotion last.
    EXPECT_EQ(RecordedSpriteDraws().tags, (std::vector<float>{1, 2, 3, 4, 5, 6, 7}));

    // A slot outside the tables in a list is passed over.
    g_ActorDrawList[g_nActorDrawList++] = DrawListEntry{MAX_ACTORS, 0.0f};
    // The entries at MAX_ACTORS and MAX_GROUND_ITEMS lie one past each table's last index, and the
    // drawn tags must stay exactly the same.
    g_VisibleGroundItems[g_nVisibleGroundItems++] = DrawListEntry{MAX_GROUND_ITEMS, 0.0f};
    d3d8::ClearRecording();
    DrawScene();
    EXPECT_EQ(RecordedSpriteDraws().tags, (std::vector<float>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(SceneTest, GroundItemsWhoseIconHasNoPictureLieThereUnseen) {
    // First list: the item icon cell (number modulo 2000) must lie inside the 1,221 cells;
    // second list: the low byte is the summon icon, 0 to 4.
    const struct {
        bool second;
        WORD icon;
        bool drawn;
    } cases[] = {
        {false, 0, true},      {false, 1220, true},  {false, 1221, false}, {false, 1999, false},
        {false, 2000, true},   {false, 3220, true},  {false, 3221, false}, {false, 65535, false},
        {true, 0x0004, true},  {true, 0x7F00, true}, {true, 0x0005, false}, {true, 0x00FF, false},
    };
    std::vector<float> expected[2];
    int used[2] = {0, 0};
    for (size_t k = 0; k < sizeof cases / sizeof cases[0]; ++k) {
        const int list = cases[k].second ? 1 : 0;
        // In each list slots count from 1, leaving slot 0 unused, and each tag is 10 plus the
        // case's index.
        const int slot = ++used[list];
        GroundItem& item = list ? m_items2[slot] : m_items[slot];
        item.m_bUsed = 1;
        // The icon is stored little-endian in item bytes 2 and 3. For example, 3220 modulo 2000 is
        // 1220, the last cell, so it is drawn, while 3221 gives 1221 and 65535 gives 1535, both
        // past it. In the second list 0x7F00 has low byte 0 and is drawn.
        item.m_abyItemData[2] = (BYTE)cases[k].icon;
        item.m_abyItemData[3] = (BYTE)(cases[k].icon >> 8);
        TagQuad(item.m_Quad, 10.0f + (float)k);
        if (list) {
            g_VisibleGroundItems2[g_nVisibleGroundItems2++] = DrawListEntry{(DWORD)slot, 0.0f};
        } else {
            g_VisibleGroundItems[g_nVisibleGroundItems++] = DrawListEntry{(DWORD)slot, 0.0f};
        }
        if (cases[k].drawn) expected[list].push_back(10.0f + (float)k);
    }
    DrawScene();
    // The first list's pass comes before the second's, so the expected tags are the first list's
    // followed by the second's.
    std::vector<float> all = expected[0];
    all.insert(all.end(), expected[1].begin(), expected[1].end());
    EXPECT_EQ(RecordedSpriteDraws().tags, all);
}

TEST_F(SceneTest, TheMissilesWhoseFlightHasBegunAreDrawnAfterTheGroundItems) {
    InitMissiles();
    m_items[3].m_bUsed = 1;
    TagQuad(m_items[3].m_Quad, 5);
    g_VisibleGroundItems[g_nVisibleGroundItems++] = DrawListEntry{3, 0.0f};
    // A missile record is drawn only when it is used, has no delay left and has a picture other
    // than 0, and only while g_bMissilesLive is set.
    auto missile = [](int i, float tag, int delay, BYTE picture) {
        Missile& m = g_Missiles[i];
        m.m_bUsed = 1;
        m.m_iDelay = delay;
        m.m_bPicture = picture;
        TagQuad(m.m_aVertex, tag);
    };
    // Of these records only 0 and 5 are drawn: record 1 still has a delay, record 2 has picture 0,
    // and record 3 is tagged but never marked used.
    missile(0, 8, 0, 1);
    missile(1, 9, 4, 1);   // still waiting for the attack's hit frame
    missile(2, 10, 0, 0);  // its icon has no picture
    missile(5, 11, 0, 1);
    TagQuad(g_Missiles[3].m_aVertex, 12);  // a free record
    g_bMissilesLive = 1;

    DrawScene();
    // The missiles follow the ground item, tag 5.
    EXPECT_EQ(RecordedSpriteDraws().tags, (std::vector<float>{5, 8, 11}));

    // Without a live missile at the last update the pass draws nothing.
    g_bMissilesLive = 0;
    d3d8::ClearRecording();
    DrawScene();
    EXPECT_EQ(RecordedSpriteDraws().tags, (std::vector<float>{5}));
    // The missile table is reset so that no live record outlasts this test.
    InitMissiles();
}

TEST_F(SceneTest, ShadowsOfPresentActorsAndTheWalkTargetsGradedShadow) {
    Actor& leaving = ListActor(4, ACTOR_KIND_NPC);
    // An inactive actor keeps its layer but loses its shadow.
    leaving.m_bActive = 0;
    TagQuad(leaving.m_aShadowQuad, 10);
    leaving.m_abLayerShown[0] = 1;
    TagQuad(leaving.m_aLayerQuad[0], 11);
    Actor& target = ListActor(9, ACTOR_KIND_MONSTER);
    TagQuad(target.m_aShadowQuad, 20);
    // Walk target kind 3 with slot 9 points at the monster.
    g_iWalkTargetKind = 3;
    g_iWalkTargetSlot = 9;

    DrawScene();
    const SpriteDraws draws = RecordedSpriteDraws();
    // The leaving actor still shows its layer but no shadow; the target's shadow four times.
    EXPECT_EQ(draws.tags, (std::vector<float>{20, 20, 20, 20, 11}));
    // The target's shadow is drawn four times: first with a white second corner, then three times
    // with 0 as that corner's colour. All four draws fall in the shadow pass, before any layer.
    EXPECT_EQ(draws.secondColours, (std::vector<DWORD>{0xFFFFFFFF, 0, 0, 0, 0xFFFFFFFF}));
    // Afterwards corners 1 to 3 of the stored quad are white again, so the graded colours do not
    // stay in the actor.
    for (int i = 1; i < 4; ++i) EXPECT_EQ(target.m_aShadowQuad[i].color, 0xFFFFFFFFu) << i;
}

TEST_F(SceneTest, ActorsShowTheirLayersWithTheirBlendSwitchedOnlyWhenNeeded) {
    Actor& monster = ListActor(3, ACTOR_KIND_MONSTER);
    // Layers 1 and 2 are additive and drawn with destination blend ONE; layers 0 and 3 are drawn
    // with INVSRCALPHA.
    const BYTE additive[4] = {0, 1, 1, 0};
    for (int l = 0; l < 4; ++l) {
        monster.m_abLayerShown[l] = 1;
        monster.m_abLayerAdditive[l] = additive[l];
        TagQuad(monster.m_aLayerQuad[l], 30.0f + l);
    }
    // An actor with its status box shows only the box.
    Actor& boxed = ListActor(4, ACTOR_KIND_MONSTER);
    boxed.m_bStatusBox = 1;
    TagQuad(boxed.m_aStatusBoxQuad, 40);
    boxed.m_abLayerShown[0] = 1;
    TagQuad(boxed.m_aLayerQuad[0], 41);
    // A player character's headgear lies over its badges from behind and under them in front.
    Actor& player = ListActor(5, ACTOR_KIND_PLAYER);
    player.m_abLayerShown[2] = 1;
    player.m_abyLayerPart[2] = 5;
    TagQuad(player.m_aLayerQuad[2], 50);
    player.m_aBadge[0].m_iNumber = 140;
    TagQuad(player.m_aBadge[0].m_aQuad, 51);
    player.m_aBadge[2].m_iNumber = 178;
    TagQuad(player.m_aBadge[2].m_aQuad, 52);
    // At direction 0 the headgear (tag 50) comes after the badges, with badge 2 (tag 52) drawn
    // before badge 0 (tag 51).
    player.m_iDir8 = 0;

    DrawScene();
    // The three shadows (untagged) come first.
    SpriteDraws draws = RecordedSpriteDraws();
    // The 11 draws are three shadows, four monster layers, one status box, and the player's
    // headgear with two badges.
    ASSERT_EQ(draws.tags.size(), 11u);
    EXPECT_EQ(std::vector<float>(draws.tags.begin() + 3, draws.tags.end()),
              (std::vector<float>{30, 31, 32, 33, 40, 52, 51, 50}));
    EXPECT_EQ(std::vector<DWORD>(draws.blends.begin() + 3, draws.blends.begin() + 7),
              (std::vector<DWORD>{D3DBLEND_INVSRCALPHA, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA}));

    // Facing the camera the badges come after the headgear.
    player.m_iDir8 = 4;
    // At direction 4 the last three draws are the headgear, badge 0 and badge 2.
    d3d8::ClearRecording();
    DrawScene();
    draws = RecordedSpriteDraws();
    EXPECT_EQ(std::vector<float>(draws.tags.end() - 3, draws.tags.end()), (std::vector<float>{50, 51, 52}));

    // Between the four monster layers the blend changes twice, not at every layer.
    int sets = 0;
    // Counting starts after layer 0's draw and stops at the status box. The sets counted are
    // therefore the switch to ONE before layer 1 and the switch back before layer 3.
    bool inMonster = false;
    for (const Command& c : d3d8::RecordedCommands()) {
        if (c.type == CommandType::DrawPrimitive && c.stride == sizeof(SpriteVertex)) {
            const float tag = FirstX(c);
            if (tag == 30) inMonster = true;
            if (tag == 40) break;
        }
        if (inMonster && c.type == CommandType::RenderState && c.state == D3DRS_DESTBLEND) ++sets;
    }
    EXPECT_EQ(sets, 2);
}

// The window painters, recorded with their argument.
std::vector<std::pair<int, int>> g_painted;
// Each window id gets its own function, because a painter is a plain function pointer with nothing
// else to tell it which window it stands for.
template <int Id>
void RecordPainter(int notTop) {
    // The argument is 1 for a window painted below the top and 0 for the topmost one, as the cases
    // show.
    g_painted.push_back({Id, notTop});
}

TEST_F(SceneTest, WindowsArePaintedBottomToTopWithTheTradeHalvesTogetherOnce) {
    // Only these five windows record. The head-up windows keep their saved painters, so the first
    // case checks only that none of the five is painted.
    g_apfnWindowPainter[CnltState] = RecordPainter<CnltState>;
    g_apfnWindowPainter[CnltTradeLeft] = RecordPainter<CnltTradeLeft>;
    g_apfnWindowPainter[CnltTradeRight] = RecordPainter<CnltTradeRight>;
    g_apfnWindowPainter[CnltItemDesc] = RecordPainter<CnltItemDesc>;
    g_apfnWindowPainter[CnltOnlineShop] = RecordPainter<CnltOnlineShop>;
    struct Case {
        const char* name;
        std::vector<int> opened;  // bottom to top
        int itemDescSource;
        std::vector<std::pair<int, int>> painted;
    };
    // Both trade halves are painted together, left then right, at the place of whichever half lies
    // lower, and they share one argument. A description whose source is 0 is closed without being
    // painted. A topmost online shop is painted twice, both times with argument 0.
    const std::vector<Case> cases = {
        {"only the head-up windows: nothing", {CnltMain, CnltChatLog, CnltSmallMap, CnltShortCut}, 1, {}},
        {"the trade pair under a third window",
         {CnltTradeLeft, CnltTradeRight, CnltState},
         1,
         {{CnltTradeLeft, 1}, {CnltTradeRight, 1}, {CnltState, 0}}},
        {"either trade half on top makes both topmost",
         {CnltState, CnltTradeRight, CnltTradeLeft},
         1,
         {{CnltState, 1}, {CnltTradeLeft, 0}, {CnltTradeRight, 0}}},
        {"a description that has gone closes its window", {CnltState, CnltItemDesc}, 0, {{CnltState, 1}}},
        {"a description still there is painted", {CnltItemDesc}, 1, {{CnltItemDesc, 0}}},
        {"the topmost online shop again over the panel",
         {CnltState, CnltOnlineShop},
         1,
         {{CnltState, 1}, {CnltOnlineShop, 0}, {CnltOnlineShop, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWindowStates();
        // Windows open in list order, so the last one opened ends on top.
        for (int id : c.opened) OpenWindow(id);
        g_iItemDescSource = c.itemDescSource;
        g_painted.clear();
        DrawScene();
        EXPECT_EQ(g_painted, c.painted);
    }
    // g_iItemDescSource is set back to 0 for later tests.
    g_iItemDescSource = 0;
}

TEST_F(SceneTest, TheItemDescriptionThatHasGoneIsClosedDuringThePaint) {
    g_apfnWindowPainter[CnltItemDesc] = RecordPainter<CnltItemDesc>;
    OpenWindow(CnltItemDesc);
    g_iItemDescSource = 0;
    g_painted.clear();
    DrawScene();
    EXPECT_TRUE(g_painted.empty());
    // The paint itself closes the description window whose source is 0.
    EXPECT_EQ(g_aWindowState[CnltItemDesc].m_bOpen, 0);
}

TEST_F(SceneTest, ANoticeSetForSixHundredFramesIsShownForSixHundred) {
    MakeImage(&g_pBoxImage, 123, 75);
    g_fNoticeLeft = 100;
    g_fNoticeTop = 40;
    g_fNoticeRight = 300;
    g_fNoticeBottom = 80;
    g_iNoticeTimer = NOTICE_FRAMES;
    int shown = 0;
    for (int frame = 0; frame < NOTICE_FRAMES + 5; ++frame) {
        d3d8::ClearRecording();
        DrawScene();
        const auto corners = RecordedImageCorners();
        // Only the first draw, the box, is checked: 95, 35 is 5 pixels left of 100 and 5 above 40.
        if (!corners.empty()) {
            ++shown;
            // The box stands 5 pixels out from the text's rectangle.
            EXPECT_EQ(corners[0], (std::pair<float, float>{95.0f, 35.0f}));
        }
    }
    // Five frames past the timer show that the box stops once the timer runs out and that the
    // timer stays at 0.
    EXPECT_EQ(shown, NOTICE_FRAMES);
    EXPECT_EQ(g_iNoticeTimer, 0);
}

TEST_F(SceneTest, TheCursorIsTheFirstCaseThatApplies) {
    struct Case {
        const char* name;
        int targeting;
        BYTE variant;
        int targetKind;
        int held;
        BYTE inParty, partyMode;
        BOOL drag;
        int dragWindow;
        int shortcutKind;
        SceneCursor expected;
    };
    // Earlier cases win over later ones that also apply. For example, targeting wins over a
    // monster under the cursor, and an item of the second list wins over an inventory drag with
    // the button held.
    const Case cases[] = {
        {"targeting", 1, 0, CURSOR_TARGET_MONSTER, 0, 0, 0, 0, 0, 0, {SCENE_CURSOR_CENTRED, 3}},
        {"targeting with a variant", 1, 2, CURSOR_TARGET_NONE, 0, 0, 0, 0, 0, 0, {SCENE_CURSOR_CENTRED, 9}},
        {"an item", 0, 0, CURSOR_TARGET_GROUND_ITEM, 0, 0, 0, 0, 0, 0, {SCENE_CURSOR_CENTRED, 5}},
        {"an item of the second list, button held", 0, 0, CURSOR_TARGET_GROUND_ITEM2, 3, 0, 0, 1, CnltItem, 0,
         {SCENE_CURSOR_CENTRED, 6}},
        {"a monster", 0, 0, CURSOR_TARGET_MONSTER, 0, 0, 0, 0, 0, 0, {SCENE_CURSOR_POINTING, 0}},
        {"an NPC", 0, 0, CURSOR_TARGET_NPC, 0, 0, 0, 0, 0, 0, {SCENE_CURSOR_CENTRED, 7}},
        {"a player in a fighting party", 0, 0, CURSOR_TARGET_PLAYER, 0, 1, 1, 0, 0, 0, {SCENE_CURSOR_POINTING, 0}},
        {"a player without a party", 0, 0, CURSOR_TARGET_PLAYER, 0, 0, 1, 0, 0, 0, {SCENE_CURSOR_POINTING, 4}},
        {"a player in a party of mode 0", 0, 0, CURSOR_TARGET_PLAYER, 0, 1, 0, 0, 0, 0, {SCENE_CURSOR_POINTING, 4}},
        {"oneself", 0, 0, CURSOR_TARGET_SELF, 0, 0, 0, 0, 0, 0, {SCENE_CURSOR_POINTING, 4}},
        {"an item dragged from the inventory", 0, 0, CURSOR_TARGET_NONE, 1, 0, 0, 1, CnltItem, 0,
         {SCENE_CURSOR_ICON, 4}},
        {"dragged from a window without icons: no cursor", 0, 0, CURSOR_TARGET_NONE, 1, 0, 0, 1, CnltParty, 0,
         {SCENE_CURSOR_NONE, 4}},
        {"a skill shortcut dragged", 0, 0, CURSOR_TARGET_NONE, 1, 0, 0, 1, CnltShortCut, 10, {SCENE_CURSOR_ICON, 4}},
        {"a shortcut of another kind dragged", 0, 0, CURSOR_TARGET_NONE, 1, 0, 0, 1, CnltShortCut, 3,
         {SCENE_CURSOR_POINTING, 4}},
        {"a drag with the button up", 0, 0, CURSOR_TARGET_NONE, 0, 0, 0, 1, CnltParty, 0, {SCENE_CURSOR_POINTING, 4}},
        {"nothing", 0, 0, CURSOR_TARGET_NONE, 0, 0, 0, 0, 0, 0, {SCENE_CURSOR_POINTING, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_iTargetingMode = c.targeting;
        g_byTargetingCursor = c.variant;
        g_iCursorTargetKind = c.targetKind;
        g_iLButtonHeldFrames = c.held;
        g_bInParty = c.inParty;
        g_byPartyMode = c.partyMode;
        g_bDragIcon = c.drag;
        g_iDragSrcWindow = c.dragWindow;
        // Page 1 and slot 2 go with shortcut entry 10, whose class each case sets: class 10 gives
        // the icon, class 3 the pointing cursor.
        g_iDragSrcSlot = 2;
        g_iShortcutPage = 1;
        g_aShortcut[10].m_iClass = c.shortcutKind;
        const SceneCursor got = ChooseSceneCursor();
        EXPECT_EQ(got.m_iKind, c.expected.m_iKind);
        // The icon and no-cursor kinds have no cell to compare.
        if (c.expected.m_iKind == SCENE_CURSOR_CENTRED || c.expected.m_iKind == SCENE_CURSOR_POINTING) {
            EXPECT_EQ(got.m_iCell, c.expected.m_iCell);
        }
    }
    // The cursor globals are reset so that later tests start without a target or a drag.
    g_iTargetingMode = 0;
    g_byTargetingCursor = 0;
    g_iCursorTargetKind = 0;
    g_iLButtonHeldFrames = 0;
    g_bInParty = g_byPartyMode = 0;
    g_bDragIcon = 0;
    g_aShortcut[10].m_iClass = 0;
}

TEST_F(SceneTest, TheCursorIsItsShadowThenItsPictureAtItsPlacement) {
    // Only cells 4 and 7 get images: 4 is the pointing cursor over nothing, and 7 the centred
    // cursor over an NPC.
    MakeImage(&g_aCursorImage[4][0], 32, 32);
    MakeImage(&g_aCursorImage[4][1], 32, 32);
    MakeImage(&g_aCursorImage[7][0], 32, 32);
    MakeImage(&g_aCursorImage[7][1], 32, 32);
    g_iMouseTex = 3;
    g_bCursorShown = 1;
    g_iMouseX = 200;
    g_iMouseY = 100;
    DrawScene();
    // The shadow comes first, 4 pixels down and right of the picture. The pointing picture's
    // corner is the mouse position 200, 100 moved half a pixel up and left.
    EXPECT_EQ(RecordedImageCorners(), (std::vector<std::pair<float, float>>{{203.5f, 103.5f}, {199.5f, 99.5f}}));

    g_iCursorTargetKind = CURSOR_TARGET_NPC;
    d3d8::ClearRecording();
    DrawScene();
    // The centred picture stands 16 pixels up and left, half its 32-pixel size: 200 - 16 - 0.5 =
    // 183.5. The shadow again sits 4 pixels further down and right.
    EXPECT_EQ(RecordedImageCorners(), (std::vector<std::pair<float, float>>{{187.5f, 87.5f}, {183.5f, 83.5f}}));

    // Hidden cursor: nothing.
    g_bCursorShown = 0;
    d3d8::ClearRecording();
    DrawScene();
    EXPECT_TRUE(RecordedImageCorners().empty());
    g_iCursorTargetKind = 0;
    g_iMouseTex = -1;
}

// The second ground list holds summons: in name mode 2 each listed one is named like the items
// of the first list (centred, 24 pixels below its point), and under the cursor 48 pixels above
// it, in the colour of its grade; a name that fills its 16 bytes is shown whole and no further,
// and a grade past the colours is named in the first.
TEST_F(SceneTest, TheSecondListsSummonsAreNamedInTheirGradesColourInNameModeTwoAndUnderTheCursor) {
    // The fixture's textures are deleted and the pointer nulled here, so the delete in TearDown
    // does nothing.
    delete g_pUITextures;
    g_pUITextures = nullptr;
    screenquads::PaintTools tools(device(), {});
    ASSERT_TRUE(tools.Ready());
    // A camera of plain matrices: a point (x, y) of -1 to 1 stands at ((1 + x) 512, (1 - y) 384).
    CCamera* const savedCamera = g_pCamera;
    const int savedSize[4] = {g_iDisplayWidth, g_iDisplayHeight, g_iFont12Width, g_iFont12Height};
    // With a 1024 x 768 display and letters 6 pixels wide, a label's x is the projected x minus 6
    // for each whole pair of letters. "Wolfy" at (0.5, 0.5) projects to 768, 192, so its label
    // starts at 768 - 12 = 756.
    g_iDisplayWidth = 1024;
    g_iDisplayHeight = 768;
    g_iFont12Width = 6;
    g_iFont12Height = 12;
    CCamera camera(device());
    // The test's own camera replaces g_pCamera, and the saved camera, display size and font size
    // are restored at the end.
    g_pCamera = &camera;

    snprintf(g_aszItemName[7600], ITEM_NAME_BYTES, "Axe");
    GroundItem& axe = m_items[4];
    axe.m_bUsed = 1;
    // Item number 7600 in bytes 0 and 1, with count 2 in byte 6, makes the label "Axex2".
    axe.m_abyItemData[0] = 7600 & 0xFF;
    axe.m_abyItemData[1] = 7600 >> 8;
    axe.m_abyItemData[6] = 2;
    g_VisibleGroundItems[g_nVisibleGroundItems++] = DrawListEntry{4, 0.0f};
    // An item number past the item tables: no name, its count in the first class colour.
    GroundItem& unknown = m_items[6];
    unknown.m_bUsed = 1;
    // Number 10000 has no name, so its label is just "x3".
    unknown.m_abyItemData[0] = 10000 & 0xFF;
    unknown.m_abyItemData[1] = 10000 >> 8;
    unknown.m_abyItemData[6] = 3;
    unknown.m_vPos[0] = 0.25f;
    unknown.m_vPos[1] = -0.25f;
    g_VisibleGroundItems[g_nVisibleGroundItems++] = DrawListEntry{6, 0.0f};
    auto summon = [&](int slot, BYTE grade, const char* name, float x, float y) {
        GroundItem& s = m_items2[slot];
        s.m_bUsed = 1;
        s.m_abyItemData[2] = 1;  // its icon cell
        s.m_abyItemData[GROUND_ITEM2_GRADE_OFFSET] = grade;
        // The name is copied without a terminator, up to the block's 16 bytes, so
        // "Sixteen-Letters!" fills the block with no zero after it.
        memcpy(s.m_abyItemData + GROUND_ITEM2_NAME_OFFSET, name, strnlen(name, GROUND_ITEM2_NAME_BYTES));
        s.m_vPos[0] = x;
        s.m_vPos[1] = y;
        g_VisibleGroundItems2[g_nVisibleGroundItems2++] = DrawListEntry{(DWORD)slot, 0.0f};
        return &s;
    };
    const GroundItem* wolfy = summon(1, 2, "Wolfy", 0.5f, 0.5f);
    // The block's last byte is the name's last letter, and the record's next byte is a letter.
    GroundItem* sixteen = summon(3, 200, "Sixteen-Letters!", 0.0f, -0.5f);
    const uint32_t letterFirst = 0xBF000058u;  // about -0.5, its lowest byte 'X'
    // The float's bytes follow the name block, so a reader that ran past 16 bytes would show
    // "Sixteen-Letters!X"; the check after each frame rules that out.
    memcpy(&sixteen->m_vPos[0], &letterFirst, sizeof letterFirst);
    const GroundItem* bat = summon(5, 9, "Bat", -0.25f, 0.25f);

    struct Label {
        const char* text;
        const float* point;
        int below;  // pixels below the projected point
        COLORREF colour;
    };
    struct Case {
        const char* label;
        int mode;
        int cursorKind;
        WORD cursorSlot;
        std::vector<Label> shown;
    };
    // Grade 200 lies past the grade colours and takes the first one; the colours of grades 2 and 9
    // are given as numbers.
    const Case cases[] = {
        {"name mode 2",
         2,
         CURSOR_TARGET_NONE,
         0xFFFF,
         {{"Axex2", axe.m_vPos, 24, g_acrItemClassText[3]},
          {"x3", unknown.m_vPos, 24, g_acrItemClassText[0]},
          {"Wolfy", wolfy->m_vPos, 24, 0x6464FA},
          {"Sixteen-Letters!", sixteen->m_vPos, 24, g_acrGradeText[0]},
          {"Bat", bat->m_vPos, 24, 0xFAFAFA}}},
        {"name mode 1", 1, CURSOR_TARGET_NONE, 0xFFFF, {}},
        {"a summon under the cursor", 0, CURSOR_TARGET_GROUND_ITEM2, 1, {{"Wolfy", wolfy->m_vPos, -48, 0x6464FA}}},
        {"the long name under the cursor, in name mode 1",
         1,
         CURSOR_TARGET_GROUND_ITEM2,
         3,
         {{"Sixteen-Letters!", sixteen->m_vPos, -48, g_acrGradeText[0]}}},
        {"no slot of the list under the cursor", 0, CURSOR_TARGET_GROUND_ITEM2, MAX_GROUND_ITEMS2, {}},
    };
    // In name mode 1 no label appears, and a cursor slot of MAX_GROUND_ITEMS2, one past the table,
    // names nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        g_iNameDisplayMode = c.mode;
        g_iCursorTargetKind = c.cursorKind;
        g_wCursorTargetSlot = c.cursorSlot;
        d3d8::ClearRecording();
        DrawScene();
        // Every recorded screen quad is gathered under the name "quad"; the text draws are then
        // picked out by their "text:" names.
        const std::vector<screenquads::Drawn> all =
            screenquads::Recorded([](float, float, UINT) { return std::string("quad"); });
        for (const char* text : {"Axex2", "x3", "Wolfy", "Sixteen-Letters!", "Bat"}) {
            SCOPED_TRACE(text);
            const Label* want = nullptr;
            for (const Label& l : c.shown)
                if (strcmp(l.text, text) == 0) want = &l;
            const std::vector<screenquads::Drawn> named = screenquads::Named(all, std::string("text:") + text);
            // Each label must appear exactly once when expected and not at all otherwise.
            ASSERT_EQ(named.size(), want ? 1u : 0u);
            if (want == nullptr) continue;
            float x = 0.0f, y = 0.0f;
            camera.WorldToScreen(want->point, &x, &y);
            EXPECT_FLOAT_EQ(named[0].x, (float)((int)x - (int)(strlen(text) / 2) * 6));
            // below is 24 for the name-mode labels and -48, that is 48 pixels above, under the
            // cursor.
            EXPECT_FLOAT_EQ(named[0].y, (float)((int)y + want->below));
            EXPECT_EQ(named[0].textColour, want->colour);
        }
        for (const screenquads::Drawn& d : screenquads::Texts(all))
            EXPECT_EQ(d.what.find("Sixteen-Letters!X"), std::string::npos) << d.what;
    }
    g_iNameDisplayMode = 0;
    g_iCursorTargetKind = CURSOR_TARGET_NONE;
    // The item name is emptied again so that other tests find no name at 7600.
    snprintf(g_aszItemName[7600], ITEM_NAME_BYTES, "%s", "");
    g_pCamera = savedCamera;
    g_iDisplayWidth = savedSize[0];
    g_iDisplayHeight = savedSize[1];
    g_iFont12Width = savedSize[2];
    g_iFont12Height = savedSize[3];
}

// Only actor 6 has m_bShowGauge set; actor 8 is the own actor, whose motion drives the
// skill-motion case.
TEST_F(SceneTest, GaugesShowInTheLabelModesOrForATargetOrTheOwnSkillMotion) {
    MakeImage(&g_pGaugeFrame2Image, 42, 9);
    MakeImage(&g_pHpBarImage, 40, 3);
    MakeImage(&g_pMpBarImage, 40, 3);
    Actor& player = ListActor(6, ACTOR_KIND_PLAYER);
    player.m_bShowGauge = 1;
    player.m_wHp = 50;
    player.m_wMaxHp = 100;
    Actor& own = ListActor(8, ACTOR_KIND_PLAYER);
    g_wMyActor = 8;
    struct Case {
        const char* name;
        int mode, walkKind;
        BYTE ownMotion;
        WORD maxHp;
        bool shown;
    };
    // Mode 0 shows the gauge only with a walk target of kind 3 or with the own actor in
    // MOTION_SKILL. Modes 1 and 2 always show it unless the maximum HP is 0.
    const Case cases[] = {
        {"mode 0", 0, 0, 0, 100, false},
        {"mode 1", 1, 0, 0, 100, true},
        {"mode 2", 2, 0, 0, 100, true},
        {"mode 0 with a monster as walk target", 0, 3, 0, 100, true},
        {"mode 0 with the own skill motion", 0, 0, MOTION_SKILL, 100, true},
        {"no maximum: no gauge", 2, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_iNameDisplayMode = c.mode;
        g_iWalkTargetKind = c.walkKind;
        own.m_byMotion = c.ownMotion;
        player.m_wMaxHp = c.maxHp;
        d3d8::ClearRecording();
        DrawScene();
        // Frame, HP bar and MP bar of the one actor with a gauge.
        EXPECT_EQ(RecordedImageCorners().size(), c.shown ? 3u : 0u);
    }
    g_iWalkTargetKind = 0;
    g_iNameDisplayMode = 0;
}

TEST_F(SceneTest, TheMoveMarkerFadesWithItsTimerAndWaitsAt120) {
    MakeImage(&g_aCursorImage[24][1], 32, 32);
    g_iMoveMarkerTime = 300;
    DrawScene();
    // The single draw is the marker image.
    auto draws = devicefixture::Recorded(CommandType::DrawPrimitive);
    ASSERT_EQ(draws.size(), 1u);
    // An alpha past the byte is held to 255; the colour channels stay white.
    EXPECT_EQ(devicefixture::ScreenVertices(draws[0])[0].color, 0xFFFFFFFFu);
    // One frame takes the timer from 300 to 298.
    EXPECT_EQ(g_iMoveMarkerTime, 298);
    for (int i = 0; i < 200; ++i) DrawScene();
    // After 200 more frames the timer rests at 120.
    EXPECT_EQ(g_iMoveMarkerTime, 120);
    g_iMoveMarkerTime = 121;
    DrawScene();
    DrawScene();
    // From 121, two frames leave the timer at 119.
    EXPECT_EQ(g_iMoveMarkerTime, 119);
    d3d8::ClearRecording();
    DrawScene();
    draws = devicefixture::Recorded(CommandType::DrawPrimitive);
    ASSERT_EQ(draws.size(), 1u);
    // Below 256 the timer is the alpha itself: 119 is 0x77, over white.
    EXPECT_EQ(devicefixture::ScreenVertices(draws[0])[0].color, 0x77FFFFFFu);
    g_iMoveMarkerTime = 0;
}

TEST(SceneRulesTest, AMonstersNameIsColouredByTheLevelDifference) {
    // A COLORREF holds red in its lowest byte. From grey 164 at a difference of 0, each level up
    // adds 6 to red and takes 6 from green and blue: 170 and 158 at 1 (0x9E9EAA), 248 and 80 at
    // 14. From 15 on the colour is fixed, and negative differences swap red and blue.
    const std::pair<int, COLORREF> cases[] = {
        {15, 0x4A4AFF}, {40, 0x4A4AFF}, {-15, 0xFF4A4A}, {0, 0xA4A4A4},
        {14, 0x5050F8},  // red 248, green and blue 80
        {-14, 0xF85050}, {1, 0x9E9EAA},
    };
    for (const auto& c : cases) EXPECT_EQ(LevelDifferenceColour(c.first), c.second) << c.first;
}

TEST(SceneRulesTest, ABalloonIsMovedWholeToStayInsideTheScreen) {
    struct Case {
        const char* name;
        float x, y, half;
        int lines;
        BalloonBox expected;
    };
    // 1024 x 768, lines 12 pixels high.
    const Case cases[] = {
        {"inside: as placed", 500, 300, 60, 2, {440, 276, 560, 300}},
        {"near the right edge: moved left, same width", 1000, 300, 60, 1, {898, 288, 1018, 300}},
        {"anchor past the right edge: held first", 2000, 300, 60, 1, {898, 288, 1018, 300}},
        {"near the left edge: moved right", 20, 300, 60, 1, {5, 288, 125, 300}},
        {"near the top: moved down", 500, 20, 60, 3, {440, 5, 560, 41}},
        {"near the bottom: moved up", 500, 900, 60, 1, {440, 750, 560, 762}},
    };
    // Inside the screen, x 500 and a half-width of 60 give left 440 and right 560, and 2 lines of
    // 12 put the top 24 above y, at 276. Near the right edge the 120-wide box ends at 1018 and so
    // starts at 898. At the left and top edges the box starts at 5; at the bottom it ends at 762.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BalloonBox b = PlaceBalloonBox(c.x, c.y, c.half, c.lines, 12.0f, 1024.0f, 768.0f);
        EXPECT_FLOAT_EQ(b.m_fLeft, c.expected.m_fLeft);
        EXPECT_FLOAT_EQ(b.m_fTop, c.expected.m_fTop);
        EXPECT_FLOAT_EQ(b.m_fRight, c.expected.m_fRight);
        EXPECT_FLOAT_EQ(b.m_fBottom, c.expected.m_fBottom);
    }
}

TEST(SceneRulesTest, AlphaIsHeldToAByteBeforeItIsPacked) {
    // Negative values and NaN give 0, anything over 255 gives 255, and fractions are cut toward
    // zero, so 127.9 gives 127.
    EXPECT_EQ(AlphaByte(-5), 0u);
    EXPECT_EQ(AlphaByte(0), 0u);
    EXPECT_EQ(AlphaByte(175), 175u);
    EXPECT_EQ(AlphaByte(256), 255u);
    EXPECT_EQ(AlphaByte(-0.5f), 0u);
    EXPECT_EQ(AlphaByte(127.9f), 127u);
    EXPECT_EQ(AlphaByte(1e9f), 255u);
    EXPECT_EQ(AlphaByte(std::numeric_limits<float>::quiet_NaN()), 0u);
}

}  // namespace
