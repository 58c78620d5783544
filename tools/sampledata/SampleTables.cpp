// The sample data tables: item, skill, summon, monster-chat and NPC texts and the skill records,
// written in the client's file forms below the Data folder.
#include "tools/sampledata/SampleTables.h"

#include "tools/datawriters/DataWriters.h"
#include "tools/sampledata/SampleTogether.h"

namespace sampledata {

// Built once on first call and returned by reference from then on; WriteSampleTables makes each
// row one line of Item.ctn (index, code, name) and one record of ItemDesc.cat (index,
// description), so the icon and kind fields are not written by this file's tables.
const std::vector<SampleItemRow>& SampleItemRows() {
    // Icon numbers are cells of the item sheets (above 2000 the second sheet); the kinds place
    // an item on its inventory page and equipment slot: 1 to 4 used up (2 stacks), 5 to 8
    // weapons, 9 shield, 10 body, 11 and 12 rings, 13 head, 14 feet, others carried.
    static const std::vector<SampleItemRow> rows = {
        {0, "WS0001", "Shortsword", "A plain blade of meadow iron.\r\nSteady in an untried hand.", 0, 5},
        {1, "WS0002", "Hedge-Knife", "Short and sharp; favoured by gardeners who travel.", 1, 6},
        {2, "WB0001", "Willow-Bow", "Bends far and never breaks.\r\nRange: 100% of a bow's reach.", 2, 7},
        {3, "AS0001", "Buckler", "A round shield no wider than a plate.", 3, 9},
        {4, "AH0001", "Straw-Hat", "Keeps the sun off, and little else.", 4, 13},
        {5, "AB0001", "Linen-Tunic", "Light, cool and mended twice.", 5, 10},
        {6, "AF0001", "Field-Boots", "Good for mud, better for hay.", 6, 14},
        {10, "PT0001", "Honey-Draught", "Restores a little health.\r\nTastes of clover.", 33, 2},
        {11, "PT0002", "Dew-Tonic", "Restores a little mana.", 34, 2},
        {12, "FD0001", "Oat-Cake", "Filling, if a little dry.", 35, 1},
        // Sold in the online shop, by ten and by one.
        {128, "PT0003", "Clover-Tea", "Restores a little health and mana.\r\nBrewed from the meadow's clover.", 36, 2},
        {132, "FD0002", "Bee-Bread", "A sweet loaf the bees would envy.", 37, 2},
        {1008, "TR0001", "Lucky-Acorn", "Carried for luck; the squirrels want it back.", 38, 16},
        {1022, "BG0001", "Small-Pouch", "Room for five more things.", 66, 20},
        {1023, "BG0002", "Grain-Sack", "Room for ten more things.", 67, 20},
        {1024, "BG0003", "Travel-Pack", "Room for fifteen more things.", 68, 20},
        {2500, "RG0001", "Copper-Ring", "A ring with a faint warmth to it.", 99, 11},
        {5000, "RG0101", "Moonstone-Ring", "Glows softly when night falls.", 100, 12},
        {7500, "RL0001", "Meadow-Crown", "Woven from the first flowers of spring.", 2001, 15},
    };
    return rows;
}

// The row number is the key in both the name and the description tables built below, so changing
// it moves the skill in Skill.ctn and SkillDesc.cat together; flags combine bits, e.g. 0x44 is
// 0x04 aimed at a monster plus 0x40 level chosen, and 0x42 is used on oneself with the level
// chosen.
const std::vector<SampleSkillRow>& SampleSkillRows() {
    // Skill numbers are rows of the skill tables and of the skill icon sheet (cell number - 1);
    // they are also effect kinds the client draws. Flags: 0x01 passive, 0x02 used on oneself at
    // once, 0x04 aimed at a monster, 0x10 at oneself, 0x200 at a ground point, 0x40 the player
    // chooses the level.
    static const std::vector<SampleSkillRow> rows = {
        {2, "Strike", "A quick blow with the weapon in hand.", 0x04, 5},
        {5, "Firebolt", "Hurls a bolt of fire at one foe.\r\nBurns for a short while.", 0x44, 10},
        {6, "Frostbite", "Chills the ground around the target; foes there slow down.", 0x200, 5},
        {7, "Mend", "Closes wounds of a friend nearby.", 0x10, 5},
        {8, "Whirlwind", "Spins with the blade out, striking everyone close.", 0x42, 10},
        {10, "Stoneskin", "Hardens the skin like river stone for a while.", 0x01, 3},
    };
    return rows;
}

const CatalogueTable& SampleSkillNames() {
    // The lambda runs once, on the first call, copying each skill row's number and name in row
    // order; Skill.ctn is written from this table, one tab-separated line per skill.
    static const CatalogueTable names = [] {
        CatalogueTable table;
        for (const SampleSkillRow& row : SampleSkillRows()) table.push_back({row.number, row.name});
        return table;
    }();
    return names;
}

const CatalogueTable& SampleSkillDescriptions() {
    // Same walk as the names, keeping the description instead; it becomes SkillDesc.cat.
    static const CatalogueTable texts = [] {
        CatalogueTable table;
        for (const SampleSkillRow& row : SampleSkillRows()) table.push_back({row.number, row.description});
        return table;
    }();
    return texts;
}

const CatalogueTable& SampleSummonDescriptions() {
    // Keys 0 to 2 are written unchanged into SummonDesc.cat, one record each.
    static const CatalogueTable texts = {
        {0, "Field Mouse: small, quick and brave beyond its size."},
        {1, "Barn Owl: sees far in the dark and warns of danger."},
        {2, "Stone Tortoise: slow, but nothing gets past it."},
    };
    return texts;
}

const CatalogueTable& SampleMonsterChat() {
    // Keys 0 to 4, written unchanged into MonsterChat.cat.
    static const CatalogueTable lines = {
        {0, "Squeak! Squeak!"},
        {1, "Who goes through my field?"},
        {2, "Grrr... leave the honey alone!"},
        {3, "The night is ours."},
        {4, "Hop along, traveller."},
    };
    return lines;
}

const std::vector<SampleNpcRow>& SampleNpcRows() {
    // Each row becomes an NPCServerData.ctn line of index, mark and name; three rows share the
    // mark 9999 and Gate-Post alone has 12.
    static const std::vector<SampleNpcRow> rows = {
        {0, 9999, "Elder-Rowan"}, {1, 9999, "Marta"}, {2, 12, "Gate-Post"}, {3, 9999, "Old-Finch"},
    };
    return rows;
}

const CatalogueTable& SampleNpcDialogue() {
    // Rows 0 to 3 are the plain greetings; the named constants after them must keep numbers
    // distinct from these and from each other, since every pair becomes its own record of
    // NPCClientData.cat keyed by that number.
    static const CatalogueTable texts = {
        {0, "Welcome to the meadow, traveller. Mind the bees."},
        {1, "Fresh bread and honey! Have a look at my wares."},
        {2, "Halt. The road beyond is closed after dark."},
        {3, "In my day the river ran the other way.\r\nOr so I remember."},
        // The elder's dialogs (numbers shared with the test server in SampleTogether.h). The
        // dialogs are 400 pixels wide, the guild question 209: lines are broken to fit.
        {kTextElderGreeting, "Good day to you, traveller.\r\nThe bees are busy and so am I, but I always have\r\ntime for a visitor."},
        {kTextElderQuestion, "The hives on the hill have gone quiet and my\r\nhoney jar is empty. Will you help an old man?"},
        {kTextAnswerHelp, "I will help you."},
        {kTextAnswerRefuse, "Not today."},
        {kTextAnswerAsk, "What happened to the hives?"},
        {kTextElderThanks, "Thank you! Bring me a Honey-Draught from the hill\r\nand I will not forget it."},
        {kTextQuestPage1, "Honey for the elder\r\nThe elder's honey jar is empty and the hives on\r\nthe hill have gone quiet."},
        {kTextQuestPage2, "Climb the hill past the old oak and look for\r\nthe hives. Mind the angry bees there."},
        {kTextQuestPage3, "Bring one Honey-Draught back to the elder in\r\nthe village square."},
        {kTextGuildQuestion, "A guild needs a name that\r\nothers will remember. Shall\r\nwe write it in the book?"},
        {kTextGuildAnswer1, "Yes, write it down."},
        {kTextGuildAnswer2, "No, not yet."},
    };
    return texts;
}

// Joins each row's fields with tabs and ends it with CR LF: {"0", "WS0001", "Shortsword"} gives
// "0\tWS0001\tShortsword\r\n"; an empty row gives a bare "\r\n" and no rows an empty string.
std::string TableRowsText(const std::vector<std::vector<std::string>>& rows) {
    std::string text;
    for (const std::vector<std::string>& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i > 0) text += '\t';
            text += row[i];
        }
        text += "\r\n";
    }
    return text;
}

