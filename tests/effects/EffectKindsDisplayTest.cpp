// Every effect kind that draws a picture, played with the sample effect sets on a real OpenGL
// device under Xvfb and drawn by the scene pass: the effect's own shape and colour show where the
// kind puts it while it lives, and the scene is as it was once it has ended. A summoned figure
// stays where the cast began while its caster walks away; a missile's picture travels the line
// from its source to its target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/AppWindow.h"
#include "common/Random.h"
#include "common/Settings.h"
#include "effects/AttachedEffects.h"
#include "effects/DayNight.h"
#include "effects/EffectLists.h"
#include "effects/EffectSlots.h"
#include "effects/Missiles.h"
#include "effects/SkillEffects.h"
#include "effects/ViewCulling.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Particles.h"
#include "engine/graphics/RenderStates.h"
#include "engine/graphics/UITextures.h"
#include "engine/sound/Sound.h"
#include "platform/d3d8/D3D8.h"
#include "shell/Scene.h"
#include "tests/support/ActorFixtures.h"
#include "tests/support/Colours.h"
#include "tests/support/SampleSpriteFolder.h"
#include "tests/support/TestDevice.h"
#include "tests/support/TestEnv.h"
#include "tools/sampledata/SampleEffects.h"
#include "tools/sampledata/SampleSprites.h"
#include "tools/sampledata/SampleWorldSprites.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/CameraControl.h"
#include "world/DataTables.h"
#include "world/DrawLists.h"
#include "world/GroundItems.h"
#include "world/SpritePass.h"
#include "world/SpriteSets.h"

namespace {

const UINT kWidth = 640;
const UINT kHeight = 480;
// The fixture scene: the sky behind an empty stretch of world between the caster and its targets.
const D3DCOLOR kSky = 0xFF283848u;
const DWORD kSeed = 4242;

const WORD kCaster = 10, kCasterId = 100;
const WORD kTarget = 11, kTargetId = 101;
const WORD kSecond = 12, kSecondId = 102;
// Where they stand: the camera looks north at the middle of the three, the caster on the left.
const float kCasterX = 490.0f, kTargetX = 506.0f, kSecondX = 500.0f;
const float kRowY = 500.0f, kSecondY = 510.0f;

// Colours on the screen match a sample colour allowing for the blending and the texture's
// storage.
using colours::Near;

struct Shot {
    std::vector<DWORD> pixels;  // 0x00RRGGBB, top row first
    DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * kWidth + x]; }
};

struct Box {
    int left, top, right, bottom;  // right and bottom excluded
};

// The colour of a kind's sample set, as it is drawn.
DWORD KindColour(int kind) {
    for (const sampledata::SampleEffectSet& s : sampledata::SampleEffectSets()) {
        if (std::strcmp(s.name, g_EffectKinds[kind].m_szName) == 0) return s.colour & 0x00FFFFFF;
    }
    ADD_FAILURE() << "kind " << kind << " has no sample set";
    return 0;
}

class EffectKindsDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(testdevice::OpenGlDevice("EffectKindsDisplayTest", "effect kinds", kWidth, kHeight,
                                                         &m_window, &m_d3d, &m_device));

        m_oldDir = std::filesystem::current_path();
        samplesprites::ReadSpritesFromFolder();

        g_pd3dDevice = m_device;
        g_iDisplayWidth = g_iScreenWidth = static_cast<int>(kWidth);
        g_iDisplayHeight = g_iScreenHeight = static_cast<int>(kHeight);
        g_fScreenWidth = static_cast<float>(kWidth);
        g_fScreenHeight = static_cast<float>(kHeight);
        g_rcPresentSource = g_rcPresentDest = RECT{0, 0, static_cast<LONG>(kWidth), static_cast<LONG>(kHeight)};
        g_bFullScreen = FALSE;
        g_bAppActive = 1;
        g_iGameState = STATE_PLAY;
        g_iGamePhase = PHASE_PLAY;
        g_iZBufferMode = D3DZB_TRUE;
        g_iMipFilterCaps = 0;
        g_bEnableParticle = 1;
        g_bSoundDevice = 0;
        g_iFrameSteps = 1;
        g_iFrameCounter = 0;
        ResetWindowStates();
        g_pUITextures = new CUITextures(m_device);
        ResetSpriteSetCaches();

        m_actors.assign(MAX_ACTORS, Actor{});
        m_slotById.assign(MAX_ACTORS, 0);
        m_skills.assign(SKILL_COUNT, SkillData{});
        m_items.assign(MAX_GROUND_ITEMS, GroundItem{});
        m_items2.assign(MAX_GROUND_ITEMS2, GroundItem{});
        m_decals.assign(MAX_DECALS, Decal{});
        g_pActors = m_actors.data();
        g_pActorSlotById = m_slotById.data();
        g_pSkillData = m_skills.data();
        g_pGroundItems = m_items.data();
        g_pGroundItems2 = m_items2.data();
        g_pDecals = m_decals.data();
        g_nDecals = g_nActorDrawList = g_nVisibleGroundItems = g_nVisibleGroundItems2 = 0;
        g_wMyActor = NO_ACTOR;
        PlaceActors();

        // A particle system that is never advanced, so that it draws nothing: the sprites alone
        // are looked at.
        m_particles = new CEffectManager(nullptr);
        g_pEffectManager = m_particles;

        // The view: a follow camera over the middle of the actors, without ground under it.
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        m_device->SetTransform(D3DTS_WORLD, &identity);
        g_pCamera = new CCamera(m_device);
        D3DXMatrixPerspectiveFovRH(&g_matProjection, 0.5f, static_cast<float>(kWidth) / kHeight, 5.0f, 500.0f);
        m_device->SetTransform(D3DTS_PROJECTION, &g_matProjection);
        g_pCamera->SetProjection(&g_matProjection);
        g_vCameraTarget = g_vCameraLookAt = D3DXVECTOR3(500.0f, 502.0f, 2.0f);
        g_vCameraGlide = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        g_fCameraRoll = 1.5708f;
        g_fCameraTilt = 0.35f;
        g_fCameraDistance = 50.0f;
        UpdateFollowCamera();
        // The view test of the moon gate, as the map's ambient update leaves it.
        for (int i = 0; i < 4; ++i) g_Frustum[i] = g_pCamera->m_Frustum[i];
        m_oldViewDistance = g_fViewDistance;
        g_fViewDistance = 300.0f;

        InitRandom(kSeed);
        ClearTables();
        m_scene = DrawAndGrab();
        ASSERT_EQ(m_scene.pixels.size(), static_cast<size_t>(kWidth) * kHeight);
    }

    void TearDown() override {
        ClearTables();
        g_fViewDistance = m_oldViewDistance;
        SetItemIconSource(nullptr);
        SetMissileClock(nullptr);
        delete g_pCamera;
        g_pCamera = nullptr;
        g_pEffectManager = nullptr;
        delete m_particles;
        ResetSpriteSetCaches();
        delete g_pUITextures;
        g_pUITextures = nullptr;
        g_pActors = nullptr;
        g_pActorSlotById = nullptr;
        g_pSkillData = nullptr;
        g_pGroundItems = g_pGroundItems2 = nullptr;
        g_pDecals = nullptr;
        g_pd3dDevice = nullptr;
        ResetWindowStates();
        g_iGameState = g_iGamePhase = 0;
        g_bAppActive = 0;
        if (!m_oldDir.empty()) std::filesystem::current_path(m_oldDir);
        if (m_device) m_device->Release();
        if (m_d3d) m_d3d->Release();
        if (m_window) DestroyWindow(m_window);
    }

    static void ClearTables() {
        memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        g_nEffectDrawList = 0;
        ClearAttachedEffects();
        InitMissiles();
    }

    static void PlaceActor(WORD slot, WORD id, float x, float y) {
        Actor& a = actorfixture::Place(slot, id, x, y, ACTOR_KIND_MONSTER);
        const float base[3] = {x, y, 0.5f};
        const float attach[3] = {x, y, 3.0f};
        memcpy(a.m_vBasePos, base, sizeof base);
        memcpy(a.m_vAttach, attach, sizeof attach);
    }
    static void PlaceActors() {
        PlaceActor(kCaster, kCasterId, kCasterX, kRowY);
        PlaceActor(kTarget, kTargetId, kTargetX, kRowY);
        PlaceActor(kSecond, kSecondId, kSecondX, kSecondY);
    }

    // One play frame of the effects as the frame function runs them.
    static void Step() {
        UpdateMissiles();
        UpdateEffects();
        UpdateAttachedEffects();
        ++g_iFrameCounter;
    }

    Shot DrawAndGrab() {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kSky, 1.0f, 0);
        DrawScene();
        Shot shot;
        shot.pixels = testdevice::ReadBackBuffer(m_device, kWidth, kHeight);
        EXPECT_EQ(shot.pixels.size(), static_cast<size_t>(kWidth) * kHeight) << "the back buffer was not read";
        if (shot.pixels.empty()) shot.pixels.assign(static_cast<size_t>(kWidth) * kHeight, 0);
        return shot;
    }

    // The screen box round a world point: half units to either side, from `below` units under
    // the point to `above` units over it; empty unless the whole box lies on the screen (a picture
    // drawn nearer the eye than its point leaves the screen before its point does).
    static Box BoxAround(const float* p, float half, float below, float above) {
        float x = 0, y = 0, ux = 0, uy = 0;
        g_pCamera->WorldToScreen(p, &x, &y);
        const float up[3] = {p[0], p[1], p[2] + 1.0f};
        g_pCamera->WorldToScreen(up, &ux, &uy);
        const float unit = std::fabs(y - uy);
        if (!std::isfinite(x) || !std::isfinite(y) || unit <= 0.0f) return {0, 0, 0, 0};
        Box b = {static_cast<int>(x - half * unit), static_cast<int>(y - above * unit),
                 static_cast<int>(x + half * unit), static_cast<int>(y + below * unit)};
        if (b.left < 0 || b.top < 0 || b.right > static_cast<int>(kWidth) || b.bottom > static_cast<int>(kHeight))
            return {0, 0, 0, 0};
        return b;
    }
    // The box an effect's picture lies in: its point, the shape's centre two units over it.
    static Box EffectBox(const float* p) { return BoxAround(p, 4.5f, 3.0f, 7.0f); }

    int Changed(const Shot& s, const Box& b) const {
        int n = 0;
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x) n += s.At(x, y) != m_scene.At(x, y);
        return n;
    }
    static int Coloured(const Shot& s, const Box& b, DWORD colour) {
        int n = 0;
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x) n += Near(s.At(x, y), colour, 40);
        return n;
    }
    int ChangedAnywhere(const Shot& s) const {
        int n = 0;
        for (size_t i = 0; i < s.pixels.size(); ++i) n += s.pixels[i] != m_scene.pixels[i];
        return n;
    }

    HWND m_window = nullptr;
    IDirect3D8* m_d3d = nullptr;
    IDirect3DDevice8* m_device = nullptr;
    CEffectManager* m_particles = nullptr;
    float m_oldViewDistance = 0.0f;
    std::filesystem::path m_oldDir;
    std::vector<Actor> m_actors;
    std::vector<WORD> m_slotById;
    std::vector<SkillData> m_skills;
    std::vector<GroundItem> m_items, m_items2;
    std::vector<Decal> m_decals;
    Shot m_scene;
};

