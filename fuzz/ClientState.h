// What the wire targets share: the snapshot of the state their inputs change, and the tables and
// buffers the messages write, with the sizes the client's start-up gives them.
#pragma once
#include <cstring>
#include <memory>
#include <vector>

#include "common/FrameLock.h"
#include "net/Net.h"
#include "platform/win32/Types.h"
#include "ui/Listeners.h"
#include "world/Actors.h"
#include "world/GroundItems.h"

namespace fuzzstate {

// State an input changes, kept as it was before the first input and put back before each, so
// that every input runs alone and a finding replays on its own.

class Snapshot {
public:
    template <typename T>
    void Keep(T& object) {
        Keep(&object, sizeof object);
    }
    void Keep(void* at, size_t bytes) {
        const BYTE* p = static_cast<const BYTE*>(at);
        m_parts.push_back({at, std::vector<BYTE>(p, p + bytes)});
    }
    void Restore() const {
        for (const Part& part : m_parts) memcpy(part.at, part.saved.data(), part.saved.size());
    }

private:
    struct Part {
        void* at;
        std::vector<BYTE> saved;
    };
    std::vector<Part> m_parts;
};

// The ground items, their id maps, the send queue and the request buffer; the actor table is the
// target's own (its size makes how it is kept and cleared a choice of each target).
struct NetTables {
    std::unique_ptr<WORD[]> actorSlotById{new WORD[MAX_ACTORS]()};
    std::unique_ptr<GroundItem[]> groundItems{new GroundItem[MAX_GROUND_ITEMS]()};
    std::unique_ptr<WORD[]> groundItemSlotById{new WORD[GROUND_ITEM_IDS]()};
    std::unique_ptr<GroundItem[]> groundItems2{new GroundItem[MAX_GROUND_ITEMS2]()};
    std::unique_ptr<WORD[]> groundItem2SlotById{new WORD[GROUND_ITEM2_IDS]()};
    std::unique_ptr<BYTE[]> queue{new BYTE[SEND_QUEUE_BYTES]()};
    std::unique_ptr<BYTE[]> request{new BYTE[REQUEST_BUF_BYTES]()};

    // Points the client's globals at these tables and at the given actor table.
    void Install(Actor* actors) const {
        g_pActors = actors;
        g_pActorSlotById = actorSlotById.get();
        g_pGroundItems = groundItems.get();
        g_pGroundItemSlotById = groundItemSlotById.get();
        g_pGroundItems2 = groundItems2.get();
        g_pGroundItem2SlotById = groundItem2SlotById.get();
        g_pSendQueue = queue.get();
        g_pRequestBuf = request.get();
    }
    // No actor listed under an id, no ground item.
    void Clear() const {
        memset(actorSlotById.get(), 0, MAX_ACTORS * sizeof(WORD));
        memset(groundItems.get(), 0, MAX_GROUND_ITEMS * sizeof(GroundItem));
        memset(groundItemSlotById.get(), 0, GROUND_ITEM_IDS * sizeof(WORD));
        memset(groundItems2.get(), 0, MAX_GROUND_ITEMS2 * sizeof(GroundItem));
        memset(groundItem2SlotById.get(), 0, GROUND_ITEM2_IDS * sizeof(WORD));
    }
};

// The frame lock, the send queue and the interface's listeners, as the start-up makes them.
inline void StartNet() {
    if (!g_bFrameLockCreated) {
        InitializeCriticalSection(&g_csFrame);
        g_bFrameLockCreated = 1;
    }
    InitSendQueue();
    InstallInterfaceListeners();
}

}  // namespace fuzzstate
