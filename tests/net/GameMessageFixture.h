// A fixture for the in-game message tests: an actor table of its own, the send queue and the
// request buffer, the game in play, a chat listener that records what it is told, and a builder
// of message blocks as the server sends them.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/AppWindow.h"
#include "common/Settings.h"
#include "effects/DayNight.h"
#include "engine/sound/BgmPlayer.h"
#include "net/GameMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "tests/support/ActorFixtures.h"
#include "world/Actors.h"
#include "world/CameraControl.h"
#include "world/MapState.h"

namespace gamemsgtest {

// A block of in-game messages, little-endian.
class Block {
public:
    Block& U8(BYTE v) {
        m_bytes.push_back(v);
        return *this;
    }
    Block& U16(WORD v) { return U8((BYTE)v).U8((BYTE)(v >> 8)); }
    Block& U32(DWORD v) { return U16((WORD)v).U16((WORD)(v >> 16)); }
    // A message code.
    Block& Code(DWORD code) { return U32(code); }
    Block& Bytes(const void* p, size_t n) {
        const BYTE* b = static_cast<const BYTE*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
        return *this;
    }
    Block& Text(const std::string& s) { return Bytes(s.data(), s.size()); }
    // A fixed field: the text, zero-filled to width (cut at width, so it may lack a terminator).
    Block& Field(const std::string& s, size_t width) {
        std::string f = s.substr(0, width);
        f.resize(width, '\0');
        return Text(f);
    }
    // One chat message 220 of a kind with its text.
    Block& Chat(BYTE kind, const std::string& text, const std::string& name = "Speaker", WORD id = 7) {
        Code(220).U8(kind).U8(0).U8(0).U8(0).Field(name, 16).U16(id).U16((WORD)text.size());
        return Text(text);
    }
    Block& Cut(size_t n) {
        m_bytes.resize(m_bytes.size() - n);
        return *this;
    }
    const BYTE* data() const { return m_bytes.data(); }
    DWORD size() const { return (DWORD)m_bytes.size(); }
    DWORD Apply() const { return GameMessageIn(m_bytes.data(), size()); }

private:
    std::vector<BYTE> m_bytes;
};

struct ChatCall {
    int kind;
    WORD serverId;
    bool hasName;
    std::string name;
    std::string text;
};

class RecordingChat : public ChatListener {
public:
    void ChatMessage(int kind, WORD serverId, const char* name, const char* text) override {
        calls.push_back({kind, serverId, name != nullptr, name ? name : "", text ? text : ""});
    }
    std::vector<ChatCall> calls;
};

class GameMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedActors = g_pActors;
        savedMap = g_pActorSlotById;
        g_pActors = (Actor*)calloc(MAX_ACTORS, sizeof(Actor));
        g_pActorSlotById = (WORD*)calloc(MAX_ACTORS, sizeof(WORD));
        queue.assign(SEND_QUEUE_BYTES, 0);
        request.assign(REQUEST_BUF_BYTES, 0);
        savedQueue = g_pSendQueue;
        savedRequest = g_pRequestBuf;
        g_pSendQueue = queue.data();
        g_pRequestBuf = request.data();
        InitSendQueue();
        g_iSendQueueLen = 0;
        g_iGamePhase = PHASE_PLAY;
        g_iGameState = STATE_PLAY;
        g_iNetIdleFrames = 0;
        g_bPingPending = 0;
        g_wMyActor = NO_ACTOR;
        g_wMyServerId = 0xFFFF;
        g_iDayPhase = 1;
        g_iMapNo = 1;
        g_bMusicDevice = 0;
        g_iCurrentBgm = 2;
        g_vCameraTarget = D3DXVECTOR3(0, 0, 0);
        g_vCameraGlide = D3DXVECTOR3(0, 0, 0);
        g_bCameraTransition = 0;
        SetChatListener(&chat);
        SetLastFrameDrawer(nullptr);
    }
    void TearDown() override {
        SetChatListener(nullptr);
        SetLastFrameDrawer(nullptr);
        free(g_pActors);
        free(g_pActorSlotById);
        g_pActors = savedActors;
        g_pActorSlotById = savedMap;
        g_pSendQueue = savedQueue;
        g_pRequestBuf = savedRequest;
        g_iSendQueueLen = 0;
        g_wMyActor = NO_ACTOR;
        g_wMyServerId = 0xFFFF;
        g_iGamePhase = 0;
        g_iGameState = 0;
    }
    // A present actor in a slot with a server id, standing at (x, y).
    Actor& Place(WORD slot, WORD id, float x, float y, BYTE kind = ACTOR_KIND_MONSTER) {
        Actor& a = actorfixture::Place(slot, id, x, y, kind);
        a.m_fZ = 5.0f;
        return a;
    }
    // The own actor in a slot.
    Actor& PlaceOwn(WORD slot, WORD id, float x, float y) {
        Actor& a = Place(slot, id, x, y, ACTOR_KIND_PLAYER);
        g_wMyActor = slot;
        g_wMyServerId = id;
        return a;
    }

    RecordingChat chat;
    std::vector<BYTE> queue, request;
    Actor* savedActors = nullptr;
    WORD* savedMap = nullptr;
    BYTE* savedQueue = nullptr;
    BYTE* savedRequest = nullptr;
};

}  // namespace gamemsgtest