// Where a kind's picture first shows.
enum Where {
    kOnTarget,        // the first target's point (or the ground point under it)
    kOnCaster,        // the caster's point
    kLeavesCaster,    // starts at the caster and travels away from it
    kOnSecondTarget,  // the second target's point (the chain's strike)
};

struct KindCase {
    int kind;
    Where where;
    int preload;    // a set the world would have loaded by an earlier use, 0 none
    int minFrames;  // frames drawn at the least
};

// The kinds that draw a sprite of their set, by the way the skill places them. (Kinds 5, 53, 56,
// 58, 60, 61, 87, 115 to 117 and 123 show particles or hits only; 121, the moon gate, never ends
// and is played below.)
const KindCase kKinds[] = {
    // flying blades, sword wave, fire ring, wind blades
    {2, kLeavesCaster, 0, 30}, {89, kLeavesCaster, 0, 30}, {20, kLeavesCaster, 0, 30},
    {59, kLeavesCaster, 0, 30}, {86, kLeavesCaster, 0, 30}, {73, kLeavesCaster, 0, 30},
    {75, kLeavesCaster, 0, 30},
    // strikes on the target
    {6, kOnTarget, 0, 30}, {7, kOnTarget, 0, 30}, {14, kOnTarget, 0, 30}, {21, kOnTarget, 0, 30},
    {84, kOnTarget, 0, 30},
    // support on the target
    {8, kOnTarget, 0, 30}, {10, kOnTarget, 0, 30}, {11, kOnTarget, 0, 30}, {15, kOnTarget, 0, 30},
    {17, kOnTarget, 0, 30}, {19, kOnTarget, 0, 30}, {22, kOnTarget, 0, 30}, {23, kOnTarget, 0, 30},
    {31, kOnTarget, 0, 30}, {33, kOnTarget, 0, 30}, {37, kOnTarget, 0, 30}, {40, kOnTarget, 0, 30},
    {43, kOnTarget, 0, 30}, {45, kOnTarget, 0, 30}, {70, kOnTarget, 0, 30}, {71, kOnTarget, 0, 30},
    {74, kOnTarget, 0, 30}, {76, kOnTarget, 0, 30}, {85, kOnTarget, 0, 30}, {88, kOnTarget, 0, 30},
    {90, kOnTarget, 0, 30}, {93, kOnTarget, 0, 30}, {96, kOnTarget, 0, 30}, {98, kOnTarget, 0, 30},
    {99, kOnTarget, 0, 30}, {100, kOnTarget, 0, 30}, {102, kOnTarget, 0, 30}, {104, kOnTarget, 0, 30},
    {106, kOnTarget, 0, 30}, {107, kOnTarget, 0, 30},
    // the chorus on each target
    {42, kOnTarget, 0, 30}, {109, kOnTarget, 0, 30},
    // rain on the ground point
    {54, kOnTarget, 0, 30}, {62, kOnTarget, 0, 30}, {72, kOnTarget, 0, 30}, {91, kOnTarget, 0, 30},
    // magic at the target
    {55, kOnTarget, 0, 30}, {57, kOnTarget, 0, 30}, {63, kOnTarget, 0, 30}, {64, kOnTarget, 0, 30},
    {65, kOnTarget, 0, 30}, {66, kOnTarget, 0, 30}, {68, kOnTarget, 0, 30}, {69, kOnTarget, 0, 30},
    {77, kOnTarget, 0, 30}, {78, kOnTarget, 0, 30}, {79, kOnTarget, 0, 30}, {80, kOnTarget, 0, 30},
    {81, kOnTarget, 0, 30}, {82, kOnTarget, 0, 30}, {83, kOnTarget, 0, 30}, {92, kOnTarget, 0, 30},
    {94, kOnTarget, 0, 30}, {103, kOnTarget, 0, 30},
    // the chain lightning's strike on the second target, once the strike's set is loaded
    {67, kOnSecondTarget, 65, 15},
    // the guard flashes on the caster, shown once the set of kind 33 is loaded; life 15
    {101, kOnCaster, 33, 10}, {118, kOnCaster, 33, 10},
    // login, logout, level-up on the caster
    {119, kOnCaster, 0, 30}, {120, kOnCaster, 0, 30}, {122, kOnCaster, 0, 30},
};

