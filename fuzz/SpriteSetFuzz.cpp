// The sprite-set files of every family, read as the client reads them: the input's first byte
// chooses the family (body, head, tail, weapon, start-up weapon, rider, monster, summoned
// creature, effect, helmet, NPC, emotion) and the skin written beside the set, the rest is the
// family's file, put where its loader looks. The family's loader runs twice (the second call
// must find nothing missing), then every frame is looked up through the family's index rule and
// the raw entry numbers, read and built into a quad, and the sets are freed as map changes and
// exit free them. The loads run in the harness's folder, the client's folder (and its current
// one) for them.
//
// A set's index block is 19 KB to 77 KB of mostly "none" entries. With the first byte's top bit
// set, the rest is a short form the harness widens into the file: the 32-byte name and the frame
// count as they are, a u16 count of (u16 entry, i32 record) pairs that go into an index block
// otherwise "none", and the records. The fuzzer thus reaches the records with small inputs;
// the plain form still reaches every size check. An input of the first byte alone in the short
// form leaves the set file out.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "FuzzFile.h"
#include "GameFolder.h"
#include "RecordDevice.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "engine/graphics/UITextures.h"
#include "world/SpriteQuad.h"
#include "world/SpriteSets.h"

namespace {

enum Rule { kCharacter, kMonster, kNpc, kHelmet, kEmotion, kEffect };

struct Family {
    const char* file;    // under Data
    const char* skin;    // its skin's picture under the working folder; null: none is checked
    const char* before;  // a file the loader must find first (a tail's head); null: none
    int entries;
    Rule rule;
    void (*load)();
    int** index;
    SpriteFrame** frames;
    const int* skinSlot;  // the family's skin slot; null: none
    const float* skinW;
    const float* skinH;
};

// The first kind of each family that has a set (and a skin where the family has one).
const int kBody = 1, kHead = 0, kTailHead = 4, kWeapon = 1, kRider = 1, kMonsterKind = 0, kEffectKind = 2;
const int kEffectSet = 20;  // g_EffectKinds[kEffectKind].m_iSpriteSet

const Family kFamilies[] = {
    {"BodyClass0.cd1", "Char/BodyClass0.txb", nullptr, SPRITE_ENTRIES_CHARACTER, kCharacter,
     [] { LoadBodySpriteSet(kBody); }, &g_apBodyIndex[kBody], &g_apBodyFrames[kBody], &g_aiBodyTex[kBody],
     &g_afBodyTexW[kBody], &g_afBodyTexH[kBody]},
    {"HeadClass11.cd2", "Char/HeadClass11.txb", nullptr, SPRITE_ENTRIES_CHARACTER, kCharacter,
     [] { LoadHeadSpriteSets(kHead); }, &g_apHeadIndex[kHead], &g_apHeadFrames[kHead], &g_aiHeadTex[kHead],
     &g_afHeadTexW[kHead], &g_afHeadTexH[kHead]},
    {"TailClass15.cd8", "Char/TailClass15.txb", "Data/HeadClass15.cd2", SPRITE_ENTRIES_CHARACTER, kCharacter,
     [] { LoadHeadSpriteSets(kTailHead); }, &g_apTailIndex[kTailHead], &g_apTailFrames[kTailHead],
     &g_aiTailTex[kTailHead], &g_afTailTexW[kTailHead], &g_afTailTexH[kTailHead]},
    {"WeaponClass0.cd3", nullptr, nullptr, SPRITE_ENTRIES_CHARACTER, kCharacter,
     [] { LoadWeaponSpriteSet(kWeapon); }, &g_apWeaponIndex[kWeapon], &g_apWeaponFrames[kWeapon], nullptr, nullptr,
     nullptr},
    {"WeaponMale1.cd3", nullptr, nullptr, SPRITE_ENTRIES_CHARACTER, kCharacter, LoadGameSprites, &g_apWeaponIndex[0],
     &g_apWeaponFrames[0], nullptr, nullptr, nullptr},
    {"Rider01.cda", "Char/Rider01.txb", nullptr, SPRITE_ENTRIES_CHARACTER, kCharacter,
     [] { LoadRiderSpriteSet(kRider); }, &g_apRiderIndex[kRider], &g_apRiderFrames[kRider], &g_aiRiderTex[kRider],
     &g_afRiderTexW[kRider], &g_afRiderTexH[kRider]},
    {"Monster001A.cd9", "Char/Monster001A.txb", nullptr, SPRITE_ENTRIES_MONSTER, kMonster,
     [] { LoadMonsterSpriteSet(kMonsterKind); }, &g_apMonsterIndex[kMonsterKind], &g_apMonsterFrames[kMonsterKind],
     &g_aiMonsterTex[kMonsterKind], &g_afMonsterTexW[kMonsterKind], &g_afMonsterTexH[kMonsterKind]},
    {"Summon001A.cd6", "Char/Monster001A.txb", nullptr, SPRITE_ENTRIES_EFFECT, kEffect,
     [] { LoadSummonSpriteSet(kMonsterKind); }, &g_apSummonIndex[kMonsterKind], &g_apSummonFrames[kMonsterKind],
     &g_aiMonsterTex[kMonsterKind], &g_afMonsterTexW[kMonsterKind], &g_afMonsterTexH[kMonsterKind]},
    {"EffKikusyo.cd6", "Effect/EffKikusyo.txb", nullptr, SPRITE_ENTRIES_EFFECT, kEffect,
     [] { LoadEffectSpriteSet(kEffectKind); }, &g_apEffectSetIndex[kEffectSet], &g_apEffectSetFrames[kEffectSet],
     &g_aiEffectSetTex[kEffectSet], &g_afEffectSetTexW[kEffectSet], &g_afEffectSetTexH[kEffectSet]},
    {"Helmet.cd4", "Char/Helmet.txb", nullptr, SPRITE_ENTRIES_HELMET, kHelmet, LoadHelmetSprites, &g_pHelmetIndex,
     &g_pHelmetFrames, &g_iHelmetTex, &g_fHelmetTexW, &g_fHelmetTexH},
    {"Npc.cd5", "Char/NPC.txb", nullptr, SPRITE_ENTRIES_NPC, kNpc, LoadGameSprites, &g_pNpcIndex, &g_pNpcFrames,
     &g_iNpcTex, &g_fNpcTexW, &g_fNpcTexH},
    {"Emotion.cd7", "Char/Emotion.txb", nullptr, SPRITE_ENTRIES_EMOTION, kEmotion, LoadGameSprites, &g_pEmotionIndex,
     &g_pEmotionFrames, &g_iEmotionTex, &g_fEmotionTexW, &g_fEmotionTexH},
};
const size_t kFamilyCount = sizeof kFamilies / sizeof kFamilies[0];

void PutU16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

// A skin: a TXB picture, 32-bit or paletted, of a few sizes (so rectangles fit some and not
// others). Made once a process: the pictures never change.
const std::string& Skin(int kind) {
    static const std::array<std::string, 3> skins = [] {
        auto make = [](uint16_t w, uint16_t h, uint8_t type) {
            std::string file = "TXB ";
            PutU16(file, w);
            PutU16(file, h);
            file += static_cast<char>(type);
            file.append(23, '\0');
            const size_t texel = type == 1 ? 1 : 4;
            if (type == 1) file.append(1024, '\x40');
            std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * texel, 0x7f);
            uLongf packed = compressBound(static_cast<uLong>(pixels.size()));
            std::vector<uint8_t> stream(packed);
            if (compress(stream.data(), &packed, pixels.data(), static_cast<uLong>(pixels.size())) != Z_OK) abort();
            file.append(reinterpret_cast<const char*>(stream.data()), packed);
            return file;
        };
        return std::array<std::string, 3>{make(64, 32, 3), make(32, 64, 1), make(128, 128, 1)};
    }();
    return skins[static_cast<size_t>(kind)];
}

