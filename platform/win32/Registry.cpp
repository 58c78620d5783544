// The registry over a file store: one text file per predefined root, loaded on first use and
// rewritten whole and atomically after every change (a value stored again as it is, while the
// file holds what was last read or written here, is none). One lock serves every thread.
#include "platform/win32/Registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/win32/RegistryInternal.h"

namespace {

// Bounds against a damaged store and against callers: a key-name component as long as the
// registry allows, value names and data far beyond anything the game stores.
const size_t kMaxKeyComponent = 255;
// Keys nest at most this deep (the game's own go five deep). The store is written and freed by
// recursion, one call a level, and every key's header repeats its whole path, so a rewrite can
// make a file up to its depth times larger: the bound keeps both small.
const size_t kMaxKeyDepth = 64;
const size_t kMaxValueName = 16383;
const size_t kMaxValueData = 1u << 20;
const size_t kMaxStoreBytes = 64u << 20;

// Folds the capitals A-Z of eight bytes to small letters, every other byte as it is (a byte of
// 0x80 or more stays, whatever its low seven bits), without a branch on any byte: the fuzzing
// build counts every comparison the game's code makes, and a compare or two a byte of every name
// looked up cost more than the look-ups themselves.
uint64_t FoldWord(uint64_t x) {
    const uint64_t kOnes = 0x0101010101010101u;
    const uint64_t kHigh = 0x8080808080808080u;
    const uint64_t low7 = x & ~kHigh;
    // The high bit of a byte set where its low seven bits are at least 'A', and where they are
    // past 'Z'; neither sum carries into the next byte.
    const uint64_t fromA = low7 + kOnes * (0x80 - 'A');
    const uint64_t pastZ = low7 + kOnes * (0x80 - 'Z' - 1);
    const uint64_t capital = fromA & ~pastZ & ~x & kHigh;
    return x | capital >> 2;  // 0x80 >> 2 is the 0x20 between a capital and its small letter
}

// n bytes folded, eight at a time; the last few in a word padded with zeros (which stay zeros).
void FoldInto(char* out, const char* in, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x;
        memcpy(&x, in + i, 8);
        x = FoldWord(x);
        memcpy(out + i, &x, 8);
    }
    if (i < n) {
        uint64_t x = 0;
        memcpy(&x, in + i, n - i);
        x = FoldWord(x);
        memcpy(out + i, &x, n - i);
    }
}

// A name folded for a look-up, on the stack where it fits (every key name does): the game reads
// hundreds of settings a start, each through a few key-name look-ups, and a folded copy on the
// heap for each cost more than the look-ups themselves.
class FoldedName {
public:
    explicit FoldedName(std::string_view text) {
        char* out = m_short;
        if (text.size() > sizeof m_short) {
            m_long.resize(text.size());
            out = m_long.data();
        }
        FoldInto(out, text.data(), text.size());
        m_view = std::string_view(out, text.size());
    }
    FoldedName(const FoldedName&) = delete;
    FoldedName& operator=(const FoldedName&) = delete;
    std::string_view View() const { return m_view; }

private:
    char m_short[256];
    std::string m_long;
    std::string_view m_view;
};

struct RegValue {
    std::string name;  // as first written
    DWORD type = REG_NONE;
    std::string data;
};

// A key's values, or its subkeys, by folded name in its order, one after another: a load makes a
// key's names in that order, and a tree node each, allocated and freed again for every load,
// cost more than the look-ups they served. Nothing keeps the place of an entry past a call (a
// subkey itself lives in a node of its own, which does not move).
template <class T>
class NameList {
public:
    using Entry = std::pair<std::string, T>;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    iterator end() { return m_entries.end(); }
    bool empty() const { return m_entries.empty(); }

    // The entry of a folded name, or where it goes: *found tells which. The end is tried first,
    // where a load puts every name of a store written in order.
    iterator Place(std::string_view folded, bool* found) {
        *found = false;
        if (m_entries.empty()) return m_entries.end();
        const int order = std::string_view(m_entries.back().first).compare(folded);
        if (order < 0) return m_entries.end();
        if (order == 0) {
            *found = true;
            return m_entries.end() - 1;
        }
        auto it = std::lower_bound(m_entries.begin(), m_entries.end() - 1, folded,
                                   [](const Entry& entry, std::string_view name) { return entry.first < name; });
        *found = it->first == folded;
        return it;
    }
    iterator find(std::string_view folded) {
        bool found;
        auto it = Place(folded, &found);
        return found ? it : m_entries.end();
    }
    // at: where Place said the name goes.
    iterator Insert(iterator at, std::string folded, T item) {
        return m_entries.emplace(at, std::move(folded), std::move(item));
    }
    // A name not there yet, put in its place.
    void Add(std::string folded, T item) {
        bool found;
        auto at = Place(folded, &found);
        Insert(at, std::move(folded), std::move(item));
    }
    void erase(iterator it) { m_entries.erase(it); }

private:
    std::vector<Entry> m_entries;
};

struct RegKey;
using ValueList = NameList<RegValue>;

