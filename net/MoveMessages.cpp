// The movement, chat and map messages of play: chat lines and monster speech, the moves the
// server drives, single placements, the map change and the time of day.
#include <cmath>
#include <cstring>

#include "common/AppWindow.h"
#include "common/Settings.h"
#include "effects/DayNight.h"
#include "engine/graphics/Colour.h"
#include "engine/graphics/ScreenCapture.h"
#include "engine/graphics/Terrain.h"
#include "engine/sound/BgmPlayer.h"
#include "net/GameMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/WireRead.h"
#include "platform/win32/Timer.h"
#include "world/Actors.h"
#include "world/CameraControl.h"
#include "world/DataTables.h"
#include "world/MapState.h"

namespace {

void (*s_pfnDrawLastFrame)() = nullptr;
ChatListener* s_pChatListener = nullptr;

constexpr BYTE kMonsterSpeechKind = 10;
// A chat text, its terminator included, fills at most this many bytes.
constexpr DWORD kChatTextBytes = 512;
constexpr DWORD kChatHeaderBytes = 24;

using wire::Fits;
using wire::U16;
using wire::U32;

bool InPlay() { return g_iGameState == STATE_PLAY; }

float Clock() { return (float)timeGetTime(); }

// The actor the server id names, or null: an id of 5,600 or more, or one without a present
// actor, names nobody.
Actor* FindActor(WORD serverId) {
    WORD slot = FindActorByServerId(serverId);
    if (slot == 0 || slot >= MAX_ACTORS || g_pActors == nullptr) return nullptr;
    return &g_pActors[slot];
}

// The own actor's slot, 0 when there is none.
WORD OwnSlot() { return OwnActor() != nullptr ? g_wMyActor : 0; }

void StopWhereItStands(Actor* a) {
    a->m_fMoveTime2 = 0.0f;
    a->m_fTargetX = a->m_fX;
    a->m_fTargetY = a->m_fY;
    a->m_fVelX = 0.0f;
    a->m_fVelY = 0.0f;
}

void Chat(int kind, WORD serverId, const char* name, const char* text) {
    if (s_pChatListener) s_pChatListener->ChatMessage(kind, serverId, name, text);
}

}  // namespace

void SetLastFrameDrawer(void (*draw)()) { s_pfnDrawLastFrame = draw; }
void SetChatListener(ChatListener* listener) { s_pChatListener = listener; }
ChatListener* GetChatListener() { return s_pChatListener; }

int GameMsgChat(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!Fits(len, *pPos, kChatHeaderBytes)) return 0;
    const BYTE* p = data + *pPos;
    const BYTE kind = p[0];
    const WORD n = U16(p + 22);
    if (!Fits(len, *pPos, kChatHeaderBytes + n)) return 0;
    // The text must leave room for its terminator. The kind goes to the chat code as it stands,
    // which routes kinds 0 to 10 and ignores any other.
    if (n >= kChatTextBytes) return 0;
    // The sender's name may fill all 16 bytes without a terminator.
    char name[ACTOR_NAME_BYTES + 1];
    memcpy(name, p + 4, ACTOR_NAME_BYTES);
    name[ACTOR_NAME_BYTES] = '\0';
    char text[kChatTextBytes];
    memset(text, 0, sizeof text);
    memcpy(text, p + kChatHeaderBytes, n);
    Chat(kind, U16(p + 20), name, text);
    *pPos += kChatHeaderBytes + n;
    return 1;
}

int GameMsgMonsterChat(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!InPlay()) return 0;
    if (!Fits(len, *pPos, 4)) return 0;
    const BYTE* p = data + *pPos;
    const WORD line = U16(p + 2);
    if (line >= MONSTER_CHAT_ROWS) return 0;
    // A line of the table that fills its 256 bytes still ends here.
    char text[MONSTER_CHAT_BYTES + 1];
    memcpy(text, g_aszMonsterChat[line], MONSTER_CHAT_BYTES);
    text[MONSTER_CHAT_BYTES] = '\0';
    Chat(kMonsterSpeechKind, U16(p), nullptr, text);
    *pPos += 4;
    return 1;
}

int GameMsgActorMoveList(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!InPlay()) return 0;
    DWORD count = 0;
    const DWORD bytes = *pPos <= len ? ReadActorListCount(data + *pPos, len - *pPos, 8, &count) : 0;
    if (bytes == 0) return 0;
    const float now = Clock();
    for (DWORD i = 0; i < count; ++i) {
        const BYTE* e = data + *pPos + 4 + 8 * i;
        Actor* a = FindActor(U16(e));
        if (a == nullptr) continue;
        const float duration = (float)U16(e + 2);
        const float x = (float)U16(e + 4);
        const float y = (float)U16(e + 6);
        a->m_fMoveStart = a->m_fMoveLast = now;
        a->m_fMoveTime2 = duration;
        a->m_fTargetX = x;
        a->m_fTargetY = y;
        a->m_bGroundDirty = 1;
        // A move of no duration stays where it is: the world update moves only actors whose
        // duration is above 0.
        if (duration > 0.0f) {
            a->m_fVelX = (x - a->m_fX) / duration;
            a->m_fVelY = (y - a->m_fY) / duration;
        } else {
            a->m_fVelX = 0.0f;
            a->m_fVelY = 0.0f;
        }
    }
    *pPos += bytes;
    return 1;
}