// The short form widened into a set file (see the header comment). The file is built in a
// buffer kept from input to input: a fresh one of this size each time cost more than the reading.
void Widen(const uint8_t* body, size_t size, int entries, std::vector<uint8_t>* file) {
    const size_t head = SPRITE_SET_NAME_BYTES + 4;
    if (size < head) {
        file->assign(body, body + size);
        return;
    }
    file->assign(body, body + head);
    file->resize(head + 4 * static_cast<size_t>(entries), 0xFF);  // every entry "none" (-1)
    size_t pos = head;
    if (pos + 2 <= size) {
        const size_t pairs = static_cast<size_t>(body[pos] | body[pos + 1] << 8);
        pos += 2;
        for (size_t i = 0; i < pairs && pos + 6 <= size; ++i, pos += 6) {
            const size_t entry = static_cast<size_t>(body[pos] | body[pos + 1] << 8) % static_cast<size_t>(entries);
            memcpy(file->data() + head + 4 * entry, body + pos + 2, 4);
        }
    }
    file->insert(file->end(), body + pos, body + size);
}

volatile float g_sink;

// A frame the lookups returned: it lies inside the set's frame array; its fields are read (its
// rectangle may reach past the skin: drawing only samples the skin's edge there).
void ReadFrame(const Family& family, const SpriteFrame* frame) {
    const int* index = *family.index;
    const SpriteFrame* frames = *family.frames;
    const uint32_t count = static_cast<uint32_t>(index[0]);
    if (frame < frames || frame >= frames + count) __builtin_trap();
    float sum = 0;
    const float* fields = &frame->m_fX;
    for (size_t i = 0; i < offsetof(SpriteFrame, m_wFlags) / sizeof(float); ++i) sum += fields[i];
    g_sink = sum + frame->m_wFlags + frame->m_wDuration;
}