struct RegKey {
    std::string name;                                         // as first created
    // By folded name; found by a folded view (FoldedName) with no copy made.
    NameList<std::unique_ptr<RegKey>> subkeys;
    ValueList values;
};

struct RootStore {
    HKEY root;
    const char* fileName;
    bool loaded;
    std::string path;  // the file this root was loaded from and is written to
    RegKey top;
    // The bytes the file held when it was last read or written here, when fileKnown: they load
    // as top. A change that changes nothing is not written while the file still holds them.
    bool fileKnown;
    std::string fileText;
    // The next rewrite's text is made here, then traded with fileText: the two keep their room
    // from one rewrite and one load to the next.
    std::string nextText;
};

RootStore g_roots[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", false, {}, {}, false, {}, {}},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", false, {}, {}, false, {}, {}},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", false, {}, {}, false, {}, {}},
    {HKEY_USERS, "HKEY_USERS", false, {}, {}, false, {}, {}},
};

// Store files written, for the tests.
uint64_t g_storeWrites = 0;

const REGSAM kRootAccess = 0xFFFFFFFFu;

struct RegHandle {
    int root;
    std::vector<std::string> path;  // components as given; compared folded
    REGSAM access;
    // The key the path named when last looked up, good while the tree's generation is the same.
    RegKey* key;
    uint64_t generation;
    bool open;  // false: closed, kept for a later open
};

// Counts the changes that can make a path name another key than it did, or none, or one where
// it named none: a root loaded or dropped, a key deleted, a key made. A handle looks its path up
// again only after one (keys live in nodes of their own, so no other change moves them): the
// game opens a key for every setting it reads and asks it for one value, and a second look-up of
// the same path for each cost as much again.
uint64_t g_treeGeneration = 1;

// The last path opened from a root, as the text was given, and the key it named (none: the open
// failed for want of one): the game opens the same key by the same text for setting after
// setting, and the character's key, which a new player does not have yet, for each of its
// hundred settings; the text compared once takes the place of a look-up of every component.
// Good while the tree's generation is the same.
struct LastOpen {
    int root = -1;
    uint64_t generation = 0;
    std::string text;
    std::vector<std::string> parts;
    RegKey* key = nullptr;
};
// Never destroyed, as the handles.
auto& g_lastOpen = *new LastOpen();

std::mutex g_regMutex;
// Every handle ever made, open or closed. Never destroyed: handles may be closed by threads still
// running at exit. A closed handle waits in g_closedHandles for the next open, with the storage
// of its path: the game opens and closes a key for every setting it reads, and a handle, its
// path and its entry here allocated and freed for each cost more than the look-up they served.
auto& g_handles = *new std::unordered_set<RegHandle*>();
auto& g_closedHandles = *new std::vector<RegHandle*>();

std::string Fold(const std::string& text) {
    std::string out(text.size(), '\0');
    FoldInto(out.data(), text.data(), text.size());
    return out;
}

int RootIndex(HKEY key) {
    for (int i = 0; i < static_cast<int>(sizeof g_roots / sizeof g_roots[0]); ++i) {
        if (g_roots[i].root == key) return i;
    }
    return -1;
}

// What a key argument names: a predefined root or an open handle. The path is the handle's own
// (valid while the registry lock is held and the handle open).
// handle is the open handle, or null for a root.
bool Resolve(HKEY key, int* root, const std::vector<std::string>** path, REGSAM* access, RegHandle** handle) {
    static const std::vector<std::string> kNoPath;
    int index = RootIndex(key);
    if (index >= 0) {
        *root = index;
        *path = &kNoPath;
        *access = kRootAccess;
        *handle = nullptr;
        return true;
    }
    auto* open = reinterpret_cast<RegHandle*>(key);
    if (!g_handles.count(open) || !open->open) return false;
    *root = open->root;
    *path = &open->path;
    *access = open->access;
    *handle = open;
    return true;
}

// A "\"-separated key path, component by component. Empty components and overlong ones are
// refused: an empty name would silently address the parent key. The walks find the separators
// with the C library, not a byte at a time: the game opens a key for every setting it reads.
template <class Part>
bool ForEachPart(const char* subKey, Part part) {
    if (!subKey || !*subKey) return true;
    const char* p = subKey;
    for (;;) {
        const char* end = strchr(p, '\\');
        const size_t length = end ? static_cast<size_t>(end - p) : strlen(p);
        if (length == 0 || length > kMaxKeyComponent) return false;
        part(std::string_view(p, length));
        if (!end) return true;
        p = end + 1;
    }
}

// How many components the path has; false for a path refused.
bool CheckPath(const char* subKey, size_t* count) {
    *count = 0;
    return ForEachPart(subKey, [count](std::string_view) { ++*count; });
}

bool SplitPath(const char* subKey, std::vector<std::string>* parts) {
    parts->clear();
    size_t count;
    if (!CheckPath(subKey, &count)) return false;
    // Room for every component at once.
    parts->reserve(count);
    ForEachPart(subKey, [parts](std::string_view part) { parts->emplace_back(part); });
    return true;
}

