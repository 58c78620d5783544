// The own character in play for the shortcut bar and drag and drop tests: a recording device, the
// catalogues, the actor table with the own actor, the send queue the requests land in, the
// interface's listeners, the default windows, the test's own edit boxes, and the inventory,
// equipment, summons, skill list and shortcut slots emptied.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "net/ItemMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "tests/support/ActorFixtures.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/SampleCatalogue.h"
#include "ui/Chat.h"
#include "ui/EditBox.h"
#include "ui/GameMouse.h"
#include "ui/Input.h"
#include "ui/ItemWindows.h"
#include "ui/Listeners.h"
#include "ui/Shortcut.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"

namespace shortcuttest {

inline const WORD kMySlot = 3;
inline const WORD kMyId = 0x0203;

// One request of the send queue: its code and bytes.
struct Sent {
    DWORD code = 0;
    std::vector<BYTE> bytes;
    WORD U16(size_t offset) const {
        return offset + 1 < bytes.size() ? (WORD)(bytes[offset] | bytes[offset + 1] << 8) : 0xBEEF;
    }
};

class PlayFixture : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        devicefixture::RecordDeviceTest::SetUp();
        ASSERT_TRUE(samplecatalogue::WriteCatalogues(workDir()));
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        ASSERT_EQ(LoadCatalogues(), 1);

        m_savedActors = g_pActors;
        m_savedActorMap = g_pActorSlotById;
        m_savedQueue = g_pSendQueue;
        m_savedRequest = g_pRequestBuf;
        m_actors.assign(MAX_ACTORS, Actor{});
        m_actorMap.assign(MAX_ACTORS, 0);
        g_pActors = m_actors.data();
        g_pActorSlotById = m_actorMap.data();
        m_queue.assign(SEND_QUEUE_BYTES, 0);
        m_request.assign(REQUEST_BUF_BYTES, 0);
        g_pSendQueue = m_queue.data();
        g_pRequestBuf = m_request.data();
        InitSendQueue();
        actorfixture::Place(kMySlot, kMyId, 10.0f, 10.0f, ACTOR_KIND_PLAYER);
        g_wMyActor = kMySlot;
        g_wMyServerId = kMyId;
        g_iGameState = STATE_PLAY;

        for (int i = 0; i < EDITBOX_COUNT; ++i) {
            m_apSavedBox[i] = g_apEditBox[i];
            g_apEditBox[i] = &m_aBox[i];
        }
        InstallInterfaceListeners();
        ResetTables();
    }

    // The windows, the input, the chat, the edit boxes, the queue and every table the shortcut
    // bar and the drops read, as at the start of a test.
    void ResetTables() {
        for (CEditBox& box : m_aBox) box.Clear();
        g_iActiveEditBox = EDITBOX_CHAT;
        g_iSendQueueLen = 0;
        g_bCtrlDown = 0;
        ResetWindowStates();
        OpenDefaultWindows();
        ClearInputState();
        ClearChatRing();

        memset(g_aInventory, 0, sizeof g_aInventory);
        memset(g_aEquipSlots, 0, sizeof g_aEquipSlots);
        memset(g_aSummonSlots, 0, sizeof g_aSummonSlots);
        memset(&g_OwnSummon, 0, sizeof g_OwnSummon);
        memset(g_aSkillList, 0, sizeof g_aSkillList);
        memset(g_aShortcut, 0, sizeof g_aShortcut);
        for (int& level : g_aiSkillLevel) level = 1;
        g_iShortcutPage = 0;
        g_bDragIcon = 0;
        g_iDragSrcWindow = g_iDragSrcSlot = 0;
        g_iTargetingMode = 0;
        g_wDropSlot = 0xFFFF;
        g_iMoveSrcWindow = g_iMoveSrcSlot = g_iMoveDstWindow = g_iMoveDstSlot = 0;
        g_iMoveCount = g_iMoveAmountMax = g_iMoveAmountMode = 0;
        g_iInvTab = 0;
        for (auto& list : g_aiInvListByKind) {
            for (int& entry : list) entry = -1;
        }
    }

    void TearDown() override {
        ResetWindowStates();
        ClearInputState();
        ClearChatRing();
        for (int i = 0; i < EDITBOX_COUNT; ++i) g_apEditBox[i] = m_apSavedBox[i];
        g_iActiveEditBox = EDITBOX_CHAT;
        g_pActors = m_savedActors;
        g_pActorSlotById = m_savedActorMap;
        g_pSendQueue = m_savedQueue;
        g_pRequestBuf = m_savedRequest;
        g_iSendQueueLen = 0;
        g_wMyActor = NO_ACTOR;
        g_wMyServerId = 0xFFFF;
        g_iGameState = 0;
        g_iTargetingMode = 0;
        g_bDragIcon = 0;
        memset(g_aShortcut, 0, sizeof g_aShortcut);
        g_iShortcutPage = 0;
        FreeCatalogues();
        devicefixture::RecordDeviceTest::TearDown();
    }

    static InvSlot& Item(int slot, WORD id, BYTE kind, WORD count, WORD icon = 5) {
        InvSlot& s = g_aInventory[slot];
        s.m_wItemId = id;
        s.m_wIcon = icon;
        s.m_byKind = kind;
        s.m_byUpgrade = 0;
        s.m_wCount = count;
        return s;
    }
    static SkillEntry& Skill(int row, BYTE skill, BYTE level, WORD flags) {
        SkillEntry& s = g_aSkillList[row];
        s.m_bySkill = skill;
        s.m_byBaseLevel = s.m_byLevel = level;
        s.m_byMaxLevel = 15;
        s.m_wFlags = flags;
        return s;
    }
    // Slot k of page p.
    static ShortcutSlot& Shortcut(int page, int k) { return g_aShortcut[page * SHORTCUT_SLOTS_PER_PAGE + k]; }

    // The requests queued since the queue was last emptied, in order. Each in-game request is
    // u32 50, u32 code and a payload whose length its code gives.
    std::vector<Sent> Requests() const {
        std::vector<Sent> out;
        size_t at = 0;
        const size_t end = (size_t)g_iSendQueueLen;
        while (at + 8 <= end) {
            Sent s;
            s.code = (DWORD)(m_queue[at + 4] | m_queue[at + 5] << 8 | m_queue[at + 6] << 16 | m_queue[at + 7] << 24);
            size_t length = end - at;
            if (s.code == 109) length = 12;
            if (s.code == 112 || s.code == 113) length = 20;
            if (length > end - at) length = end - at;
            s.bytes.assign(m_queue.begin() + (long)at, m_queue.begin() + (long)(at + length));
            out.push_back(s);
            at += length;
        }
        return out;
    }
    void ForgetRequests() { g_iSendQueueLen = 0; }

    CEditBox m_aBox[EDITBOX_COUNT];

private:
    CEditBox* m_apSavedBox[EDITBOX_COUNT] = {};
    Actor* m_savedActors = nullptr;
    WORD* m_savedActorMap = nullptr;
    BYTE* m_savedQueue = nullptr;
    BYTE* m_savedRequest = nullptr;
    std::vector<Actor> m_actors;
    std::vector<WORD> m_actorMap;
    std::vector<BYTE> m_queue, m_request;
};

}  // namespace shortcuttest
