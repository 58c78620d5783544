// The crowded play frame's world, shared by the benchmarks that play in it: the own character
// and 199 others around it (other players, NPCs and monsters, half of the movers walking), a few
// items on the ground, a few speech balloons and 2,000 live particles, then 300 frames so that
// the fades run out and every actor finds its floor.
#pragma once
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/BenchWorld.h"
#include "engine/graphics/Particles.h"
#include "net/GameMessages.h"
#include "platform/d3d8/Recorder.h"
#include "shell/RunFrame.h"
#include "tools/sampledata/SampleWorldSprites.h"
#include "world/Actors.h"
#include "world/GroundItems.h"

namespace benchcrowd {

using benchworld::CrowdSpot;
using benchworld::Deliver;
using benchworld::kWalkDuration;
using benchworld::PlayerAppear;
using benchworld::Put16;
using benchworld::PutName;
using benchworld::Spot;

// The crowd: the own character and 199 others.
constexpr int kPlayers = 99;
constexpr int kNpcs = 30;
constexpr int kMonsters = 70;
constexpr int kParticles = 2000;
constexpr int kGroundItems = 20;
constexpr int kBalloons = 10;
constexpr WORD kFirstOtherId = 1000;

inline std::vector<BYTE> NpcAppear(WORD id, int i, Spot s) {
    std::vector<BYTE> p(NPC_APPEAR_BYTES, 0);
    Put16(&p[0], id);
    char name[16];
    snprintf(name, sizeof name, "Npc%03d", i);
    PutName(&p[4], name);
    Put16(&p[20], static_cast<unsigned>(s.x));
    Put16(&p[22], static_cast<unsigned>(s.y));
    Put16(&p[24], static_cast<unsigned>((i * 53) % 628));
    Put16(&p[26], sampledata::kSampleNpcModel);
    return p;
}

inline std::vector<BYTE> MonsterAppear(WORD id, int i, Spot s, bool walks) {
    std::vector<BYTE> p(MONSTER_APPEAR_BYTES, 0);
    Put16(&p[0], id);
    p[4] = static_cast<BYTE>(1 + i % 40);
    Put16(&p[6], 40);
    char name[16];
    snprintf(name, sizeof name, "Monster%03d", i);
    PutName(&p[8], name);
    Put16(&p[24], static_cast<unsigned>(s.x));
    Put16(&p[26], static_cast<unsigned>(s.y));
    Put16(&p[28], static_cast<unsigned>((i * 71) % 628));
    if (walks) {
        Put16(&p[30], kWalkDuration);
        Put16(&p[32], static_cast<unsigned>(s.x) + (i % 2 ? -8 : 8));
        Put16(&p[34], static_cast<unsigned>(s.y) + (i % 3 ? -5 : 5));
    }
    Put16(&p[36], sampledata::kSampleMonsterKind);
    Put16(&p[38], 100);
    Put16(&p[40], 50);
    Put16(&p[42], 50);
    return p;
}

// Particles that outlive the run and stay where the crowd stands: spinning squares, bouncing
// sparks and orbiting glows in the three depth modes, half of them additive.
inline void FillParticles(float cx, float cy, float z) {
    for (int i = 0; i < kParticles; ++i) {
        EmitterDesc d;
        memset(&d, 0, sizeof d);
        d.m_wCount = 1;
        d.m_iLifeMin = d.m_iLifeMax = 100000000;
        d.m_fSizeMin = 0.1f;
        d.m_fSizeMax = 0.4f;
        d.m_iFadeIn = 10;
        d.m_iFadeOut = 20;
        for (int c = 0; c < 4; ++c) {
            d.m_afColorStart[c] = 1.0f;
            d.m_afColorEnd[c] = 0.5f;
        }
        const Spot s = CrowdSpot(i % 200, cx, cy);
        d.m_vPos = D3DXVECTOR3(s.x, s.y, z + 0.5f + static_cast<float>(i % 7) * 0.3f);
        d.m_fSpreadMin = 0.1f;
        d.m_fSpreadMax = 0.5f;
        d.m_byDepthMode = static_cast<BYTE>(i % 3);
        d.m_bAdditive = static_cast<BYTE>(i & 1);
        d.m_bFaceCamera = 1;
        d.m_bRandomAngle = 1;
        d.m_byFrame = static_cast<BYTE>(i % 8);
        D3DXMatrixIdentity(&d.m_matTransform);
        switch (i % 3) {
        case 0:
            d.m_fSpin = 0.05f;
            break;
        case 1:
            d.m_bBounce = 1;
            d.m_fSpin = 0.1745f;
            d.m_fFloorZ = z;
            d.m_fBounce = 0.0f;  // the speed is kept at each bounce
            d.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, 0.05f);
            d.m_vAccel = D3DXVECTOR3(0.0f, 0.0f, -0.005f);
            break;
        default:
            d.m_bOrbit = 1;
            d.m_vOrbitOffset = D3DXVECTOR3(0.0f, 0.5f, 0.0f);
            d.m_vOrbitSpin = D3DXVECTOR3(0.0f, 0.0f, 0.05f);
            break;
        }
        g_pEffectManager->AddEffect(&d);
    }
}


// The crowd placed around the own character of a client in play, then the frames that settle it.
// False, with a line on standard error, when a step fails.
inline bool FillCrowd(const char* program) {
    auto Fail = [program](const char* what) { return benchclient::Fail(program, what); };

    const Actor& own = g_pActors[g_wMyActor];
    const float cx = own.m_fX, cy = own.m_fY;
    WORD id = kFirstOtherId;
    int placed = 0;
    for (int i = 0; i < kPlayers; ++i, ++placed)
        if (!Deliver(GameMsgPlayerAppear, PlayerAppear(id++, i, CrowdSpot(placed, cx, cy), i % 2 == 0)))
            return Fail("a player appear was refused");
    for (int i = 0; i < kNpcs; ++i, ++placed)
        if (!Deliver(GameMsgNpcAppear, NpcAppear(id++, i, CrowdSpot(placed, cx, cy))))
            return Fail("an NPC appear was refused");
    for (int i = 0; i < kMonsters; ++i, ++placed)
        if (!Deliver(GameMsgMonsterAppear, MonsterAppear(id++, i, CrowdSpot(placed, cx, cy), i % 2 == 0)))
            return Fail("a monster appear was refused");
    for (int i = 0; i < kBalloons; ++i) {
        const WORD slot = FindActorByServerId(static_cast<WORD>(kFirstOtherId + i * 7));
        static const char text[] = "Well met, traveller! Fine weather for a walk.";
        SetActorBalloon(slot, text, sizeof text - 1, 2, 60000);
    }
    for (int i = 0; i < kGroundItems; ++i) {
        BYTE item[GROUND_ITEM_DATA_BYTES] = {};
        Put16(item, static_cast<unsigned>(1 + i));
        const Spot s = CrowdSpot(400 + i * 3, cx, cy);
        PlaceGroundItem(static_cast<WORD>(1 + i), 0, s.x, s.y, own.m_fZ, item);
    }
    FillParticles(cx, cy, own.m_fZ);

    // Settle: the map-change fade runs out, monsters fade in, every actor finds its floor.
    for (int i = 0; i < 300; ++i) {
        RunPlayPhase();
        d3d8::ClearRecording();
    }
    return g_iGameState == STATE_PLAY || Fail("play ended while settling");
}

}  // namespace benchcrowd