RegKey* FindChild(RegKey* key, std::string_view name) {
    auto it = key->subkeys.find(FoldedName(name).View());
    return it == key->subkeys.end() ? nullptr : it->second.get();
}

RegKey* FindKey(RegKey* top, const std::vector<std::string>& path) {
    RegKey* key = top;
    for (const std::string& part : path) {
        key = FindChild(key, part);
        if (!key) return nullptr;
    }
    return key;
}

// ---- the store file ----

// The bytes a name is written with as they are; every other byte is written %XX.
struct PlainStoreBytes {
    bool plain[256] = {};
    constexpr PlainStoreBytes() {
        for (int c = 0x20; c <= 0x7E; ++c) plain[c] = true;
        for (unsigned char c : {'%', '"', '\\', '[', ']', '='}) plain[c] = false;
    }
};
constexpr PlainStoreBytes kPlainStoreBytes;

// Whether any of eight bytes is written escaped: one below 0x20, DEL, one of 0x80 or more, or
// one of % " \ [ ] =. Without a branch on any byte, as FoldWord: a byte is zero in x ^ c, or
// below 0x20 in x, where the subtraction borrows into its high bit (the lowest such byte always
// does, so the test is exact as a whole though higher bytes may be marked wrongly).
bool WordNeedsEscape(uint64_t x) {
    const uint64_t kOnes = 0x0101010101010101u;
    const uint64_t kHigh = 0x8080808080808080u;
    const auto zeroByte = [&](uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    uint64_t hit = x & kHigh;
    hit |= (x - kOnes * 0x20) & ~x & kHigh;
    hit |= zeroByte(x ^ kOnes * 0x7F);
    hit |= zeroByte(x ^ kOnes * '%') | zeroByte(x ^ kOnes * '"') | zeroByte(x ^ kOnes * '\\');
    hit |= zeroByte(x ^ kOnes * '[') | zeroByte(x ^ kOnes * ']') | zeroByte(x ^ kOnes * '=');
    return hit != 0;
}

// Tested eight bytes at a time and copied a run at a time, a byte at a time only in a word that
// holds one to escape: the rewrite after every change writes every name of the store, and a
// comparison or two a byte cost the fuzzing build more than the rest of the rewrite.
void AppendEscaped(std::string* out, const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char* run = p;
        for (;;) {
            uint64_t x;
            const size_t left = static_cast<size_t>(end - p);
            if (left >= 8) {
                memcpy(&x, p, 8);
            } else {
                x = 0x4141414141414141u;  // the last few padded with a plain byte
                memcpy(&x, p, left);
            }
            if (WordNeedsEscape(x)) break;
            p += left >= 8 ? 8 : left;
            if (p == end) break;
        }
        while (p < end && kPlainStoreBytes.plain[static_cast<unsigned char>(*p)]) ++p;
        out->append(run, static_cast<size_t>(p - run));
        if (p == end) break;
        const unsigned char c = static_cast<unsigned char>(*p++);
        const char escaped[3] = {'%', kHex[c >> 4], kHex[c & 15]};
        out->append(escaped, 3);
    }
}

// The value of a hexadecimal digit, -1 for any other byte.
struct HexValues {
    signed char value[256] = {};
    constexpr HexValues() {
        for (int c = 0; c < 256; ++c) value[c] = -1;
        for (int c = 0; c < 10; ++c) value['0' + c] = static_cast<signed char>(c);
        for (int c = 0; c < 6; ++c) {
            value['a' + c] = static_cast<signed char>(10 + c);
            value['A' + c] = static_cast<signed char>(10 + c);
        }
    }
};
constexpr HexValues kHexValues;

// Looked up, not compared with the ranges: a store is mostly the digits of its values.
int HexDigit(char c) { return kHexValues.value[static_cast<unsigned char>(c)]; }

// Undoes AppendEscaped; names holding a NUL, escaped or not, cannot be asked for through the
// calls, so they are refused along with bad escapes (a raw one kept would be written back escaped
// and then refused, losing the key on the next reload).
// The text between escapes is found and copied with the C library, a run at a time.
bool Unescape(const char* begin, const char* end, std::string* out) {
    out->clear();
    if (memchr(begin, '\0', static_cast<size_t>(end - begin))) return false;
    for (const char* p = begin; p < end;) {
        const char* escape = static_cast<const char*>(memchr(p, '%', static_cast<size_t>(end - p)));
        const char* runEnd = escape ? escape : end;
        out->append(p, static_cast<size_t>(runEnd - p));
        if (!escape) break;
        if (end - escape < 3) return false;
        int high = HexDigit(escape[1]);
        int low = HexDigit(escape[2]);
        if (high < 0 || low < 0) return false;
        char c = static_cast<char>(high * 16 + low);
        if (c == '\0') return false;
        out->push_back(c);
        p = escape + 3;
    }
    return true;
}