float Distance(const float* a, const float* b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

TEST_F(EffectKindsDisplayTest, EveryKindShowsItsShapeWhereItStandsAndLeavesTheSceneAsItWas) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        ClearTables();
        PlaceActors();
        if (c.preload != 0) LoadEffectSpriteSet(c.preload);
        const SkillEffectTarget targets[2] = {{kTargetId, 0, 0, 1}, {kSecondId, 0, 0, 1}};
        const BYTE count = c.where == kOnSecondTarget ? 2 : 1;
        const bool onCaster = c.where == kOnCaster;
        CreateSkillEffect(kCasterId, static_cast<WORD>(c.kind), 5, SKILL_EFFECT_NO_FIGURE,
                          onCaster ? 0 : static_cast<WORD>(kTargetX), onCaster ? 0 : static_cast<WORD>(kRowY),
                          onCaster ? 0 : count, onCaster ? nullptr : targets);

        const Actor& caster = g_pActors[kCaster];
        const float* expected = c.where == kOnCaster         ? caster.m_vBasePos
                                : c.where == kOnSecondTarget ? g_pActors[kSecond].m_vBasePos
                                                             : g_pActors[kTarget].m_vBasePos;
        int drawnFrames = 0, checked = 0, bestColour = 0, unchangedWhileDrawn = 0;
        float first[3] = {0, 0, 0}, last[3] = {0, 0, 0};
        int frame = 0;
        for (; frame < 600; ++frame) {
            bool live = false;
            for (const EffectSlot& e : g_EffectSlots) live = live || e.m_bUsed;
            if (!live) break;
            Step();
            if (g_nEffectDrawList == 0) continue;
            const EffectSlot& e = g_EffectSlots[g_EffectDrawList[0].m_dwSlot];
            if (drawnFrames == 0) memcpy(first, e.m_vPos, sizeof first);
            memcpy(last, e.m_vPos, sizeof last);
            ++drawnFrames;
            if (drawnFrames % 6 != 1) continue;  // a picture every sixth frame is enough to follow it
            const Box box = EffectBox(e.m_vPos);
            if (box.right == 0) continue;  // flown out of the view
            const Shot shot = DrawAndGrab();
            ++checked;
            if (Changed(shot, box) == 0) ++unchangedWhileDrawn;
            bestColour = std::max(bestColour, Coloured(shot, box, KindColour(e.m_wKind)));
        }
        ASSERT_LT(frame, 600) << "the effect never ended";
        EXPECT_GE(drawnFrames, c.minFrames);
        EXPECT_GT(checked, 0);
        EXPECT_EQ(unchangedWhileDrawn, 0) << "frames listed for drawing that left the effect's place as it was";
        EXPECT_GT(bestColour, 60) << "the kind's own colour did not show at its place";
        if (c.where == kLeavesCaster) {
            EXPECT_LT(Distance(first, caster.m_vBasePos), 4.0f);
            EXPECT_GT(Distance(last, caster.m_vBasePos), Distance(first, caster.m_vBasePos) + 3.0f);
        } else {
            EXPECT_LT(std::hypot(first[0] - expected[0], first[1] - expected[1]), 0.6f);
            EXPECT_LT(std::fabs(first[2] - expected[2]), 1.0f);
        }
        // Ended: nothing of it is left on the screen.
        const Shot after = DrawAndGrab();
        EXPECT_EQ(ChangedAnywhere(after), 0);
    }
}