// Each record is number, tab, text, "#" and CR LF: {2, "Strike"} gives "2\tStrike#\r\n"; a text
// holding its own "\r\n", like the Honey-Draught description, spans several lines and only the
// last one ends in "#".
std::string TableRecordsText(const CatalogueTable& records) {
    std::string text;
    for (const auto& record : records) text += std::to_string(record.first) + "\t" + record.second + "#\r\n";
    return text;
}

std::string SampleSkillRecords() {
    // 128 records of 324 bytes, 41472 bytes in all, every byte zero except the ones set below.
    const size_t kRecordBytes = 324;
    const size_t kSkills = 128;
    std::string records(kRecordBytes * kSkills, '\0');
    for (size_t skill = 0; skill < kSkills; ++skill) {
        char* record = &records[skill * kRecordBytes];
        // Byte 4 cycles through 0 to 7 with the skill number: skill 10 gets 2, skill 8 gets 0.
        record[0x04] = static_cast<char>(skill % 8);
        // Every third skill is cast onto the ground and shows a circle there.
        unsigned flags = (skill % 3 == 2) ? 0x100u : 0u;
        record[0x06] = static_cast<char>(flags & 0xFF);
        record[0x07] = static_cast<char>(flags >> 8);
        // Sixteen little-endian 16-bit sizes from offset 0xB2 up to 0xD1, inside the 324 bytes:
        // level 0 gets 20 (bytes 20, 0), level 15 gets 50.
        for (size_t level = 0; level < 16; ++level) {
            unsigned size = 20 + 2 * static_cast<unsigned>(level);
            record[0xB2 + 2 * level] = static_cast<char>(size & 0xFF);
            record[0xB2 + 2 * level + 1] = static_cast<char>(size >> 8);
        }
    }
    return records;
}