// path is the key's escaped path; its children's are made in the same buffer and cut back after
// each: a copy of the path for every key written was most of the rewrite's allocations.
void WriteKey(std::string* out, const RegKey& key, std::string* path, bool isTop) {
    if (!isTop || !key.values.empty()) {
        out->push_back('[');
        out->append(*path);
        out->append("]\n");
    }
    static const char kHex[] = "0123456789abcdef";
    for (const auto& entry : key.values) {
        const RegValue& value = entry.second;
        out->push_back('"');
        AppendEscaped(out, value.name);
        out->append("\"=");
        // Formatted by hand: a formatted print for each value was a tenth of the rewrite.
        if (value.type == REG_DWORD && value.data.size() == 4) {
            DWORD number;
            memcpy(&number, value.data.data(), 4);
            char text[15] = {'d', 'w', 'o', 'r', 'd', ':'};
            for (int i = 0; i < 8; ++i) text[6 + i] = kHex[(number >> (28 - 4 * i)) & 15];
            text[14] = '\n';
            out->append(text, sizeof text);
            continue;
        }
        // "hex(type):", the type in hexadecimal without leading zeros.
        char type[8];
        size_t digits = 0;
        for (DWORD rest = value.type; digits == 0 || rest != 0; rest >>= 4) type[digits++] = kHex[rest & 15];
        out->append("hex(");
        while (digits > 0) out->push_back(type[--digits]);
        out->append("):");
        if (!value.data.empty()) {
            // Every byte as two digits and a comma, the last comma taken back.
            const size_t at = out->size();
            out->resize(at + value.data.size() * 3);
            char* w = out->data() + at;
            for (unsigned char c : value.data) {
                *w++ = kHex[c >> 4];
                *w++ = kHex[c & 15];
                *w++ = ',';
            }
            out->pop_back();
        }
        out->push_back('\n');
    }
    for (const auto& entry : key.subkeys) {
        const size_t at = path->size();
        if (!isTop) path->push_back('\\');
        AppendEscaped(path, entry.second->name);
        WriteKey(out, *entry.second, path, false);
        path->resize(at);
    }
}

// The child of key by name, made when there is none (*made tells which).
RegKey* ChildOrNew(RegKey* key, const std::string& name, bool* made) {
    const FoldedName folded(name);
    bool found;
    auto it = key->subkeys.Place(folded.View(), &found);
    *made = !found;
    if (!found) {
        auto child = std::make_unique<RegKey>();
        child->name = name;
        it = key->subkeys.Insert(it, std::string(folded.View()), std::move(child));
        ++g_treeGeneration;  // a path that named nothing may name this key now
    }
    return it->second.get();
}

RegKey* CreatePath(RegKey* top, const std::vector<std::string>& names, RegKey** firstNewParent,
                   std::string* firstNewName) {
    RegKey* key = top;
    for (const std::string& name : names) {
        RegKey* parent = key;
        bool made;
        key = ChildOrNew(parent, name, &made);
        if (made && firstNewParent && !*firstNewParent) {
            *firstNewParent = parent;
            *firstNewName = Fold(name);
        }
    }
    return key;
}

bool ParseValueLine(const char* begin, const char* end, RegValue* value) {
    const char* p = begin + 1;  // after the opening quote
    const char* close = static_cast<const char*>(memchr(p, '"', static_cast<size_t>(end - p)));
    if (!close || !Unescape(p, close, &value->name) || value->name.size() > kMaxValueName) return false;
    p = close + 1;
    if (p >= end || *p != '=') return false;
    ++p;
    value->data.clear();
    if (end - p >= 6 && memcmp(p, "dword:", 6) == 0) {
        p += 6;
        if (end - p != 8) return false;
        DWORD number = 0;
        int bad = 0;  // the bit of 0x100 set by a digit that is none (-1)
        for (; p < end; ++p) {
            const int digit = HexDigit(*p);
            bad |= digit;
            number = number * 16 + static_cast<DWORD>(digit & 15);
        }
        if (bad & 0x100) return false;
        value->type = REG_DWORD;
        value->data.assign(reinterpret_cast<const char*>(&number), 4);
        return true;
    }
    if (end - p < 4 || memcmp(p, "hex(", 4) != 0) return false;
    p += 4;
    DWORD type = 0;
    int digits = 0;
    for (; p < end && *p != ')'; ++p) {
        int digit = HexDigit(*p);
        if (digit < 0 || ++digits > 8) return false;
        type = type * 16 + static_cast<DWORD>(digit);
    }
    if (digits == 0 || end - p < 2 || p[0] != ')' || p[1] != ':') return false;
    p += 2;
    value->type = type;
    // Two digits a byte and a comma between bytes: the length says how many bytes there are, and
    // every byte is decoded and checked without a comparison of its own (a bad digit sets the
    // bit of 0x100, a comma that is none a bit of its own), the whole line checked once at its
    // end. A value is most of a store's bytes, and a comparison or two a digit were most of its
    // load in the fuzzing build.
    const size_t left = static_cast<size_t>(end - p);
    if (left == 0) return true;
    if ((left + 1) % 3 != 0) return false;
    const size_t count = (left + 1) / 3;
    if (count > kMaxValueData) return false;
    value->data.resize(count);
    char* out = value->data.data();
    int bad = 0;
    for (size_t i = 0; i + 1 < count; ++i, p += 3) {
        const int high = HexDigit(p[0]);
        const int low = HexDigit(p[1]);
        bad |= ((high | low) & 0x100) | (p[2] ^ ',');
        out[i] = static_cast<char>((high & 15) * 16 + (low & 15));
    }
    const int high = HexDigit(p[0]);
    const int low = HexDigit(p[1]);
    bad |= (high | low) & 0x100;
    out[count - 1] = static_cast<char>((high & 15) * 16 + (low & 15));
    return bad == 0;
}