// The moon gate never ends: drawn in every frame for as long as its map is shown, in its pale
// violet, its ring standing on the ground round its point.
TEST_F(EffectKindsDisplayTest, TheMoonGateStandsInEveryFrame) {
    const float at[3] = {kSecondX, kSecondY, 2.0f};
    CreateSimpleEffect(at, EFFECT_KIND_MOON_GATE, 0);
    const float ground[3] = {kSecondX, kSecondY, 0.0f};
    const Box box = BoxAround(ground, 5.0f, 1.0f, 9.0f);
    ASSERT_GT(box.right, 0);
    for (int frame = 0; frame < 200; ++frame) {
        Step();
        ASSERT_TRUE(g_EffectSlots[0].m_bUsed);
        ASSERT_EQ(g_nEffectDrawList, 1) << "frame " << frame;
        if (frame % 50 != 0) continue;
        const Shot shot = DrawAndGrab();
        EXPECT_GT(Coloured(shot, box, 0xA080FF), 100) << "frame " << frame;
        EXPECT_EQ(ChangedAnywhere(shot), Changed(shot, box)) << "drawn outside the ring's place";
    }
}

// The figure summoned over a caster rises at the caster's attach point and stays there while the
// caster walks away; once it has faded the scene is as it was.
TEST_F(EffectKindsDisplayTest, ASummonedFigureStaysWhereTheCastBeganWhileTheCasterWalksAway) {
    Actor& caster = g_pActors[kCaster];
    const float start[3] = {caster.m_vAttach[0], caster.m_vAttach[1], caster.m_vAttach[2]};
    CreateAttachedEffect(kCaster, sampledata::kSampleMonsterKind);
    ASSERT_TRUE(g_AttachedEffects[0].m_bUsed);
    const DWORD slime = 0x48B848;
    // The figure stands three units over the attach point, twice its size: a box round it, and
    // the same box round where the caster goes.
    const Box there = BoxAround(start, 3.5f, 2.0f, 10.0f);
    int frames = 0, seen = 0, seenWhereTheCasterIs = 0;
    Box here = there;
    while (g_AttachedEffects[0].m_bUsed && frames < 300) {
        Step();
        ++frames;
        // The caster walks east a third of a unit a frame, its attach point with it.
        caster.m_fX += 1.0f / 3.0f;
        caster.m_vAttach[0] = caster.m_vBasePos[0] = caster.m_fX;
        if (frames % 5 != 0 || g_iAttachedDrawCount == 0) continue;
        const Shot shot = DrawAndGrab();
        if (Coloured(shot, there, slime) > 40) ++seen;
        if (caster.m_fX - start[0] > 8.0f) {
            here = BoxAround(caster.m_vAttach, 3.5f, 2.0f, 10.0f);
            if (Coloured(shot, here, slime) > 0) ++seenWhereTheCasterIs;
        }
    }
    // Grown in over 15 frames, played over the six frames of its set, faded over 20.
    EXPECT_EQ(frames, ATTACHED_GROW_STEPS + sampledata::kSummonFrames * sampledata::kSummonFrameSteps +
                          ATTACHED_FADE_STEPS);
    EXPECT_GE(seen, 8);
    EXPECT_EQ(seenWhereTheCasterIs, 0);
    EXPECT_GT(caster.m_fX - start[0], 20.0f);
    Step();
    EXPECT_EQ(ChangedAnywhere(DrawAndGrab()), 0);
}