// Writes below folder + "/Data/"; each text table is zlib-compressed before it is written, and
// Skill.dat, which is written last, is not.
bool WriteSampleTables(const std::string& folder) {
    const std::string data = folder + "/Data/";
    std::vector<std::vector<std::string>> items, skills, npcs;
    CatalogueTable itemTexts;
    for (const SampleItemRow& row : SampleItemRows()) {
        items.push_back({std::to_string(row.index), row.code, row.name});
        itemTexts.push_back({row.index, row.description});
    }
    for (const auto& skill : SampleSkillNames()) skills.push_back({std::to_string(skill.first), skill.second});
    for (const SampleNpcRow& row : SampleNpcRows()) {
        npcs.push_back({std::to_string(row.index), std::to_string(row.mark), row.name});
    }
    // Files are written in this order; a failure stops at that file, leaving the ones before it
    // written.
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"Item.ctn", TableRowsText(items)},
        {"ItemDesc.cat", TableRecordsText(itemTexts)},
        {"Skill.ctn", TableRowsText(skills)},
        {"SkillDesc.cat", TableRecordsText(SampleSkillDescriptions())},
        {"SummonDesc.cat", TableRecordsText(SampleSummonDescriptions())},
        {"MonsterChat.cat", TableRecordsText(SampleMonsterChat())},
        {"NPCServerData.ctn", TableRowsText(npcs)},
        {"NPCClientData.cat", TableRecordsText(SampleNpcDialogue())},
    };
    for (const auto& file : files) {
        std::string packed = datawriters::ZlibCompress(file.text);
        // An empty compression result counts as a failure just like a failed write, and returns
        // false without trying the remaining files or Skill.dat.
        if (packed.empty() || !datawriters::WriteFile(data + file.name, packed)) return false;
    }
    // The result of the last write is the function's result, so true means all nine files were
    // written.
    return datawriters::WriteFile(data + "Skill.dat", SampleSkillRecords());
}

}  // namespace sampledata