// The key the last header that parsed named, and the keys above it, with the text each came
// from. Every header repeats its key's whole path, and the store writes a key just after its
// parent: the components a header shares with the one before name the same keys, found again by
// comparing their text, and only the rest is unescaped and looked up. Unescaping and looking up
// every component of every header was most of a load.
class HeaderChain {
public:
    explicit HeaderChain(RegKey* top) : m_top(top) {}

    // The key the text between the brackets names, made where missing; null (and nothing made)
    // for a header that does not parse.
    RegKey* Open(const char* begin, const char* end) {
        if (begin == end) return m_top;  // "[]": the root's own values
        // The components the header shares with the last one, then the new ones checked and
        // unescaped before any key is made: a header refused makes none.
        size_t shared = 0;
        size_t fresh = 0;
        bool sharing = true;
        const char* p = begin;
        for (size_t depth = 0;; ++depth) {
            const char* sep = static_cast<const char*>(memchr(p, '\\', static_cast<size_t>(end - p)));
            const char* partEnd = sep ? sep : end;
            if (depth == kMaxKeyDepth) return nullptr;
            const std::string_view raw(p, static_cast<size_t>(partEnd - p));
            if (sharing && depth < m_raw.size() && m_raw[depth] == raw) {
                ++shared;
            } else {
                sharing = false;
                if (fresh == m_names.size()) m_names.emplace_back();
                std::string& name = m_names[fresh];
                if (raw.empty() || !Unescape(p, partEnd, &name) || name.size() > kMaxKeyComponent ||
                    name.find('\\') != std::string::npos) {
                    return nullptr;
                }
                m_freshRaw.resize(fresh + 1);
                m_freshRaw[fresh] = raw;
                ++fresh;
            }
            if (!sep) break;
            p = sep + 1;
        }
        m_raw.resize(shared);
        m_keys.resize(shared);
        RegKey* key = shared ? m_keys.back() : m_top;
        for (size_t i = 0; i < fresh; ++i) {
            bool made;
            key = ChildOrNew(key, m_names[i], &made);
            m_raw.push_back(m_freshRaw[i]);
            m_keys.push_back(key);
        }
        return key;
    }

private:
    RegKey* m_top;
    std::vector<std::string_view> m_raw;  // the last header's components as written
    std::vector<RegKey*> m_keys;          // m_keys[i]: the key of components 0..i
    std::vector<std::string> m_names;     // the new components unescaped (kept for their room)
    std::vector<std::string_view> m_freshRaw;
};

// Reads what it can: a line that does not parse is passed over, values under a header that does
// not parse are dropped with it.
void ParseStore(const std::string& text, RegKey* top) {
    RegKey* current = top;
    HeaderChain headers(top);
    RegValue value;
    const char* p = text.data();
    const char* stop = p + text.size();
    while (p < stop) {
        const char* lineEnd = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(stop - p)));
        if (!lineEnd) lineEnd = stop;
        const char* begin = p;
        const char* end = lineEnd;
        p = lineEnd < stop ? lineEnd + 1 : stop;
        if (end > begin && end[-1] == '\r') --end;
        if (begin == end || *begin == ';') continue;
        if (*begin == '[') {
            current = end[-1] == ']' && end - begin >= 2 ? headers.Open(begin + 1, end - 1) : nullptr;
            continue;
        }
        if (*begin == '"' && current) {
            if (!ParseValueLine(begin, end, &value)) continue;
            const FoldedName folded(value.name);
            bool found;
            auto it = current->values.Place(folded.View(), &found);
            if (found) {
                // The last line of a name is its value, name and all; the old buffers are kept
                // for the next line.
                std::swap(it->second, value);
            } else {
                current->values.Insert(it, std::string(folded.View()), std::move(value));
                value = RegValue();
            }
        }
    }
}

