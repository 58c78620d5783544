// Reading the test server's world traffic back in the tests: a top-level message 51 cut into its
// in-game messages by the lengths the client gives each code, and the fields of the messages the
// world sends. Written apart from the server's builders, so that a wrong offset there shows here.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace worldtest {

using Bytes = std::vector<uint8_t>;

inline uint16_t U16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
inline uint32_t U32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
// A zero-ended text of a fixed field.
inline std::string Field(const Bytes& b, size_t at, size_t width) {
    size_t n = 0;
    while (n < width && at + n < b.size() && b[at + n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(b.data() + at), n);
}

struct InGame {
    uint32_t code = 0;
    Bytes payload;
    bool cut = false;    // the data ended before the payload did
    bool known = true;   // a code these tests know the length of
};

// The payload length of an in-game message, computed in 64 bits; ~0 for a code not known here.
inline uint64_t PayloadLength(uint32_t code, const uint8_t* p, size_t left) {
    auto count32 = [&](uint64_t entry) -> uint64_t {
        if (left < 4) return 4;
        const uint64_t n = uint64_t(p[0]) | uint64_t(p[1]) << 8 | uint64_t(p[2]) << 16 | uint64_t(p[3]) << 24;
        return 4 + n * entry;
    };
    switch (code) {
        case 51: return 0;
        case 210: return 196;
        case 211: return 132;
        case 212: return 76;
        case 213: return 28;
        case 214: return 48;
        case 215: return count32(2);
        case 220: return left < 24 ? 24 : 24 + uint64_t(p[22] | p[23] << 8);
        case 221: return count32(8);
        case 222: return count32(12);
        case 223: return 8;
        case 224: case 225: case 260: return 4;
        case 230: return left < 12 ? 12 : 12 + 8 * uint64_t(p[11]);
        case 231: case 232: return 12;
        case 234: return 0;
        case 238: case 240: return 4;
        case 284: return left < 4 ? 16 : 16 + 8 * uint64_t(p[2] | p[3] << 8);
        case 244: return count32(8);
        case 253: return count32(8);
        case 241: return 8;
        case 242: case 248: case 249: case 250: return 4;
        case 254: case 255: return count32(8);
        case 257: case 267: return 32;
        case 265: case 266: return left < 2 ? 4 : 4 + 12 * uint64_t(p[0] | p[1] << 8);
        case 268: return left < 2 ? 4 : 4 + 36 * uint64_t(p[0] | p[1] << 8);
        case 280: case 285: return 28;
        case 281: case 286: return count32(2);
        case 282: case 287: return left < 4 ? 4 : 4 + uint64_t(p[2] | p[3] << 8);
        // Playing with others and with merchants.
        case 251: case 345: return 4;
        case 270: case 271: case 273: case 274: return 0;
        case 272: case 275: return left < 2 ? 4 : 4 + 12 * uint64_t(p[0] | p[1] << 8);
        case 290: case 291: case 292: return left < 2 ? 4 : 4 + 20 * uint64_t(p[0] | p[1] << 8);
        case 293: return left < 2 ? 4 : 4 + 28 * uint64_t(p[0] | p[1] << 8);
        case 302: return 4;
        case 303: return 16;
        case 304: return left < 8 ? 8 : 8 + uint64_t(p[6] | p[7] << 8);
        case 310: return 364;
        case 311: case 315: case 321: case 323: case 331: case 336: return 16;
        case 312: case 313: case 316: case 320: case 322: case 324: case 330: case 337: return 0;
        case 314: return 200;
        case 325: return 124;
        case 332: return left < 2 ? 4 : 4 + 28 * uint64_t(p[0] | p[1] << 8);
        case 335: return 608;
        case 338: return left < 2 ? 4 : 4 + uint64_t(p[0] | p[1] << 8);
        case 339: return 8;
        case 346: return 34;
        case 305: return 4;
        case 340: case 341: return 4;
        case 342: case 343: return left < 6 ? 8 : 8 + uint64_t(p[4] | p[5] << 8);
        default: return ~uint64_t(0);
    }
}

// The in-game messages of a top-level message 51 (empty when it is not one). Reading stops at a
// cut message or at a code not known here (the client consumes the rest unread there too).
inline std::vector<InGame> Split(const Bytes& top) {
    std::vector<InGame> out;
    if (top.size() < 4 || U32(top, 0) != 51) return out;
    size_t at = 4;
    while (at + 4 <= top.size()) {
        InGame m;
        m.code = U32(top, at);
        at += 4;
        const size_t left = top.size() - at;
        const uint64_t length = PayloadLength(m.code, top.data() + at, left);
        if (length == ~uint64_t(0)) {
            m.known = false;
            m.payload.assign(top.begin() + static_cast<std::ptrdiff_t>(at), top.end());
            out.push_back(m);
            break;
        }
        if (length > left) {
            m.cut = true;
            m.payload.assign(top.begin() + static_cast<std::ptrdiff_t>(at), top.end());
            out.push_back(m);
            break;
        }
        m.payload.assign(top.begin() + static_cast<std::ptrdiff_t>(at),
                         top.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += static_cast<size_t>(length);
        out.push_back(m);
    }
    return out;
}

// The fields the tests look at.
struct Chat {
    int kind;
    uint16_t id;
    std::string name;
    std::string text;
};
inline Chat ChatOf(const InGame& m) {
    const Bytes& p = m.payload;
    const size_t n = U16(p, 22);
    return {p[0], U16(p, 20), Field(p, 4, 16), std::string(reinterpret_cast<const char*>(p.data() + 24), n)};
}

struct MoveEntry {
    uint16_t id, duration, x, y;
};
inline std::vector<MoveEntry> MovesOf(const InGame& m) {
    std::vector<MoveEntry> out;
    const uint32_t n = U32(m.payload, 0);
    for (uint32_t i = 0; i < n && 4 + 8 * (i + 1) <= m.payload.size(); ++i) {
        const size_t e = 4 + 8 * i;
        out.push_back({U16(m.payload, e), U16(m.payload, e + 2), U16(m.payload, e + 4), U16(m.payload, e + 6)});
    }
    return out;
}

// Where an appear message puts its actor, and who it is.
struct Appear {
    uint16_t id;
    std::string name;
    uint16_t x, y;
};
inline Appear AppearOf(const InGame& m) {
    const Bytes& p = m.payload;
    switch (m.code) {
        case 212: return {U16(p, 0), Field(p, 4, 16), U16(p, 36), U16(p, 38)};
        case 213: return {U16(p, 0), Field(p, 4, 16), U16(p, 20), U16(p, 22)};
        default: return {U16(p, 0), Field(p, 8, 16), U16(p, 24), U16(p, 26)};
    }
}

// One entry of an inventory (266) or equipment (265) list.
struct SlotEntry {
    uint16_t slot, id, icon;
    uint8_t kind, upgrade;
    uint16_t count;
    bool operator==(const SlotEntry&) const = default;
};
inline std::vector<SlotEntry> SlotsOf(const InGame& m) {
    std::vector<SlotEntry> out;
    const Bytes& p = m.payload;
    const size_t n = U16(p, 0);
    for (size_t i = 0; i < n && 4 + 12 * (i + 1) <= p.size(); ++i) {
        const size_t e = 4 + 12 * i;
        out.push_back({U16(p, e), U16(p, e + 4), U16(p, e + 6), p[e + 8], p[e + 9], U16(p, e + 10)});
    }
    return out;
}

// One row of a skill list (244).
struct SkillEntry {
    uint8_t skill, baseLevel, level, maxLevel;
    uint16_t flags;
};
inline std::vector<SkillEntry> SkillsOf(const InGame& m) {
    std::vector<SkillEntry> out;
    const Bytes& p = m.payload;
    const uint32_t n = U32(p, 0);
    for (size_t i = 0; i < n && 4 + 8 * (i + 1) <= p.size(); ++i) {
        const size_t e = 4 + 8 * i;
        out.push_back({p[e], p[e + 1], p[e + 2], p[e + 3], U16(p, e + 4)});
    }
    return out;
}

// A ground item placed (280, 285): its id, toss flag, point in tenths and the item's first fields.
struct GroundAppear {
    uint16_t id, toss, x10, y10, item, icon, count;
};
inline GroundAppear GroundOf(const InGame& m) {
    const Bytes& p = m.payload;
    return {U16(p, 0), U16(p, 2), U16(p, 4), U16(p, 6), U16(p, 8), U16(p, 10), U16(p, 14)};
}

}  // namespace worldtest
