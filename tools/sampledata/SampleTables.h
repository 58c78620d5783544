// The sample data tables of the Data folder: item, skill, summon, monster-chat and NPC texts in
// their zlib-packed row and record files, and the skill records of "Skill.dat". Our own English
// texts; names are single words, since the client ends a short name at its first blank.
#pragma once
#include <string>
#include <vector>

#include "tools/sampledata/Catalogue.h"

namespace sampledata {

struct SampleItemRow {
    int index;
    std::string code;
    std::string name;
    std::string description;
    int icon;  // the icon number the server sends with the item
    int kind;  // the kind byte the server sends with the item
};
struct SampleSkillRow {
    int number;  // 1 to 127
    std::string name;
    std::string description;
    int flags;     // the flags the server sends with the skill
    int maxLevel;  // the highest level the server lets it learn
};
struct SampleNpcRow {
    int index;
    int mark;  // 9999 for the rows that name an NPC
    std::string name;
};

const std::vector<SampleItemRow>& SampleItemRows();
const std::vector<SampleSkillRow>& SampleSkillRows();
const CatalogueTable& SampleSkillNames();
const CatalogueTable& SampleSkillDescriptions();
const CatalogueTable& SampleSummonDescriptions();
const CatalogueTable& SampleMonsterChat();
const std::vector<SampleNpcRow>& SampleNpcRows();
const CatalogueTable& SampleNpcDialogue();

// Rows of a ".ctn" table ("\t" between fields, CR LF after each row) and records of a ".cat"
// table (index, "\t", text, "#", CR LF), before packing.
std::string TableRowsText(const std::vector<std::vector<std::string>>& rows);
std::string TableRecordsText(const CatalogueTable& records);
// The 128 skill records of 324 bytes: a ground-circle colour, flags and per-level circle sizes.
std::string SampleSkillRecords();

// Writes the nine table files below folder/Data; false on failure.
bool WriteSampleTables(const std::string& folder);

}  // namespace sampledata