// The configuration folder in the home folder of the user's entry, or the empty text.
std::string ConfigHomeOfUser() {
    struct passwd entry;
    struct passwd* found = nullptr;
    char buf[4096];
    if (getpwuid_r(getuid(), &entry, buf, sizeof buf, &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/') {
        return std::string(found->pw_dir) + "/.config";
    }
    return std::string();
}

// The file of a root, made in *path (empty when there is no home): a root's own path keeps its
// room when the root is dropped, so a reload makes no new text for it.
void StorePath(int root, std::string* path) {
    path->clear();
    const char* xdg = getenv("XDG_CONFIG_HOME");
    const char* home = getenv("HOME");
    if (xdg && xdg[0] == '/') {  // a relative setting is to be ignored
        path->append(xdg);
    } else if (home && home[0] == '/') {
        path->append(home).append("/.config");
    } else {
        *path = ConfigHomeOfUser();
        if (path->empty()) return;
    }
    path->append("/brightmeadow/").append(g_roots[root].fileName).append(".reg");
}

bool MakeFolders(const std::string& path) {
    struct stat st;
    // The store's folder is there after the first change: one look in place of a call a level.
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos < path.size() && path[pos] != '/') continue;
        std::string part = path.substr(0, pos);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Out of the callers' line: every key call passes through LoadedRoot, and the load's frame is not
// to be set up (and its shadow poisoned by the sanitizer) for each of them.
[[gnu::noinline]] void LoadRoot(int root) {
    RootStore& store = g_roots[root];
    store.loaded = true;
    ++g_treeGeneration;
    StorePath(root, &store.path);
    store.top = RegKey();
    store.fileKnown = false;
    store.fileText.clear();
    if (store.path.empty()) return;
    const int fd = open(store.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    // Read straight into the text, sized by the file and a byte more, where the first read finds
    // the end: a stream's buffer and a block on the stack, copied from, cost more than the read.
    std::string& text = store.fileText;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0)
        text.resize(std::min(static_cast<size_t>(st.st_size) + 1, kMaxStoreBytes));
    size_t got = 0;
    bool readAll = true;
    while (got < kMaxStoreBytes) {
        if (got == text.size()) text.resize(std::min(std::max<size_t>(text.size() * 2, 4096), kMaxStoreBytes));
        const ssize_t n = read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            readAll = n == 0;
            break;
        }
        got += static_cast<size_t>(n);
    }
    close(fd);
    text.resize(got);
    ParseStore(text, &store.top);
    // A file cut at the bound or not read to its end is not what the store holds.
    store.fileKnown = readAll && got < kMaxStoreBytes;
    if (!store.fileKnown) text.clear();
}

RootStore& LoadedRoot(int root) {
    RootStore& store = g_roots[root];
    if (!store.loaded) LoadRoot(root);
    return store;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The text a rewrite of the root writes, in *text.
void StoreText(const RootStore& store, std::string* text) {
    text->clear();
    // About the size of the file before: the text is not grown a doubling at a time.
    text->reserve(store.fileText.size() + 256);
    text->append("; registry store of ").append(store.fileName).append(", rewritten after every change\n");
    std::string path;
    WriteKey(text, store.top, &path, true);
}

// Whether the store's file holds what it held when last read or written here: then a change that
// changes nothing needs no rewrite. Compared byte for byte (times and sizes can stay the same
// over a change made outside), a block at a time.
bool FileUnchanged(const RootStore& store) {
    if (!store.fileKnown) return false;
    const int fd = open(store.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) == store.fileText.size();
    char block[4096];
    size_t at = 0;
    while (same) {
        const ssize_t n = read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) same = false;
        if (n <= 0) break;
        const size_t got = static_cast<size_t>(n);
        same = got <= store.fileText.size() - at && memcmp(block, store.fileText.data() + at, got) == 0;
        at += got;
    }
    close(fd);
    return same && at == store.fileText.size();
}

// Writes the whole root to a temporary file beside the store, then renames it over the store,
// so a crash leaves either the old file or the new one, never a half-written one.
bool SaveRoot(RootStore& store) {
    if (store.path.empty()) return false;
    const std::string folder(store.path, 0, store.path.rfind('/'));
    if (!MakeFolders(folder)) return false;
    std::string& text = store.nextText;
    StoreText(store, &text);
    std::string name;
    name.reserve(store.path.size() + 7);
    name.append(store.path).append(".XXXXXX");
    int fd = mkstemp(name.data());
    if (fd < 0) return false;
    bool ok = WriteAll(fd, text) && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (ok && rename(name.data(), store.path.c_str()) != 0) ok = false;
    if (!ok) {
        unlink(name.data());
        return false;
    }
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    store.fileText.swap(text);
    store.fileKnown = true;
    ++g_storeWrites;
    return true;
}

// An open handle of the root naming key (what its path names now); the caller sets its path.
RegHandle* NewHandle(int root, REGSAM access, RegKey* key) {
    RegHandle* handle;
    if (!g_closedHandles.empty()) {
        handle = g_closedHandles.back();
        g_closedHandles.pop_back();
    } else {
        handle = new RegHandle();
        g_handles.insert(handle);
    }
    handle->root = root;
    handle->access = access;
    handle->key = key;
    handle->generation = g_treeGeneration;
    handle->open = true;
    return handle;
}