// A quad built from a frame at the start and the end of its time, as drawing does.
void BuildQuads(const Family& family, const SpriteFrame* frame) {
    SpriteVertex vertices[4];
    SpriteQuadParams& q = g_SpriteQuad;
    memset(&q, 0, sizeof q);
    q.m_fTexWidth = family.skinW && *family.skinW > 0 ? *family.skinW : 256.0f;
    q.m_fTexHeight = family.skinH && *family.skinH > 0 ? *family.skinH : 256.0f;
    q.m_pFrame = frame;
    for (int i = 0; i < 4; ++i) q.m_apVertex[i] = &vertices[i];
    const int ends[2] = {0, frame->m_wDuration ? frame->m_wDuration - 1 : 0};
    for (int t : ends) {
        q.m_iTime = t;
        if (BuildSpriteQuad() != 0) g_sink = vertices[0].x + vertices[3].u + q.m_fAlpha;
    }
    memset(&q, 0, sizeof q);
}

// Every entry the family's index rule can give, with the arguments one step past each range.
template <class Look>
void EachRuleEntry(Rule rule, Look look) {
    switch (rule) {
    case kCharacter:
        for (int m = -1; m <= 30; ++m)
            for (int d = -1; d <= 8; ++d)
                for (int f = -1; f <= SPRITE_MOTION_FRAMES; ++f) look(CharacterSpriteEntry(m, d, f));
        break;
    case kMonster:
        for (int m = -1; m <= 30; ++m)
            for (int l = -1; l <= 8; ++l)
                for (int d = -1; d <= 4; ++d)
                    for (int f = -1; f <= SPRITE_MOTION_FRAMES; ++f) look(MonsterSpriteEntry(m, l, d, f));
        break;
    case kNpc:
        for (int m = -1; m <= NPC_MODELS; ++m)
            for (int d = -1; d <= 4; ++d)
                for (int f = -1; f <= SPRITE_MOTION_FRAMES; ++f) look(NpcSpriteEntry(m, d, f));
        break;
    case kHelmet:
        for (int n = 0; n <= 201; ++n)
            for (int m = -1; m <= 30; ++m)
                for (int d = -1; d <= 8; ++d) look(HelmetSpriteEntry(n, m, d));
        break;
    case kEmotion:
        for (int e = 0; e <= 25; ++e)
            for (int t = -1; t <= 4; ++t)
                for (int f = -1; f <= SPRITE_MOTION_FRAMES; ++f) look(EmotionSpriteEntry(e, t, f));
        break;
    case kEffect:
        for (int l = -1; l <= 8; ++l)
            for (int f = -1; f <= SPRITE_MOTION_FRAMES; ++f) look(EffectSpriteEntry(l, f));
        break;
    }
}

