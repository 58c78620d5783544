// The record parts of the appear messages and the count of the actor lists, called straight on
// the bytes after a message's code as the handlers call them: the input's first byte picks the
// reader (a player, an NPC, a monster, or a list of entries of 1 to 64 bytes), the rest is the
// payload at the start of a buffer exactly as long as it, so a read past it is caught. A refused
// record must be left cleared; an accepted one takes the message's bytes and ends its texts
// inside their fields.
#include <cstdint>
#include <cstring>
#include <memory>

#include "net/Net.h"
#include "world/Actors.h"

namespace {

bool AllZero(const Actor& a) {
    const BYTE* p = reinterpret_cast<const BYTE*>(&a);
    for (size_t i = 0; i < sizeof a; ++i) {
        if (p[i] != 0) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const DWORD length = (DWORD)(size - 1 > MESSAGE_BUF_BYTES ? MESSAGE_BUF_BYTES : size - 1);
    std::unique_ptr<BYTE[]> payload(new BYTE[length == 0 ? 1 : length]);
    if (length) memcpy(payload.get(), data + 1, length);

    const int pick = data[0] & 3;
    if (pick == 3) {
        const DWORD entryBytes = (DWORD)(data[0] >> 2) + 1;
        DWORD count = 0xDEADBEEF;
        const DWORD used = ReadActorListCount(payload.get(), length, entryBytes, &count);
        if (used > length) __builtin_trap();
        if (used == 0 && count != 0) __builtin_trap();
        if (used != 0 && 4ull + (unsigned long long)count * entryBytes != used) __builtin_trap();
        return 0;
    }

    // Filled with a pattern first: a reader must clear what it does not set.
    std::unique_ptr<Actor> record(new Actor);
    memset(record.get(), 0xA5, sizeof *record);
    int used = 0;
    int bytes = 0;
    switch (pick) {
    case 0:
        used = ReadGameMsgPlayerAppear(payload.get(), length, record.get(), 1234.5f);
        bytes = PLAYER_APPEAR_BYTES;
        break;
    case 1:
        used = ReadGameMsgNpcAppear(payload.get(), length, record.get());
        bytes = NPC_APPEAR_BYTES;
        break;
    default:
        used = ReadGameMsgMonsterAppear(payload.get(), length, record.get(), 1234.5f);
        bytes = MONSTER_APPEAR_BYTES;
        break;
    }
    if (used == 0) {
        if (!AllZero(*record)) __builtin_trap();
        return 0;
    }
    if (used != bytes || (DWORD)used > length) __builtin_trap();
    const Actor& a = *record;
    if (a.m_wServerId >= MAX_ACTORS) __builtin_trap();
    if (strnlen(a.m_szName, sizeof a.m_szName) >= sizeof a.m_szName) __builtin_trap();
    // A player's look is the message's, whatever tables it lies past; its title ends inside its field.
    if (pick == 0 && memcmp(a.m_abyLook, payload.get() + 58, sizeof a.m_abyLook) != 0) __builtin_trap();
    if (pick == 0 && strnlen(a.m_szTitle, sizeof a.m_szTitle) >= sizeof a.m_szTitle) __builtin_trap();
    return 0;
}