// The common opening of the key calls: the handle resolved (ERROR_INVALID_HANDLE), the access it
// needs checked (0: none), the sub-key path split into parts, or only checked and its parts
// counted, when one is given (ERROR_INVALID_PARAMETER), and the handle's own key found in its
// loaded root (ERROR_KEY_DELETED). Registry lock held.
LONG OpenBase(HKEY key, REGSAM needed, LPCSTR subKey, std::vector<std::string>* parts, size_t* partCount,
              int* root, const std::vector<std::string>** path, RegKey** base) {
    REGSAM access;
    RegHandle* handle;
    if (!Resolve(key, root, path, &access, &handle)) return ERROR_INVALID_HANDLE;
    if (needed && !(access & needed)) return ERROR_ACCESS_DENIED;
    if (parts && !SplitPath(subKey, parts)) return ERROR_INVALID_PARAMETER;
    if (partCount && !CheckPath(subKey, partCount)) return ERROR_INVALID_PARAMETER;
    RegKey* top = &LoadedRoot(*root).top;  // loaded first: a load starts a new generation
    if (!handle) {
        *base = top;
        return ERROR_SUCCESS;
    }
    // A path that named no key is looked up again every time (a key made since bumps the
    // generation too; this does not lean on it).
    if (!handle->key || handle->generation != g_treeGeneration) {
        handle->key = FindKey(top, handle->path);
        handle->generation = g_treeGeneration;
    }
    *base = handle->key;
    return *base ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

}  // namespace