int GameMsgActorMoveList2(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!InPlay()) return 0;
    DWORD count = 0;
    const DWORD bytes = *pPos <= len ? ReadActorListCount(data + *pPos, len - *pPos, 12, &count) : 0;
    if (bytes == 0) return 0;
    const float now = Clock();
    for (DWORD i = 0; i < count; ++i) {
        const BYTE* e = data + *pPos + 4 + 12 * i;
        Actor* a = FindActor(U16(e));
        if (a == nullptr) continue;
        const float x = (float)U16(e + 2);
        const float y = (float)U16(e + 4);
        const float facing = (float)U16(e + 6) / 100.0f;
        if (U32(e + 8) != 1) {
            StopWhereItStands(a);
            a->m_fFacing = facing;
            continue;
        }
        const float dx = x - a->m_fX;
        const float dy = y - a->m_fY;
        const float d = sqrtf(dx * dx + dy * dy);
        if (d <= 0.1f) {
            StopWhereItStands(a);
            continue;
        }
        // One ground unit per 100 ms, but a step takes at least 100 ms and at most 500 ms.
        float duration = d;
        if (duration < 1.0f) duration = 1.0f;
        if (duration > 5.0f) duration = 5.0f;
        a->m_fMoveStart = a->m_fMoveLast = now;
        a->m_fMoveTime2 = duration;
        a->m_fTargetX = x;
        a->m_fTargetY = y;
        a->m_fFacing = facing;
        a->m_bGroundDirty = 1;
        a->m_fVelX = dx / duration;
        a->m_fVelY = dy / duration;
    }
    *pPos += bytes;
    return 1;
}

int GameMsgActorPosition(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!InPlay()) return 0;
    if (!Fits(len, *pPos, 8)) return 0;
    const BYTE* p = data + *pPos;
    *pPos += 8;
    Actor* a = FindActor(U16(p));
    if (a == nullptr) return 1;
    const float x = (float)U16(p + 2);
    const float y = (float)U16(p + 4);
    const BYTE mode = p[7];
    if (mode == 1) {
        a->m_fX = a->m_fTargetX = x;
        a->m_fY = a->m_fTargetY = y;
        a->m_fFacing = (float)p[6] / 100.0f;
        a->m_fVelX = a->m_fVelY = 0.0f;
        a->m_fMoveTime2 = 0.0f;
        a->m_bGroundDirty = 1;
        const WORD own = OwnSlot();
        if (own != 0 && a == &g_pActors[own]) {
            if (g_pTerrain) {
                const float point[3] = {x, y, 600.0f};
                float distance = 0.0f, u = 0.0f, v = 0.0f;
                DWORD floor = 0, face = 0;
                g_pTerrain->GetFloorUnder(point, &distance, &floor, &face, &u, &v);
                a->m_dwShade = g_pTerrain->GetLightAt(floor, face, u, v);
                a->m_fZ = 600.05f - distance;
            }
            g_vCameraTarget.x = a->m_fX;
            g_vCameraTarget.y = a->m_fY;
            g_vCameraTarget.z = a->m_fZ;
            if (g_vCameraGlide.z == 0.0f) g_vCameraGlide.z = 3.0f;
            g_bCameraTransition = 1;
        }
    } else if (mode == 2) {
        const float dx = x - a->m_fX;
        const float dy = y - a->m_fY;
        const float d = sqrtf(dx * dx + dy * dy);
        // Already there: no walk of no length (its velocity would divide by nothing).
        if (d <= 0.0f) return 1;
        a->m_bGroundDirty = 1;
        a->m_fTargetX = x;
        a->m_fTargetY = y;
        a->m_fMoveStart = a->m_fMoveLast = Clock();
        float facing = Angle2D(dx, dy) + 3.14159f;
        if (facing >= 6.28319f) facing -= 6.28319f;
        a->m_fFacing = facing;
        // Ten ground units per 100 ms, walked by the local walking step.
        const float duration = d / 10.0f;
        a->m_fVelX = dx / duration;
        a->m_fVelY = dy / duration;
        a->m_fMoveTime = duration;
    }
    return 1;
}

int GameMsgMapChange(const BYTE* data, DWORD len, DWORD* pPos) {
    // Taken in any state: in the loading states there is no own actor to hand over, and the
    // saved record is left cleared.
    if (!Fits(len, *pPos, 4)) return 0;
    const DWORD map = U32(data + *pPos);
    // The map table has MAP_COUNT rows; a number past it names no map to load.
    if (!IsValidMapNo(map)) return 0;
    *pPos += 4;

    PlayBgm(-1);
    if (s_pfnDrawLastFrame) s_pfnDrawLastFrame();
    if (g_pScreenCapture) g_pScreenCapture->Grab();
    g_iMapNo = (int)map;

    // Only a record in use is the own actor: a slot the sprite pass has freed, or a number past
    // the table, hands over nothing.
    memset(&g_SavedOwnActor, 0, sizeof g_SavedOwnActor);
    if (Actor* own = OwnUsedActor()) {
        own->m_bDead = 0;
        memcpy(&g_SavedOwnActor, own, sizeof g_SavedOwnActor);
    }
    g_wSavedMyServerId = g_wMyServerId;

    g_wMyServerId = 0xFFFF;
    g_wMyActor = NO_ACTOR;
    g_dwServerTimeStamp = timeGetTime();

    g_fLoadProgress = 0.0f;
    g_fLoadProgressTarget = 0.0f;
    for (int& part : g_aiWorldEntryPart) part = 0;

    g_iGamePhase = PHASE_LOADING;
    g_iGameState = STATE_MAP_CHANGE_LOAD;
    // The 200 ms send timer starts again with this frame.
    g_dwLastSendFlush = g_dwTickTime;
    return 1;
}

int GameMsgDayNight(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!Fits(len, *pPos, 4)) return 0;
    const DWORD phase = U32(data + *pPos);
    *pPos += 4;
    // The server names the steady phase to reach; the client runs the transition toward it.
    g_iDayPhase = NextDayPhase(g_iDayPhase, phase);
    SetupDayNightLighting();
    return 1;
}