// The missile's clock, stepped by the test.
DWORD s_clock = 0;
DWORD TestClock() { return s_clock; }

// The icons of the sample item sheet: 30 x 26 cells, 33 to a row at (31 c + 1, 27 r + 1).
class SampleItemIcons : public ItemIconSource {
public:
    int GetItemIconTexCoords(WORD wIcon, float afUV[4][2]) override {
        const float l = (31.0f * (wIcon % 33) + 1.0f) / 1024.0f, t = (27.0f * (wIcon / 33) + 1.0f) / 1024.0f;
        const float r = l + 30.0f / 1024.0f, b = t + 26.0f / 1024.0f;
        const float uv[4][2] = {{r, t}, {l, t}, {r, b}, {l, b}};
        memcpy(afUV, uv, sizeof uv);
        return 1;
    }
};

// A missile's picture travels the line from its source to its target: each picture of the flight
// shows it near that line and further along it than the one before, from the source's end to the
// target's; once landed it is gone.
TEST_F(EffectKindsDisplayTest, AMissileTravelsFromItsSourceToItsTarget) {
    LoadGameSprites();
    ASSERT_GT(g_iItemTex, 0);
    // The picture's corners, as the start-up sets them.
    const float corners[4][3] = {{2.5f, 1.066f, 0.93f}, {2.5f, -1.066f, 0.93f}, {2.5f, 1.066f, -0.93f},
                                 {2.5f, -1.066f, -0.93f}};
    memcpy(g_avMissileCorner, corners, sizeof corners);
    SampleItemIcons icons;
    SetItemIconSource(&icons);
    s_clock = 1000;
    SetMissileClock(TestClock);
    const float from[3] = {kCasterX, kRowY, 2.0f}, to[3] = {kTargetX, kRowY, 2.0f};
    BYTE block[MISSILE_BLOCK_BYTES] = {};
    block[1] = 1;  // hit grade 1, no hits shown
    block[8] = 7;  // icon 7
    LaunchMissile(from[0], from[1], from[2], to[0], to[1], to[2], 0, block, 0, nullptr);
    ASSERT_TRUE(g_Missiles[0].m_bUsed);
    float fx, fy, tx, ty;
    g_pCamera->WorldToScreen(from, &fx, &fy);
    g_pCamera->WorldToScreen(to, &tx, &ty);
    const float lx = tx - fx, ly = ty - fy, length = std::hypot(lx, ly);
    ASSERT_GT(length, 100.0f);

    std::vector<float> along;
    int frames = 0;
    while (g_Missiles[0].m_bUsed && frames < 200) {
        s_clock += 2;  // a fifth of a flight unit a frame: 16 units (32 ms) take 16 frames
        Step();
        ++frames;
        if (!IsMissileDrawn(g_Missiles[0])) continue;
        const Shot shot = DrawAndGrab();
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < static_cast<int>(kHeight); ++y) {
            for (int x = 0; x < static_cast<int>(kWidth); ++x) {
                if (shot.At(x, y) == m_scene.At(x, y)) continue;
                sx += x;
                sy += y;
                ++n;
            }
        }
        ASSERT_GT(n, 20) << "frame " << frames << ": the flying picture is not on the screen";
        const float cx = static_cast<float>(sx / n) - fx, cy = static_cast<float>(sy / n) - fy;
        EXPECT_LT(std::fabs(cx * ly - cy * lx) / length, 12.0f) << "frame " << frames << ": off the line";
        along.push_back((cx * lx + cy * ly) / (length * length));
    }
    ASSERT_GE(along.size(), 10u);
    EXPECT_LT(along.front(), 0.15f);
    EXPECT_GT(along.back(), 0.85f);
    for (size_t i = 1; i < along.size(); ++i) EXPECT_GT(along[i], along[i - 1]) << "picture " << i;
    EXPECT_FALSE(g_Missiles[0].m_bUsed);
    EXPECT_EQ(ChangedAnywhere(DrawAndGrab()), 0);
}

}  // namespace