LONG RegOpenKeyExA(HKEY rootKey, LPCSTR subKey, DWORD, REGSAM access, HKEY* result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard<std::mutex> lock(g_regMutex);
    // The same text from the same loaded root as the last open: the same key, found as before.
    const int rootIndex = RootIndex(rootKey);
    if (rootIndex >= 0 && rootIndex == g_lastOpen.root && g_roots[rootIndex].loaded &&
        g_lastOpen.generation == g_treeGeneration && subKey && g_lastOpen.text == subKey) {
        if (!g_lastOpen.key) return ERROR_FILE_NOT_FOUND;
        RegHandle* handle = NewHandle(rootIndex, access, g_lastOpen.key);
        handle->path = g_lastOpen.parts;
        *result = reinterpret_cast<HKEY>(handle);
        return ERROR_SUCCESS;
    }
    int root;
    const std::vector<std::string>* path;
    size_t count;
    RegKey* base;
    if (LONG error = OpenBase(rootKey, 0, subKey, nullptr, &count, &root, &path, &base)) return error;
    // Looked up from the handle's own key, not again from the root, in the text as given: the
    // path's parts are copied only for a handle.
    RegKey* found = base;
    ForEachPart(subKey, [&found](std::string_view part) {
        if (found) found = FindChild(found, part);
    });
    const auto remember = [&](const std::vector<std::string>& parts) {
        if (rootIndex < 0 || !subKey) return;
        g_lastOpen.root = rootIndex;
        g_lastOpen.generation = g_treeGeneration;
        g_lastOpen.text = subKey;
        g_lastOpen.parts = parts;
        g_lastOpen.key = found;
    };
    if (!found) {
        remember({});
        return ERROR_FILE_NOT_FOUND;
    }
    // The base's path is another handle's (this one was closed or is new).
    RegHandle* handle = NewHandle(root, access, found);
    std::vector<std::string>& opened = handle->path;
    opened.reserve(path->size() + count);
    opened.assign(path->begin(), path->end());
    ForEachPart(subKey, [&opened](std::string_view part) { opened.emplace_back(part); });
    remember(opened);
    *result = reinterpret_cast<HKEY>(handle);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY rootKey, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, LPVOID, HKEY* result,
                     LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard<std::mutex> lock(g_regMutex);
    int root;
    const std::vector<std::string>* basePath;
    std::vector<std::string> parts;
    RegKey* base;
    if (LONG error = OpenBase(rootKey, KEY_CREATE_SUB_KEY, subKey, &parts, nullptr, &root, &basePath, &base))
        return error;
    if (basePath->size() + parts.size() > kMaxKeyDepth) return ERROR_INVALID_PARAMETER;
    RootStore& store = LoadedRoot(root);
    RegKey* firstNewParent = nullptr;
    std::string firstNewName;
    RegKey* made = CreatePath(base, parts, &firstNewParent, &firstNewName);
    if (firstNewParent && !SaveRoot(store)) {
        firstNewParent->subkeys.erase(firstNewParent->subkeys.find(firstNewName));  // not kept where it cannot be stored
        ++g_treeGeneration;
        return ERROR_WRITE_FAULT;
    }
    if (disposition) *disposition = firstNewParent ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    RegHandle* handle = NewHandle(root, access, made);
    handle->path.assign(basePath->begin(), basePath->end());
    handle->path.insert(handle->path.end(), parts.begin(), parts.end());
    *result = reinterpret_cast<HKEY>(handle);
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(g_regMutex);
    int root;
    const std::vector<std::string>* path;
    RegKey* found;
    if (LONG error = OpenBase(key, KEY_QUERY_VALUE, nullptr, nullptr, nullptr, &root, &path, &found)) return error;
    auto it = found->values.find(FoldedName(valueName ? valueName : "").View());
    if (it == found->values.end()) return ERROR_FILE_NOT_FOUND;
    const RegValue& value = it->second;
    const DWORD size = static_cast<DWORD>(value.data.size());
    if (type) *type = value.type;
    if (data) {
        if (*dataSize < size) {
            *dataSize = size;
            return ERROR_MORE_DATA;
        }
        if (size) memcpy(data, value.data.data(), size);
    }
    if (dataSize) *dataSize = size;
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
    if ((!data && dataSize) || dataSize > kMaxValueData) return ERROR_INVALID_PARAMETER;
    std::string name = valueName ? valueName : "";
    if (name.size() > kMaxValueName) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(g_regMutex);
    int root;
    const std::vector<std::string>* path;
    RegKey* found;
    if (LONG error = OpenBase(key, KEY_SET_VALUE, nullptr, nullptr, nullptr, &root, &path, &found)) return error;
    RootStore& store = LoadedRoot(root);
    const std::string folded = Fold(name);
    bool hadOld;
    auto old = found->values.Place(folded, &hadOld);
    // The same value again (its name kept as first written): the file is not rewritten while it
    // holds what the store does. The game writes its settings back unchanged as play goes on,
    // and each rewrite is a file made, synced and renamed.
    if (hadOld && old->second.type == type && old->second.data.size() == dataSize &&
        (dataSize == 0 || memcmp(old->second.data.data(), data, dataSize) == 0) && FileUnchanged(store)) {
        return ERROR_SUCCESS;
    }
    RegValue previous;
    if (hadOld) {
        previous = old->second;
    } else {
        old = found->values.Insert(old, folded, RegValue());
        old->second.name = name;
    }
    RegValue& value = old->second;
    value.type = type;
    value.data.assign(reinterpret_cast<const char*>(data ? data : reinterpret_cast<const BYTE*>("")), dataSize);
    if (!SaveRoot(store)) {  // which changes no list: the place is good
        if (hadOld) {
            value = std::move(previous);
        } else {
            found->values.erase(old);
        }
        return ERROR_WRITE_FAULT;
    }
    return ERROR_SUCCESS;
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey) {
    if (!subKey || !*subKey) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(g_regMutex);
    int root;
    const std::vector<std::string>* basePath;
    std::vector<std::string> parts;
    RegKey* base;
    if (LONG error = OpenBase(key, 0, subKey, &parts, nullptr, &root, &basePath, &base)) return error;
    RootStore& store = LoadedRoot(root);
    std::vector<std::string> path = *basePath;
    path.insert(path.end(), parts.begin(), parts.end());
    std::vector<std::string> parentPath(path.begin(), path.end() - 1);
    RegKey* parent = FindKey(&store.top, parentPath);
    if (!parent) return ERROR_FILE_NOT_FOUND;
    const std::string folded = Fold(path.back());
    auto it = parent->subkeys.find(folded);
    if (it == parent->subkeys.end()) return ERROR_FILE_NOT_FOUND;
    if (!it->second->subkeys.empty()) return ERROR_ACCESS_DENIED;
    std::unique_ptr<RegKey> removed = std::move(it->second);
    parent->subkeys.erase(it);
    ++g_treeGeneration;  // the handles of the key find it gone (or a key made again in its place)
    if (!SaveRoot(store)) {
        parent->subkeys.Add(folded, std::move(removed));
        return ERROR_WRITE_FAULT;
    }
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    if (RootIndex(key) >= 0) return ERROR_SUCCESS;
    std::lock_guard<std::mutex> lock(g_regMutex);
    auto* handle = reinterpret_cast<RegHandle*>(key);
    if (!g_handles.count(handle) || !handle->open) return ERROR_INVALID_HANDLE;
    handle->open = false;
    g_closedHandles.push_back(handle);
    return ERROR_SUCCESS;
}

std::string EscapeRegKeyName(const char* name) {
    if (!name || !*name) return "%";
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; name[i]; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        bool escape = c == '\\' || c == '%' || c == '/' || c < 0x20 || c == 0x7F || (c >= 'A' && c <= 'Z') ||
                      (i == 0 && c == '.');
        if (escape) {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

namespace platform_test {

std::string RegistryStorePath(HKEY root) {
    int index = RootIndex(root);
    std::string path;
    if (index >= 0) StorePath(index, &path);
    return path;
}

void DropRegistryCache() {
    std::lock_guard<std::mutex> lock(g_regMutex);
    ++g_treeGeneration;
    for (RootStore& store : g_roots) {
        store.loaded = false;
        store.path.clear();
        store.top = RegKey();
        store.fileKnown = false;
        store.fileText.clear();
    }
}

void RegistryStoreText(HKEY root, std::string* text) {
    text->clear();
    const int index = RootIndex(root);
    if (index < 0) return;
    std::lock_guard<std::mutex> lock(g_regMutex);
    StoreText(LoadedRoot(index), text);
}

uint64_t RegistryStoreWrites() {
    std::lock_guard<std::mutex> lock(g_regMutex);
    return g_storeWrites;
}

}  // namespace platform_test