// The files of the inputs. Lives as long as the process.
fuzzfile::KeptFiles* const g_files = new fuzzfile::KeptFiles();

// The distinct entries the family's index rule gives over all its arguments, found by the first
// input of the rule: a rule depends on its arguments alone, so only what the input's set holds
// at those entries differs from input to input. (Found before the first input, the rules would
// count as reached by none.) Before the first input only the room is made (with prepare), so
// that the first input allocates nothing it keeps; the entries are told apart by a table of
// the range they span rather than sorted, which cost as much as a few inputs.
struct RuleList {
    std::vector<int> entries;  // each once, in the order the rule first gave them
    std::vector<char> seen;    // by entry - low, while the entries are found
    int low = 0;
    bool found = false;
};
std::array<RuleList, kEffect + 1> g_rules;

const std::vector<int>& RuleEntries(Rule rule, bool prepare = false) {
    RuleList& list = g_rules[static_cast<size_t>(rule)];
    if (prepare) {
        size_t count = 0;
        int low = 0, high = 0;
        EachRuleEntry(rule, [&](int entry) {
            low = count == 0 || entry < low ? entry : low;
            high = count == 0 || entry > high ? entry : high;
            ++count;
        });
        list.entries.reserve(count);
        list.seen.assign(static_cast<size_t>(static_cast<int64_t>(high) - low + 1), 0);
        list.low = low;
    } else if (!list.found) {
        EachRuleEntry(rule, [&](int entry) {
            char& seen = list.seen[static_cast<size_t>(static_cast<int64_t>(entry) - list.low)];
            if (!seen) list.entries.push_back(entry);
            seen = 1;
        });
        list.found = true;
    }
    return list.entries;
}

// Which raw entries of a family's set its rule gives, and the entries it gives outside them (a
// rule that ran past its range): the raw entries are all looked up anyway, and a frame read
// there for the rule is read once rather than looked up a second time. Made by the first input
// of the family with a set, in room made before the first input.
struct FamilyMarks {
    std::vector<char> byRule;  // by entry + 1, for the entries -1 to the family's count
    std::vector<int> outside;
    bool made = false;
};
std::array<FamilyMarks, kFamilyCount> g_marks;

const FamilyMarks& Marks(const Family& family, bool prepare = false) {
    FamilyMarks& marks = g_marks[static_cast<size_t>(&family - kFamilies)];
    if (prepare) {
        marks.byRule.assign(static_cast<size_t>(family.entries) + 2, 0);
        marks.outside.reserve(g_rules[static_cast<size_t>(family.rule)].entries.capacity());
    } else if (!marks.made) {
        for (int entry : RuleEntries(family.rule)) {
            if (entry >= -1 && entry <= family.entries)
                marks.byRule[static_cast<size_t>(entry + 1)] = 1;
            else
                marks.outside.push_back(entry);
        }
        marks.made = true;
    }
    return marks;
}

// A map change frees the monster sets; the exit frees every block and a new start forgets the
// skins, whose textures go with their groups; the device commands of the input are dropped.
void Release() {
    FreeMonsterSpriteSets();
    FreeSpriteSetBlocks();
    ResetSpriteSetCaches();
    for (int group = 0; group <= 2; ++group) g_pUITextures->ReleaseGroup(group);
    g_pUITextures = nullptr;
    d3d8::ClearRecording();
    memset(g_szErrorLogPath, 0, sizeof g_szErrorLogPath);
}

}  // namespace

// A crash inside a load happens in the fuzzer's folder: the failing input must still go where
// the run was started.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    gamefolder::ArtifactsWhereStarted(argc, argv);
    // What the first inputs would otherwise allocate for good, each then run once more by
    // libFuzzer to look for a leak.
    for (const Family& family : kFamilies) {
        g_files->Know(std::string("Data/") + family.file);
        if (family.before) g_files->Know(family.before);
        if (family.skin) g_files->Know(family.skin);
        RuleEntries(family.rule, true);
        Marks(family, true);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CUITextures* textures = new CUITextures(fuzzdevice::Device());  // lives as long as the process
    if (size < 1) return 0;
    const Family& family = kFamilies[(data[0] & 0x0F) % kFamilyCount];
    const int skin = (data[0] >> 4) & 3;  // 0: no skin, else Skin(skin - 1)
    const bool wide = data[0] & 0x80;

    const std::string& folder = fuzzfile::Folder();
    snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", folder.c_str());
    snprintf(g_szTexExt, sizeof g_szTexExt, "txb");
    CreateErrorLog((folder + "/Error.Log").c_str());
    g_pUITextures = textures;
    // A start forgets the skins; after the first input the last one's end has done so already.
    static bool started = false;
    if (!started) ResetSpriteSetCaches();
    started = true;

    // The skin and the tail's head are mostly the same files as the last input's: the files
    // are kept between inputs, and only what changed is written.
    static std::vector<uint8_t> wideFile;
    const uint8_t* file = data + 1;
    size_t fileSize = size - 1;
    if (wide) {
        Widen(data + 1, size - 1, family.entries, &wideFile);
        file = wideFile.data();
        fileSize = wideFile.size();
    }
    g_files->Begin();
    // The short form of nothing stands for a set file that is not there.
    if (!(wide && size == 1)) g_files->Put(std::string("Data/") + family.file, file, fileSize);
    if (family.before) g_files->Put(family.before, nullptr, 0);
    if (family.skin && skin) {
        const std::string& picture = Skin(skin - 1);
        g_files->Put(family.skin, reinterpret_cast<const uint8_t*>(picture.data()), picture.size());
    }
    g_files->Settle();

    // The client's folder is its current one: the sheets are named from there.
    gamefolder::InGameFolder inFolder;
    family.load();
    int* const index = *family.index;
    SpriteFrame* const frames = *family.frames;
    // A loaded set is not read again.
    family.load();
    if (index && frames && (*family.index != index || *family.frames != frames)) __builtin_trap();

    if (index && frames) {
        const FamilyMarks& marks = Marks(family);
        for (int entry : marks.outside) {
            if (const SpriteFrame* frame = GetSpriteSetFrame(index, frames, family.entries, entry))
                ReadFrame(family, frame);
        }
        std::vector<bool> built(static_cast<uint32_t>(index[0]), false);
        for (int entry = -1; entry <= family.entries; ++entry) {
            const SpriteFrame* frame = GetSpriteSetFrame(static_cast<const int*>(index), frames, family.entries, entry);
            if (!frame) continue;
            if (marks.byRule[static_cast<size_t>(entry + 1)]) ReadFrame(family, frame);
            const size_t record = static_cast<size_t>(frame - frames);
            if (record >= built.size()) __builtin_trap();
            if (!built[record]) BuildQuads(family, frame);
            built[record] = true;
        }
    } else if (frames) {
        __builtin_trap();  // a frame array without its index block
    }

    Release();
    return 0;
}
