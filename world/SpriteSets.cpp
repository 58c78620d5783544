// The sprite sets: the built-in name tables, the loaded sets with their skins, the index rules,
// and the loaders that read ".cd1" to ".cda" files and their skins on first use.
#include "world/SpriteSets.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "common/Catalogue.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "engine/graphics/TextureFile.h"
#include "engine/graphics/UITextures.h"
#include "platform/win32/Files.h"

// ---------------------------------------------------------------------------------------------
// Built-in tables.

const char g_aszBodySetName[BODY_SETS][SPRITE_NAME_BYTES] = {
    "", "BodyClass0", "BodyClass1", "BodyClass2", "BodyClass3", "BodyClass4", "BodyClass5",
    "BodyClass6", "BodyClass7", "BodyClass8", "BodyClass9", "BodyClass10", "BodyClass11",
    "BodyClass12", "BodyClass13", "BodyClass14", "BodyClass15", "BodyClass16", "BodyClass17",
    "BodyClass18", "BodyClass19", "BodyClass20", "BodyClass21", "BodyClass22", "BodyClass23",
    "BodyClass24", "BodyClass25", "BodyClass26", "BodyClass27", "BodyClass28", "BodyClass29",
    "BodyClass30", "BodyClass31", "BodyClass32", "BodyClass33", "BodyClass34", "BodyClass35",
    "BodyClass36",
};
// Indexed by the same class number as g_aszBodySetName. LoadBodySpriteSet loads the picture named
// here into g_aiBodyColorTex as A8R8G8B8 converted to DXT4, without keeping its size. Entry 0 is
// empty and is never reached, because class 0 is refused.
const char g_aszBodyColorName[BODY_SETS][SPRITE_NAME_BYTES] = {
    "", "BodyClassColor0", "BodyClassColor1", "BodyClassColor2", "BodyClassColor3",
    "BodyClassColor4", "BodyClassColor5", "BodyClassColor6", "BodyClassColor7", "BodyClassColor8",
    "BodyClassColor9", "BodyClassColor10", "BodyClassColor11", "BodyClassColor12",
    "BodyClassColor13", "BodyClassColor14", "BodyClassColor15", "BodyClassColor16",
    "BodyClassColor17", "BodyClassColor18", "BodyClassColor19", "BodyClassColor20",
    "BodyClassColor21", "BodyClassColor22", "BodyClassColor23", "BodyClassColor24",
    "BodyClassColor25", "BodyClassColor26", "BodyClassColor27", "BodyClassColor28",
    "BodyClassColor29", "BodyClassColor30", "BodyClassColor31", "BodyClassColor32",
    "BodyClassColor33", "BodyClassColor34", "BodyClassColor35", "BodyClassColor36",
};
// Indexed by head number. LoadHeadSpriteSets uses the name for the head skin and for its ".cd2"
// set. Empty entries load nothing. An empty entry makes LoadNumberedSet report SET_NOT_LOADED
// rather than SET_NOT_OPENED, so the tail step below still runs for it.
const char g_aszHeadName[HEAD_SETS][SPRITE_NAME_BYTES] = {
    "HeadClass11", "HeadClass12", "HeadClass13", "HeadClass14", "HeadClass15", "HeadClass16", "",
    "", "", "", "HeadClass21", "HeadClass22", "HeadClass23", "HeadClass24", "HeadClass25",
    "HeadClass26", "", "", "", "", "HeadClass31", "HeadClass32", "", "", "", "", "", "", "", "",
};
// Shares the head numbering and the HEAD_SETS size with g_aszHeadName. A head number gets a tail
// skin and a ".cd8" set only where this entry is not empty. In this table those are 4, 13, 14 and
// 15, all heads whose own names are not empty.
const char g_aszTailName[HEAD_SETS][SPRITE_NAME_BYTES] = {
    "", "", "", "", "TailClass15", "", "", "", "", "", "", "", "", "TailClass24", "TailClass25",
    "TailClass26", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
};
// Indexed by weapon class. Several classes carry the same name (1, 14 and 24 all name one set, as
// do 6, 15 and 26). Each class still has its own slot, so the same ".cd3" file is read once per
// class that is loaded. Slot 0 is filled only by LoadGameSprites, from WeaponMale1.cd3.
const char g_aszWeaponSetName[WEAPON_SETS][SPRITE_NAME_BYTES] = {
    "", "WeaponClass0", "", "WeaponClass2", "WeaponClass3", "", "WeaponClass6", "WeaponClass7",
    "WeaponClass8", "WeaponClass9", "", "", "", "", "WeaponClass0", "WeaponClass6", "WeaponClass7",
    "WeaponClass8", "WeaponClass9", "", "", "", "", "", "WeaponClass0", "", "WeaponClass6",
    "WeaponClass7", "WeaponClass8", "WeaponClass9", "", "", "", "", "", "", "", "",
};
// Indexed by weapon texture, not by weapon class. LoadGameSprites walks every entry and loads the
// non-empty ones into g_aiWeaponTex with their sizes. Empty entries leave their slot at -1.
const char g_aszWeaponSkinName[WEAPON_TEXTURES][SPRITE_NAME_BYTES] = {
    "", "WeaponSword", "WeaponFist", "", "WeaponBook", "WeaponStaff", "", "", "",
};
// Indexed by rider number. 0 and the trailing empty entries load nothing: LoadNamedSkin returns on
// an empty name, and LoadNumberedSet returns SET_NOT_LOADED on one. Their texture slot therefore
// stays -1, and each call only repeats these quick checks.
const char g_aszRiderName[RIDER_SETS][SPRITE_NAME_BYTES] = {
    "", "Rider01", "Rider02", "Rider03", "Rider04", "Rider05", "Rider06", "Rider07", "Rider08",
    "Rider09", "Rider10", "Rider11", "Rider12", "Rider13", "Rider14", "Rider15", "Rider16",
    "Rider17", "Rider18", "Rider19", "Rider20", "Rider21", "Rider22", "Rider23", "Rider24",
    "Rider25", "Rider26", "Rider27", "Rider28", "Rider29", "Rider30", "Rider31", "Rider32",
    "Rider33", "Rider34", "Rider35", "Rider36", "Rider37", "Rider38", "Rider39", "Rider40",
    "Rider41", "Rider42", "Rider43", "Rider44", "Rider45", "Rider46", "Rider47", "", "", "", "", "",
    "", "", "", "", "", "", "", "", "", "", "",
};

// One row per monster kind, indexed by kind number. The loaders read m_szSkinName, m_szSetName,
// m_szSummonName and the m_iCompress flag from a row. The rows after 414 are empty, so loading
// them sets the 512 x 512 default size and nothing else. Rows 365 to 414 repeat earlier names in
// pairs. Each kind still owns its own slots, so the same files are read again into those slots.
const MonsterKind g_MonsterKinds[MONSTER_KINDS] = {
    {"", "Monster001A", "Monster001A", "Summon001A", 1},  // 0
    {"", "Monster001B", "Monster001B", "Summon001B", 1},  // 1
    {"", "Monster001C", "Monster001C", "Summon001C", 1},  // 2
    {"", "Monster001D", "Monster001D", "", 1},  // 3
    {"", "Monster002A", "Monster002A", "Summon002A", 1},  // 4
    {"", "Monster002B", "Monster002B", "Summon002B", 1},  // 5
    {"", "Monster002C", "Monster002C", "Summon002C", 1},  // 6
    {"", "Monster002D", "Monster002D", "", 1},  // 7
    {"", "Monster003A", "Monster003A", "Summon003A", 1},  // 8
    {"", "Monster003B", "Monster003B", "Summon003b", 1},  // 9
    {"", "Monster003C", "Monster003C", "Summon003C", 1},  // 10
    {"", "Monster003D", "Monster003D", "", 1},  // 11
    {"", "Monster004A", "Monster004A", "Summon004A", 1},  // 12
    {"", "Monster004B", "Monster004B", "Summon004B", 1},  // 13
    {"", "Monster004C", "Monster004C", "Summon004C", 1},  // 14
    {"", "Monster004D", "Monster004D", "", 1},  // 15
    {"", "Monster005A", "Monster005A", "Summon005A", 1},  // 16
    {"", "Monster005B", "Monster005B", "Summon005B", 1},  // 17
    {"", "Monster005C", "Monster005C", "Summon005C", 1},  // 18
    {"", "Monster005D", "Monster005D", "", 1},  // 19
    {"", "Monster006A", "Monster006A", "Summon006A", 1},  // 20
    {"", "Monster006B", "Monster006B", "Summon006B", 1},  // 21
    {"", "Monster006C", "Monster006C", "Summon006C", 1},  // 22
    {"", "Monster006D", "Monster006D", "", 1},  // 23
    {"", "Monster007A", "Monster007A", "Summon007A", 1},  // 24
    {"", "Monster007B", "Monster007B", "Summon007B", 1},  // 25
    {"", "Monster007C", "Monster007C", "Summon007C", 1},  // 26
    {"", "Monster007D", "Monster007D", "", 1},  // 27
    {"", "Monster008A", "Monster008A", "Summon008A", 1},  // 28
    {"", "Monster008B", "Monster008B", "Summon008B", 1},  // 29
    {"", "Monster008C", "Monster008C", "Summon008C", 1},  // 30
    {"", "Monster008D", "Monster008D", "", 1},  // 31
    {"", "Monster009A", "Monster009A", "", 1},  // 32
    {"", "Monster009B", "Monster009B", "", 1},  // 33
    {"", "Monster009C", "Monster009C", "", 1},  // 34
    {"", "Monster009D", "Monster009D", "", 1},  // 35
    {"", "Monster010A", "Monster010A", "Summon010A", 1},  // 36
    {"", "Monster010B", "Monster010B", "Summon010B", 1},  // 37
    {"", "Monster010C", "Monster010C", "Summon010C", 1},  // 38
    {"", "Monster010D", "Monster010D", "", 1},  // 39
    {"", "Monster011A", "Monster011A", "", 1},  // 40
    {"", "Monster012A", "Monster012A", "Summon012A", 1},  // 41
    {"", "Monster012B", "Monster012B", "Summon012B", 1},  // 42
    {"", "Monster012C", "Monster012C", "Summon012C", 1},  // 43
    {"", "Monster012D", "Monster012D", "", 1},  // 44
    {"", "Monster013A", "Monster013A", "Summon013A", 1},  // 45
    {"", "Monster013B", "Monster013B", "Summon013B", 1},  // 46
    {"", "Monster013C", "Monster013C", "Summon013C", 1},  // 47
    {"", "Monster013D", "Monster013D", "", 1},  // 48
    {"", "Monster014A", "Monster014A", "Summon014A", 1},  // 49
    {"", "Monster014B", "Monster014B", "Summon014B", 1},  // 50
    {"", "Monster014C", "Monster014C", "Summon014C", 1},  // 51
    {"", "Monster014D", "Monster014D", "", 1},  // 52
    {"", "Monster015A", "Monster015A", "Summon015A", 1},  // 53
    {"", "Monster015B", "Monster015B", "Summon015A", 1},  // 54
    {"", "Monster015C", "Monster015C", "Summon015A", 1},  // 55
    {"", "Monster015D", "Monster015D", "", 1},  // 56
    {"", "Monster016A", "Monster016A", "Summon016A", 1},  // 57
    {"", "Monster016B", "Monster016B", "Summon016B", 1},  // 58
    {"", "Monster016C", "Monster016C", "Summon016C", 1},  // 59
    {"", "Monster016D", "Monster016D", "", 1},  // 60
    {"", "Monster017A", "Monster017A", "Summon017A", 1},  // 61
    {"", "Monster017B", "Monster017B", "Summon017B", 1},  // 62
    {"", "Monster017C", "Monster017C", "Summon017C", 1},  // 63
    {"", "Monster017D", "Monster017D", "", 1},  // 64
    {"", "Monster018A", "Monster018A", "Summon018A", 1},  // 65
    {"", "Monster018B", "Monster018B", "Summon018B", 1},  // 66
    {"", "Monster018C", "Monster018C", "Summon018C", 1},  // 67
    {"", "Monster018D", "Monster018D", "", 1},  // 68
    {"", "Monster019A", "Monster019A", "", 1},  // 69
    {"", "Monster019B", "Monster019B", "", 1},  // 70
    {"", "Monster019C", "Monster019C", "Summon019C", 1},  // 71
    {"", "Monster019D", "Monster019D", "", 1},  // 72
    {"", "Monster020A", "Monster020A", "Summon020A", 1},  // 73
    {"", "Monster020B", "Monster020B", "", 1},  // 74
    {"", "Monster020C", "Monster020C", "Summon020C", 1},  // 75
    {"", "Monster020D", "Monster020D", "", 1},  // 76
    {"", "Monster021A", "Monster021A", "Summon021A", 1},  // 77
    {"", "Monster021B", "Monster021B", "Summon021B", 1},  // 78
    {"", "Monster021C", "Monster021C", "Summon021C", 1},  // 79
    {"", "Monster021D", "Monster021D", "", 1},  // 80
    {"", "Monster022A", "Monster022A", "", 1},  // 81
    {"", "Monster023A", "Monster023A", "Summon023A", 1},  // 82
    {"", "Monster023B", "Monster023B", "Summon023B", 1},  // 83
    {"", "Monster023C", "Monster023C", "Summon023C", 1},  // 84
    {"", "Monster023D", "Monster023D", "", 1},  // 85
    {"", "Monster024A", "Monster024A", "Summon024A", 1},  // 86
    {"", "Monster024B", "Monster024B", "Summon024B", 1},  // 87
    {"", "Monster024C", "Monster024C", "Summon024C", 1},  // 88
    {"", "Monster024D", "Monster024D", "", 1},  // 89
    {"", "Monster025A", "Monster025A", "Summon025A", 1},  // 90
    {"", "Monster025B", "Monster025B", "Summon025B", 1},  // 91
    {"", "Monster025C", "Monster025C", "Summon025C", 1},  // 92
    {"", "Monster025D", "Monster025D", "", 1},  // 93
    {"", "Monster026A", "Monster026A", "Summon026A", 1},  // 94
    {"", "Monster026B", "Monster026B", "Summon026B", 1},  // 95
    {"", "Monster026C", "Monster026C", "Summon026C", 1},  // 96
    {"", "Monster026D", "Monster026D", "", 1},  // 97
    {"", "Monster027A", "Monster027A", "Summon027A", 1},  // 98
    {"", "Monster027B", "Monster027B", "Summon027B", 1},  // 99
    {"", "Monster027C", "Monster027C", "Summon027C", 1},  // 100
    {"", "Monster027D", "Monster027D", "", 1},  // 101
    {"", "Monster028A", "Monster028A", "Summon028A", 0},  // 102
    {"", "Monster028B", "Monster028B", "Summon028B", 0},  // 103
    {"", "Monster028C", "Monster028C", "Summon028C", 0},  // 104
    {"", "Monster028D", "Monster028D", "", 0},  // 105
    {"", "Monster029A", "Monster029A", "Summon029A", 1},  // 106
    {"", "Monster029B", "Monster029B", "Summon029B", 1},  // 107
    {"", "Monster029C", "Monster029C", "Summon029C", 1},  // 108
    {"", "Monster029D", "Monster029D", "", 1},  // 109
    {"", "Monster030A", "Monster030A", "", 1},  // 110
    {"", "Monster030B", "Monster030B", "", 1},  // 111
    {"", "Monster030C", "Monster030C", "", 1},  // 112
    {"", "Monster030D", "Monster030D", "", 1},  // 113
    {"", "Monster031A", "Monster031A", "Summon031A", 1},  // 114
    {"", "Monster031B", "Monster031B", "Summon031B", 1},  // 115
    {"", "Monster031C", "Monster031C", "Summon031C", 1},  // 116
    {"", "Monster031D", "Monster031D", "", 1},  // 117
    {"", "Monster032A", "Monster032A", "Summon032A", 1},  // 118
    {"", "Monster032B", "Monster032B", "Summon032B", 1},  // 119
    {"", "Monster032C", "Monster032C", "Summon032C", 1},  // 120
    {"", "Monster032D", "Monster032D", "", 1},  // 121
    {"", "Monster033A", "Monster033A", "", 1},  // 122
    {"", "Monster034A", "Monster034A", "Summon034A", 1},  // 123
    {"", "Monster034B", "Monster034B", "Summon034B", 1},  // 124
    {"", "Monster034C", "Monster034C", "Summon034C", 1},  // 125
    {"", "Monster034D", "Monster034D", "", 1},  // 126
    {"", "Monster035A", "Monster035A", "Summon035A", 1},  // 127
    {"", "Monster035B", "Monster035B", "Summon035B", 1},  // 128
    {"", "Monster035C", "Monster035C", "Summon035C", 1},  // 129
    {"", "Monster035D", "Monster035D", "", 1},  // 130
    {"", "Monster036A", "Monster036A", "Summon036A", 1},  // 131
    {"", "Monster036B", "Monster036B", "Summon036B", 1},  // 132
    {"", "Monster036C", "Monster036C", "Summon036C", 1},  // 133
    {"", "Monster036D", "Monster036D", "", 1},  // 134
    {"", "Monster037A", "Monster037A", "Summon037A", 1},  // 135
    {"", "Monster037B", "Monster037B", "Summon037B", 1},  // 136
    {"", "Monster037C", "Monster037C", "Summon037C", 1},  // 137
    {"", "Monster037D", "Monster037D", "", 1},  // 138
    {"", "Monster038A", "Monster038A", "Summon038A", 0},  // 139
    {"", "Monster038B", "Monster038B", "Summon038B", 0},  // 140
    {"", "Monster038C", "Monster038C", "Summon038C", 0},  // 141
    {"", "Monster038D", "Monster038D", "", 0},  // 142
    {"", "Monster039A", "Monster039A", "Summon039A", 1},  // 143
    {"", "Monster039B", "Monster039B", "Summon039B", 1},  // 144
    {"", "Monster039C", "Monster039C", "Summon039C", 1},  // 145
    {"", "Monster039D", "Monster039D", "", 1},  // 146
    {"", "Monster040A", "Monster040A", "Summon040A", 1},  // 147
    {"", "Monster040B", "Monster040B", "Summon040B", 1},  // 148
    {"", "Monster040C", "Monster040C", "Summon040C", 1},  // 149
    {"", "Monster040D", "Monster040D", "", 1},  // 150
    {"", "Monster041A", "Monster041A", "Summon041A", 1},  // 151
    {"", "Monster041B", "Monster041B", "Summon041B", 1},  // 152
    {"", "Monster041C", "Monster041C", "Summon041C", 1},  // 153
    {"", "Monster041D", "Monster041D", "", 1},  // 154
    {"", "Monster042A", "Monster042A", "Summon042A", 1},  // 155
    {"", "Monster042B", "Monster042B", "Summon042B", 1},  // 156
    {"", "Monster042C", "Monster042C", "Summon042C", 1},  // 157
    {"", "Monster042D", "Monster042D", "", 1},  // 158
    {"", "Monster043A", "Monster043A", "", 1},  // 159
    {"", "Monster043B", "Monster043B", "", 1},  // 160
    {"", "Monster043C", "Monster043C", "", 1},  // 161
    {"", "Monster043D", "Monster043D", "", 1},  // 162
    {"", "Monster044A", "Monster044A", "", 1},  // 163
    {"", "Monster045A", "Monster045A", "Summon045A", 1},  // 164
    {"", "Monster045B", "Monster045B", "Summon045B", 1},  // 165
    {"", "Monster045C", "Monster045C", "Summon045C", 1},  // 166
    {"", "Monster045D", "Monster045D", "", 1},  // 167
    {"", "Monster046A", "Monster046A", "", 1},  // 168
    {"", "Monster046B", "Monster046B", "", 1},  // 169
    {"", "Monster046C", "Monster046C", "", 1},  // 170
    {"", "Monster046D", "Monster046D", "", 1},  // 171
    {"", "Monster047A", "Monster047A", "Summon047A", 1},  // 172
    {"", "Monster047B", "Monster047B", "Summon047B", 1},  // 173
    {"", "Monster047C", "Monster047C", "Summon047C", 1},  // 174
    {"", "Monster047D", "Monster047D", "", 1},  // 175
    {"", "Monster048A", "Monster048A", "Summon048A", 1},  // 176
    {"", "Monster048B", "Monster048B", "Summon048B", 1},  // 177
    {"", "Monster048C", "Monster048C", "Summon048C", 1},  // 178
    {"", "Monster048D", "Monster048D", "", 1},  // 179
    {"", "Monster049A", "Monster049A", "Summon049A", 1},  // 180
    {"", "Monster049B", "Monster049B", "Summon049B", 1},  // 181
    {"", "Monster049C", "Monster049C", "Summon049C", 1},  // 182
    {"", "Monster049D", "Monster049D", "", 1},  // 183
    {"", "Monster050A", "Monster050A", "", 1},  // 184
    {"", "Monster050B", "Monster050B", "", 1},  // 185
    {"", "Monster050C", "Monster050C", "", 1},  // 186
    {"", "Monster050D", "Monster050D", "", 1},  // 187
    {"", "Monster051A", "Monster051A", "", 1},  // 188
    {"", "Monster051B", "Monster051B", "", 1},  // 189
    {"", "Monster051C", "Monster051C", "", 1},  // 190
    {"", "Monster051D", "Monster051D", "", 1},  // 191
    {"", "Monster052A", "Monster052A", "", 1},  // 192
    {"", "Monster052B", "Monster052B", "", 1},  // 193
    {"", "Monster052C", "Monster052C", "Summon052C", 1},  // 194
    {"", "Monster052D", "Monster052D", "Summon052C", 1},  // 195
    {"", "Monster053A", "Monster053A", "Summon053A", 1},  // 196
    {"", "Monster053B", "Monster053B", "Summon053B", 1},  // 197
    {"", "Monster053C", "Monster053C", "Summon053C", 1},  // 198
    {"", "Monster053D", "Monster053D", "", 1},  // 199
    {"", "Monster054A", "Monster054A", "Summon054A", 1},  // 200
    {"", "Monster054B", "Monster054B", "Summon054B", 1},  // 201
    {"", "Monster054C", "Monster054C", "Summon054C", 1},  // 202
    {"", "Monster054D", "Monster054D", "", 1},  // 203
    {"", "Monster055A", "Monster055A", "", 1},  // 204
    {"", "Monster056A", "Monster056A", "", 1},  // 205
    {"", "Monster057A", "Monster057A", "", 1},  // 206
    {"", "Monster058A", "Monster058A", "", 1},  // 207
    {"", "Monster059A", "Monster059A", "", 1},  // 208
    {"", "Monster060A", "Monster060A", "Summon060A", 1},  // 209
    {"", "Monster061A", "Monster061A", "Summon061A", 1},  // 210
    {"", "Monster062A", "Monster062A", "", 1},  // 211
    {"", "Monster063A", "Monster063A", "", 1},  // 212
    {"", "Monster064A", "Monster064A", "", 1},  // 213
    {"", "Monster065A", "Monster065A", "", 1},  // 214
    {"", "Monster066A", "Monster066A", "", 1},  // 215
    {"", "Monster067A", "Monster067A", "", 1},  // 216
    {"", "Monster068A", "Monster068A", "", 1},  // 217
    {"", "Monster002E", "Monster002E", "", 1},  // 218
    {"", "Monster003E", "Monster003E", "", 1},  // 219
    {"", "Monster005E", "Monster005E", "", 1},  // 220
    {"", "Monster006E", "Monster006E", "", 1},  // 221
    {"", "Monster008E", "Monster008E", "", 1},  // 222
    {"", "Monster013E", "Monster013E", "", 1},  // 223
    {"", "Monster014E", "Monster014E", "", 1},  // 224
    {"", "Monster017E", "Monster017E", "", 1},  // 225
    {"", "Monster024E", "Monster024E", "", 1},  // 226
    {"", "Monster028E", "Monster028E", "", 1},  // 227
    {"", "Monster031E", "Monster031E", "", 1},  // 228
    {"", "Monster034E", "Monster034E", "", 1},  // 229
    {"", "Monster036E", "Monster036E", "", 1},  // 230
    {"", "Monster045E", "Monster045E", "", 1},  // 231
    {"", "Monster039E", "Monster039E", "", 1},  // 232
    {"", "Monster047E", "Monster047E", "", 1},  // 233
    {"", "Monster034F", "Monster034F", "", 1},  // 234
    {"", "Monster047F", "Monster047F", "", 1},  // 235
    {"", "Monster016E", "Monster016E", "", 1},  // 236
    {"", "Monster018E", "Monster018E", "", 1},  // 237
    {"", "Monster026E", "Monster026E", "", 1},  // 238
    {"", "Monster007E", "Monster007E", "", 1},  // 239
    {"", "Monster70A", "Monster70A", "Summon70A", 1},  // 240
    {"", "Monster70B", "Monster70B", "Summon70B", 1},  // 241
    {"", "Monster70C", "Monster70C", "Summon70C", 1},  // 242
    {"", "Monster70D", "Monster70D", "Summon70D", 1},  // 243
    {"", "Monster69A", "Monster69A", "", 1},  // 244
    {"", "Monster69B", "Monster69B", "", 1},  // 245
    {"", "Monster69C", "Monster69C", "", 1},  // 246
    {"", "Monster69D", "Monster69D", "", 1},  // 247
    {"", "Monster69E", "Monster69E", "", 1},  // 248
    {"", "Monster071A", "Monster071A", "Summon071A", 1},  // 249
    {"", "Monster071B", "Monster071B", "Summon071B", 1},  // 250
    {"", "Monster071C", "Monster071C", "", 1},  // 251
    {"", "Monster071D", "Monster071D", "", 1},  // 252
    {"", "Monster072A", "Monster072A", "Summon072A", 1},  // 253
    {"", "Monster072B", "Monster072B", "Summon072B", 1},  // 254
    {"", "Monster072C", "Monster072C", "", 1},  // 255
    {"", "Monster072D", "Monster072D", "", 1},  // 256
    {"", "Monster073A", "Monster073A", "Summon073A", 1},  // 257
    {"", "Monster073B", "Monster073B", "Summon073B", 1},  // 258
    {"", "Monster073C", "Monster073C", "", 1},  // 259
    {"", "Monster073D", "Monster073D", "", 1},  // 260
    {"", "Monster074A", "Monster074A", "Summon074A", 1},  // 261
    {"", "Monster074B", "Monster074B", "Summon074B", 1},  // 262
    {"", "Monster074C", "Monster074C", "", 1},  // 263
    {"", "Monster074D", "Monster074D", "", 1},  // 264
    {"", "Monster075A", "Monster075A", "", 1},  // 265
    {"", "Monster075B", "Monster075B", "", 1},  // 266
    {"", "Monster075C", "Monster075C", "", 1},  // 267
    {"", "Monster075D", "Monster075D", "", 1},  // 268
    {"", "Monster076A", "Monster076A", "Summon076A", 1},  // 269
    {"", "Monster076B", "Monster076B", "Summon076B", 1},  // 270
    {"", "Monster076C", "Monster076C", "", 1},  // 271
    {"", "Monster076D", "Monster076D", "", 1},  // 272
    {"", "Monster077A", "Monster077A", "", 1},  // 273
    {"", "Monster077B", "Monster077B", "Summon077B", 1},  // 274
    {"", "Monster077C", "Monster077C", "", 1},  // 275
    {"", "Monster077D", "Monster077D", "", 1},  // 276
    {"", "Monster078A", "Monster078A", "", 1},  // 277
    {"", "Monster078B", "Monster078B", "Summon078B", 1},  // 278
    {"", "Monster078C", "Monster078C", "", 1},  // 279
    {"", "Monster078D", "Monster078D", "", 1},  // 280
    {"", "Monster079A", "Monster079A", "Summon079A", 1},  // 281
    {"", "Monster079B", "Monster079B", "Summon079B", 1},  // 282
    {"", "Monster079C", "Monster079C", "Summon079C", 1},  // 283
    {"", "Monster079D", "Monster079D", "Summon079D", 1},  // 284
    {"", "Monster080A", "Monster080A", "Summon080A", 1},  // 285
    {"", "Monster080B", "Monster080B", "Summon080B", 1},  // 286
    {"", "Monster080C", "Monster080C", "", 1},  // 287
    {"", "Monster080D", "Monster080D", "", 1},  // 288
    {"", "Monster081A", "Monster081A", "", 1},  // 289
    {"", "Monster081B", "Monster081B", "Summon081B", 1},  // 290
    {"", "Monster081C", "Monster081C", "Summon081C", 1},  // 291
    {"", "Monster081D", "Monster081D", "", 1},  // 292
    {"", "Monster082A", "Monster082A", "", 1},  // 293
    {"", "Monster082B", "Monster082B", "", 1},  // 294
    {"", "Monster082C", "Monster082C", "", 1},  // 295
    {"", "Monster082D", "Monster082D", "", 1},  // 296
    {"", "Monster083A", "Monster083A", "", 1},  // 297
    {"", "Monster083B", "Monster083B", "", 1},  // 298
    {"", "Monster083C", "Monster083C", "", 1},  // 299
    {"", "Monster083D", "Monster083D", "", 1},  // 300
    {"", "Monster084A", "Monster084A", "", 1},  // 301
    {"", "Monster084B", "Monster084B", "", 1},  // 302
    {"", "Monster084C", "Monster084C", "", 1},  // 303
    {"", "Monster084D", "Monster084D", "", 1},  // 304
    {"", "Monster085A", "Monster085A", "", 1},  // 305
    {"", "Monster085B", "Monster085B", "", 1},  // 306
    {"", "Monster085C", "Monster085C", "", 1},  // 307
    {"", "Monster085D", "Monster085D", "", 1},  // 308
    {"", "Monster086A", "Monster086A", "", 1},  // 309
    {"", "Monster086B", "Monster086B", "", 1},  // 310
    {"", "Monster086C", "Monster086C", "", 1},  // 311
    {"", "Monster086D", "Monster086D", "", 1},  // 312
    {"", "Monster087A", "Monster087A", "", 1},  // 313
    {"", "Monster087B", "Monster087B", "", 1},  // 314
    {"", "Monster087C", "Monster087C", "", 1},  // 315
    {"", "Monster087D", "Monster087D", "", 1},  // 316
    {"", "Monster088A", "Monster088A", "", 1},  // 317
    {"", "Monster088B", "Monster088B", "", 1},  // 318
    {"", "Monster088C", "Monster088C", "", 1},  // 319
    {"", "Monster088D", "Monster088D", "", 1},  // 320
    {"", "Monster089A", "Monster089A", "", 1},  // 321
    {"", "Monster089B", "Monster089B", "", 1},  // 322
    {"", "Monster089C", "Monster089C", "", 1},  // 323
    {"", "Monster089D", "Monster089D", "", 1},  // 324
    {"", "Monster090A", "Monster090A", "", 1},  // 325
    {"", "Monster090B", "Monster090B", "", 1},  // 326
    {"", "Monster090C", "Monster090C", "", 1},  // 327
    {"", "Monster090D", "Monster090D", "", 1},  // 328
    {"", "Monster091A", "Monster091A", "", 1},  // 329
    {"", "Monster091B", "Monster091B", "", 1},  // 330
    {"", "Monster091C", "Monster091C", "", 1},  // 331
    {"", "Monster091D", "Monster091D", "", 1},  // 332
    {"", "Monster092A", "Monster092A", "", 1},  // 333
    {"", "Monster092B", "Monster092B", "", 1},  // 334
    {"", "Monster092C", "Monster092C", "", 1},  // 335
    {"", "Monster092D", "Monster092D", "", 1},  // 336
    {"", "Monster093A", "Monster093A", "", 1},  // 337
    {"", "Monster093B", "Monster093B", "", 1},  // 338
    {"", "Monster093C", "Monster093C", "", 1},  // 339
    {"", "Monster093D", "Monster093D", "", 1},  // 340
    {"", "Monster094A", "Monster094A", "", 1},  // 341
    {"", "Monster094B", "Monster094B", "", 1},  // 342
    {"", "Monster094C", "Monster094C", "", 1},  // 343
    {"", "Monster094D", "Monster094D", "", 1},  // 344
    {"", "Monster095A", "Monster095A", "", 1},  // 345
    {"", "Monster095B", "Monster095B", "", 1},  // 346
    {"", "Monster095C", "Monster095C", "", 1},  // 347
    {"", "Monster095D", "Monster095D", "", 1},  // 348
    {"", "Monster096A", "Monster096A", "", 1},  // 349
    {"", "Monster096B", "Monster096B", "", 1},  // 350
    {"", "Monster096C", "Monster096C", "", 1},  // 351
    {"", "Monster096D", "Monster096D", "", 1},  // 352
    {"", "Monster097A", "Monster097A", "", 1},  // 353
    {"", "Monster097B", "Monster097B", "", 1},  // 354
    {"", "Monster097C", "Monster097C", "", 1},  // 355
    {"", "Monster097D", "Monster097D", "", 1},  // 356
    {"", "Monster098A", "Monster098A", "", 1},  // 357
    {"", "Monster098B", "Monster098B", "", 1},  // 358
    {"", "Monster098C", "Monster098C", "", 1},  // 359
    {"", "Monster098D", "Monster098D", "", 1},  // 360
    {"", "Monster099A", "Monster099A", "", 1},  // 361
    {"", "Monster099B", "Monster099B", "", 1},  // 362
    {"", "Monster099C", "Monster099C", "", 1},  // 363
    {"", "Monster099D", "Monster099D", "", 1},  // 364
    {"", "Monster014C", "Monster014C", "Summon014C", 1},  // 365
    {"", "Monster014C", "Monster014C", "Summon014C", 1},  // 366
    {"", "Monster005C", "Monster005C", "Summon005C", 1},  // 367
    {"", "Monster005C", "Monster005C", "Summon005C", 1},  // 368
    {"", "Monster036C", "Monster036C", "Summon036C", 1},  // 369
    {"", "Monster036C", "Monster036C", "Summon036C", 1},  // 370
    {"", "Monster003C", "Monster003C", "Summon003C", 1},  // 371
    {"", "Monster003C", "Monster003C", "Summon003C", 1},  // 372
    {"", "Monster013C", "Monster013C", "Summon013C", 1},  // 373
    {"", "Monster013C", "Monster013C", "Summon013C", 1},  // 374
    {"", "Monster015C", "Monster015C", "Summon015A", 1},  // 375
    {"", "Monster015C", "Monster015C", "Summon015A", 1},  // 376
    {"", "Monster034C", "Monster034C", "Summon034C", 1},  // 377
    {"", "Monster034C", "Monster034C", "Summon034C", 1},  // 378
    {"", "Monster037C", "Monster037C", "Summon037C", 1},  // 379
    {"", "Monster037C", "Monster037C", "Summon037C", 1},  // 380
    {"", "Monster049C", "Monster049C", "Summon049C", 1},  // 381
    {"", "Monster049C", "Monster049C", "Summon049C", 1},  // 382
    {"", "Monster053C", "Monster053C", "Summon053C", 1},  // 383
    {"", "Monster053C", "Monster053C", "Summon053C", 1},  // 384
    {"", "Monster012C", "Monster012C", "Summon012C", 1},  // 385
    {"", "Monster012C", "Monster012C", "Summon012C", 1},  // 386
    {"", "Monster016C", "Monster016C", "Summon016C", 1},  // 387
    {"", "Monster016C", "Monster016C", "Summon016C", 1},  // 388
    {"", "Monster040C", "Monster040C", "Summon040C", 1},  // 389
    {"", "Monster040C", "Monster040C", "Summon040C", 1},  // 390
    {"", "Monster048C", "Monster048C", "Summon048C", 1},  // 391
    {"", "Monster048C", "Monster048C", "Summon048C", 1},  // 392
    {"", "Monster023C", "Monster023C", "Summon023C", 1},  // 393
    {"", "Monster023C", "Monster023C", "Summon023C", 1},  // 394
    {"", "Monster024C", "Monster024C", "Summon024C", 1},  // 395
    {"", "Monster024C", "Monster024C", "Summon024C", 1},  // 396
    {"", "Monster025C", "Monster025C", "Summon025C", 1},  // 397
    {"", "Monster025C", "Monster025C", "Summon025C", 1},  // 398
    {"", "Monster026C", "Monster026C", "Summon026C", 1},  // 399
    {"", "Monster026C", "Monster026C", "Summon026C", 1},  // 400
    {"", "Monster027C", "Monster027C", "Summon027C", 1},  // 401
    {"", "Monster027C", "Monster027C", "Summon027C", 1},  // 402
    {"", "Monster028C", "Monster028C", "Summon028C", 1},  // 403
    {"", "Monster028C", "Monster028C", "Summon028C", 1},  // 404
    {"", "Monster029C", "Monster029C", "Summon029C", 1},  // 405
    {"", "Monster029C", "Monster029C", "Summon029C", 1},  // 406
    {"", "Monster031C", "Monster031C", "Summon031C", 1},  // 407
    {"", "Monster031C", "Monster031C", "Summon031C", 1},  // 408
    {"", "Monster032C", "Monster032C", "Summon032C", 1},  // 409
    {"", "Monster032C", "Monster032C", "Summon032C", 1},  // 410
    {"", "Monster035C", "Monster035C", "Summon035C", 1},  // 411
    {"", "Monster035C", "Monster035C", "Summon035C", 1},  // 412
    {"", "Monster039C", "Monster039C", "Summon039C", 1},  // 413
    {"", "Monster039C", "Monster039C", "Summon039C", 1},  // 414
    {"", "", "", "", 0},  // 415
    {"", "", "", "", 0},  // 416
    {"", "", "", "", 0},  // 417
    {"", "", "", "", 0},  // 418
    {"", "", "", "", 0},  // 419
    {"", "", "", "", 0},  // 420
    {"", "", "", "", 0},  // 421
    {"", "", "", "", 0},  // 422
    {"", "", "", "", 0},  // 423
    {"", "", "", "", 0},  // 424
    {"", "", "", "", 0},  // 425
    {"", "", "", "", 0},  // 426
    {"", "", "", "", 0},  // 427
    {"", "", "", "", 0},  // 428
    {"", "", "", "", 0},  // 429
    {"", "", "", "", 0},  // 430
    {"", "", "", "", 0},  // 431
    {"", "", "", "", 0},  // 432
    {"", "", "", "", 0},  // 433
    {"", "", "", "", 0},  // 434
    {"", "", "", "", 0},  // 435
    {"", "", "", "", 0},  // 436
    {"", "", "", "", 0},  // 437
    {"", "", "", "", 0},  // 438
    {"", "", "", "", 0},  // 439
    {"", "", "", "", 0},  // 440
    {"", "", "", "", 0},  // 441
    {"", "", "", "", 0},  // 442
    {"", "", "", "", 0},  // 443
    {"", "", "", "", 0},  // 444
    {"", "", "", "", 0},  // 445
    {"", "", "", "", 0},  // 446
    {"", "", "", "", 0},  // 447
    {"", "", "", "", 0},  // 448
    {"", "", "", "", 0},  // 449
    {"", "", "", "", 0},  // 450
    {"", "", "", "", 0},  // 451
    {"", "", "", "", 0},  // 452
    {"", "", "", "", 0},  // 453
    {"", "", "", "", 0},  // 454
    {"", "", "", "", 0},  // 455
    {"", "", "", "", 0},  // 456
    {"", "", "", "", 0},  // 457
    {"", "", "", "", 0},  // 458
    {"", "", "", "", 0},  // 459
    {"", "", "", "", 0},  // 460
    {"", "", "", "", 0},  // 461
    {"", "", "", "", 0},  // 462
    {"", "", "", "", 0},  // 463
    {"", "", "", "", 0},  // 464
    {"", "", "", "", 0},  // 465
    {"", "", "", "", 0},  // 466
    {"", "", "", "", 0},  // 467
    {"", "", "", "", 0},  // 468
    {"", "", "", "", 0},  // 469
    {"", "", "", "", 0},  // 470
    {"", "", "", "", 0},  // 471
    {"", "", "", "", 0},  // 472
    {"", "", "", "", 0},  // 473
    {"", "", "", "", 0},  // 474
    {"", "", "", "", 0},  // 475
    {"", "", "", "", 0},  // 476
    {"", "", "", "", 0},  // 477
    {"", "", "", "", 0},  // 478
    {"", "", "", "", 0},  // 479
    {"", "", "", "", 0},  // 480
    {"", "", "", "", 0},  // 481
    {"", "", "", "", 0},  // 482
    {"", "", "", "", 0},  // 483
    {"", "", "", "", 0},  // 484
    {"", "", "", "", 0},  // 485
    {"", "", "", "", 0},  // 486
    {"", "", "", "", 0},  // 487
    {"", "", "", "", 0},  // 488
    {"", "", "", "", 0},  // 489
    {"", "", "", "", 0},  // 490
    {"", "", "", "", 0},  // 491
    {"", "", "", "", 0},  // 492
    {"", "", "", "", 0},  // 493
    {"", "", "", "", 0},  // 494
    {"", "", "", "", 0},  // 495
    {"", "", "", "", 0},  // 496
    {"", "", "", "", 0},  // 497
    {"", "", "", "", 0},  // 498
    {"", "", "", "", 0},  // 499
};
// Maps an effect kind to {sprite set number, name}. Kinds whose number is -1 fail
// LoadEffectSpriteSet's range test and load nothing. Some kinds share a set number: 51 at kinds
// 33, 101 and 118, 55 at 43 and 107, 108 at 104 and 106. Those kinds share one slot and one skin,
// and each shared number carries the same name in every row that uses it.
const EffectKind g_EffectKinds[EFFECT_KINDS] = {
    {-1, ""},  // 0
    {-1, ""},  // 1
    {20, "EffKikusyo"},  // 2
    {21, "EffLeftOverShadow"},  // 3
    {22, "EffDoubleAttack"},  // 4
    {-1, ""},  // 5
    {24, "EffImpactFist"},  // 6
    {25, "EffSoundSpeedFist"},  // 7
    {26, "EffWild"},  // 8
    {-1, ""},  // 9
    {30, "EffMoralerise"},  // 10
    {31, "EffAbsolutehit"},  // 11
    {-1, ""},  // 12
    {-1, ""},  // 13
    {32, "EffRageCut"},  // 14
    {33, "EffSwordmanPromise"},  // 15
    {-1, ""},  // 16
    {34, "EffSelfRuel"},  // 17
    {35, "EffSnipe"},  // 18
    {36, "EffFightBurst"},  // 19
    {37, "EffSwordPower"},  // 20
    {38, "EffMustKill"},  // 21
    {39, "EffPatience"},  // 22
    {40, "EffWildWarrior"},  // 23
    {-1, ""},  // 24
    {-1, ""},  // 25
    {-1, ""},  // 26
    {-1, ""},  // 27
    {-1, ""},  // 28
    {-1, ""},  // 29
    {-1, ""},  // 30
    {50, "EffElfSong"},  // 31
    {-1, ""},  // 32
    {51, "EffMagicPowerDef"},  // 33
    {-1, ""},  // 34
    {-1, ""},  // 35
    {-1, ""},  // 36
    {52, "EffHeal"},  // 37
    {-1, ""},  // 38
    {-1, ""},  // 39
    {53, "EffHolyLightBath"},  // 40
    {-1, ""},  // 41
    {54, "EffAnthem"},  // 42
    {55, "EffLightOfRecover"},  // 43
    {56, "EffNatureDefense"},  // 44
    {57, "EffRebirth"},  // 45
    {-1, ""},  // 46
    {-1, ""},  // 47
    {-1, ""},  // 48
    {-1, ""},  // 49
    {-1, ""},  // 50
    {-1, ""},  // 51
    {-1, ""},  // 52
    {60, "EffIceNeedleMagic"},  // 53
    {61, "EffIceRainMagic"},  // 54
    {62, "EffFreezeMagic"},  // 55
    {63, "EffColdAttackMagic"},  // 56
    {64, "EffWindSnowMagic"},  // 57
    {-1, ""},  // 58
    {66, "EffFireWindMagic"},  // 59
    {-1, ""},  // 60
    {-1, ""},  // 61
    {69, "EffMeteoriteMagic"},  // 62
    {70, "EffThunderMagic"},  // 63
    {71, "EffThunderFieldMagic"},  // 64
    {72, "EffThunderAttackMagic"},  // 65
    {73, "EffWildThunderMagic"},  // 66
    {74, "EffContinuousMagic"},  // 67
    {75, "EffFlyStoneMagic"},  // 68
    {76, "EffEarthquakeMagic"},  // 69
    {77, "EffStoneArmorMagic"},  // 70
    {78, "EffStoneWeaponMagic"},  // 71
    {79, "EffDropStoneMagic"},  // 72
    {80, "EffWildWindMagic"},  // 73
    {81, "EffWindWalkMagic"},  // 74
    {82, "EffSickleMagic"},  // 75
    {83, "EffAwakeWindMagic"},  // 76
    {84, "EffWindStormMagic"},  // 77
    {85, "EffUsePosionMagic"},  // 78
    {86, "EffPoisonFogMagic"},  // 79
    {87, "EffCurseMagic"},  // 80
    {88, "EffSoulMagic"},  // 81
    {89, "EffDevilDogAngry"},  // 82
    {90, "EffDriveAwayEvilLight"},  // 83
    {91, "EffRageCut2"},  // 84
    {92, "EffStoneWeaponMagic2"},  // 85
    {93, "EffFireWindMagic2"},  // 86
    {94, "EffIceNeedleMagi2c"},  // 87
    {95, "EffWindWalkMagic2"},  // 88
    {96, "EffKikusyo2"},  // 89
    {97, "EffHeal2"},  // 90
    {98, "EffIceRainMagic2"},  // 91
    {99, "EffFlyStoneMagic2"},  // 92
    {100, "EffStoneArmorMagic2"},  // 93
    {101, "EffEarthquakeMagic2"},  // 94
    {-1, ""},  // 95
    {102, "EffAbsolutehit2"},  // 96
    {-1, ""},  // 97
    {103, "EffDestroyWeapon"},  // 98
    {104, "EffDestroyArms"},  // 99
    {105, "EffPatience2"},  // 100
    {51, "EffMagicPowerDef"},  // 101
    {106, "EffRebirth2"},  // 102
    {107, "EffDriveAwayEvilLight2"},  // 103
    {108, "EffAwakeWindMagic2"},  // 104
    {-1, ""},  // 105
    {108, "EffAwakeWindMagic2"},  // 106
    {55, "EffLightOfRecover"},  // 107
    {-1, ""},  // 108
    {109, "EffGodGuard"},  // 109
    {-1, ""},  // 110
    {-1, ""},  // 111
    {-1, ""},  // 112
    {-1, ""},  // 113
    {-1, ""},  // 114
    {-1, ""},  // 115
    {-1, ""},  // 116
    {-1, ""},  // 117
    {51, "EffMagicPowerDef"},  // 118
    {1, "EffLogin"},  // 119
    {2, "EffLogOut"},  // 120
    {4, "EffMoonGate"},  // 121
    {3, "EffLevelup"},  // 122
    {-1, ""},  // 123
    {-1, ""},  // 124
    {-1, ""},  // 125
    {7, "EffGroundThunder"},  // 126
    {-1, ""},  // 127
};

// ---------------------------------------------------------------------------------------------
// The loaded sets and their skins.

int* g_apBodyIndex[BODY_SETS];
// The frame record block of each class, paired with the index block in the array above it. Both
// come from one ReadSpriteSet call and are released by GlobalFree in FreeBlock.
SpriteFrame* g_apBodyFrames[BODY_SETS];
// Texture slot of each body skin. As zero-initialized globals these start at 0, not -1.
// LoadBodySpriteSet treats 0 as already loaded, and LoadNamedSkin loads only into -1.
// ResetSpriteSetCaches must therefore run before the first load, or no body skin is ever read.
int g_aiBodyTex[BODY_SETS];
// Skin width and height in pixels, copied from the texture table when the skin loads. They stay 0
// while the skin is missing.
float g_afBodyTexW[BODY_SETS];
float g_afBodyTexH[BODY_SETS];
// The colour layer's texture slot. No size is kept for it: it is loaded with NULL size pointers.
int g_aiBodyColorTex[BODY_SETS];

// Head sets, indexed like g_aszHeadName and filled by LoadHeadSpriteSets from ".cd2" files.
int* g_apHeadIndex[HEAD_SETS];
SpriteFrame* g_apHeadFrames[HEAD_SETS];
int g_aiHeadTex[HEAD_SETS];
float g_afHeadTexW[HEAD_SETS];
float g_afHeadTexH[HEAD_SETS];

// Tail sets use the head numbering and HEAD_SETS dimension, filled from ".cd8" files only for
// heads whose tail name is not empty.
int* g_apTailIndex[HEAD_SETS];
SpriteFrame* g_apTailFrames[HEAD_SETS];
int g_aiTailTex[HEAD_SETS];
float g_afTailTexW[HEAD_SETS];
float g_afTailTexH[HEAD_SETS];

// The sets are indexed by weapon class (WEAPON_SETS), but the skins two lines down are indexed by
// weapon texture (WEAPON_TEXTURES). Nothing in this code ties a class to a texture.
int* g_apWeaponIndex[WEAPON_SETS];
SpriteFrame* g_apWeaponFrames[WEAPON_SETS];
int g_aiWeaponTex[WEAPON_TEXTURES];
float g_afWeaponTexW[WEAPON_TEXTURES];
float g_afWeaponTexH[WEAPON_TEXTURES];

// Rider sets and skins, indexed by rider number and filled from ".cda" files.
int* g_apRiderIndex[RIDER_SETS];
SpriteFrame* g_apRiderFrames[RIDER_SETS];
int g_aiRiderTex[RIDER_SETS];
float g_afRiderTexW[RIDER_SETS];
float g_afRiderTexH[RIDER_SETS];

// Monster sets and skins, indexed by monster kind. The skin slot is shared with the summoned form
// of the same kind.
int* g_apMonsterIndex[MONSTER_KINDS];
SpriteFrame* g_apMonsterFrames[MONSTER_KINDS];
int g_aiMonsterTex[MONSTER_KINDS];
float g_afMonsterTexW[MONSTER_KINDS];
float g_afMonsterTexH[MONSTER_KINDS];

// Summoned forms have sets of their own but no skin arrays: LoadSummonSpriteSet puts the kind's
// monster skin into g_aiMonsterTex.
int* g_apSummonIndex[MONSTER_KINDS];
SpriteFrame* g_apSummonFrames[MONSTER_KINDS];

// Indexed by the set number from g_EffectKinds, not by effect kind. Kinds that share a number
// share one slot here.
int* g_apEffectSetIndex[EFFECT_SETS];
SpriteFrame* g_apEffectSetFrames[EFFECT_SETS];
int g_aiEffectSetTex[EFFECT_SETS];
float g_afEffectSetTexW[EFFECT_SETS];
float g_afEffectSetTexH[EFFECT_SETS];

// The helmet, NPC and emotion sets are single sets with one slot each. LoadSingleSet reads them
// only while both of their blocks are NULL.
int* g_pHelmetIndex;
SpriteFrame* g_pHelmetFrames;
// Unlike the arrays above, the single texture slots start at -1. Their loaders can therefore work
// before any reset.
int g_iHelmetTex = -1;
float g_fHelmetTexW, g_fHelmetTexH;

int* g_pNpcIndex;
SpriteFrame* g_pNpcFrames;
int g_iNpcTex = -1;
float g_fNpcTexW, g_fNpcTexH;

int* g_pEmotionIndex;
SpriteFrame* g_pEmotionFrames;
int g_iEmotionTex = -1;
float g_fEmotionTexW, g_fEmotionTexH;

// Sheets from the Texture folder, loaded by LoadSheet without keeping their sizes.
int g_iEffectAtlasTex = -1;
int g_iExtEffectTex = -1;
int g_iSkillTex = -1;
int g_iItemTex = -1;
int g_iItem2Tex = -1;
int g_iNpcPicTex = -1;

// ---------------------------------------------------------------------------------------------
// Index rules.

// Motions per set of the character and monster families; directions of the 4-direction rows.
#define SPRITE_MOTIONS 30
// Directions of the eight-direction motions that IsEightDirectionMotion names. The other motions
// have four.
#define SPRITE_DIRECTIONS_8 8
#define SPRITE_DIRECTIONS_4 4
// Layers of a monster frame, each with its own row of directions.
#define MONSTER_LAYERS 8
#define EFFECT_LAYERS 8
// Helmet numbers run from 1 to HELMET_NUMBERS. Each number owns HELMET_FRAMES_PER_NUMBER
// consecutive entries.
#define HELMET_NUMBERS 200
#define HELMET_FRAMES_PER_NUMBER 16
// Emotions are numbered from 1 to EMOTIONS, and each has EMOTION_TRACKS tracks.
#define EMOTIONS 24
#define EMOTION_TRACKS 4
// The motion whose helmet picture takes the second entry (f = 1) of its direction pair in
// HelmetSpriteEntry. Motion 4 is not eight-direction, so it always takes the four-direction path.
#define DEATH_MOTION 4

// Half-open test: 0 <= iValue < iCount. With iCount 0, every value fails.
static int InRange(int iValue, int iCount) { return iValue >= 0 && iValue < iCount; }

// Motions that the helmet index treats as having eight directions. Every other motion has four.
int IsEightDirectionMotion(int iMotion) {
    return iMotion == 0 || iMotion == 1 || iMotion == 2 || iMotion == 8 || iMotion == 9;
}

// Returns -1 when any argument is out of range. Otherwise it returns one entry of a grid of
// motion, then direction, then frame. Every motion reserves eight directions, even the
// four-direction ones. With F for SPRITE_MOTION_FRAMES, motion 2, direction 3 and frame 5 give (2
// x 8 + 3) x F + 5 = 19F + 5.
int CharacterSpriteEntry(int iMotion, int iDir, int iFrame) {
    if (!InRange(iMotion, SPRITE_MOTIONS) || !InRange(iDir, SPRITE_DIRECTIONS_8) ||
        !InRange(iFrame, SPRITE_MOTION_FRAMES))
        return -1;
    // Row-major over motion, direction and frame. Entry 0 is motion 0, direction 0, frame 0.
    return (iMotion * SPRITE_DIRECTIONS_8 + iDir) * SPRITE_MOTION_FRAMES + iFrame;
}

// Monster layout: 640 entries a motion and 80 a layer (8 x 80 = 640), then direction x
// SPRITE_MOTION_FRAMES + frame. Motion 1, layer 2, direction 3 and frame 4 give 640 + 160 + 3F +
// 4.
int MonsterSpriteEntry(int iMotion, int iLayer, int iDir, int iFrame) {
    if (!InRange(iMotion, SPRITE_MOTIONS) || !InRange(iLayer, MONSTER_LAYERS) || !InRange(iDir, SPRITE_DIRECTIONS_4) ||
        !InRange(iFrame, SPRITE_MOTION_FRAMES))
        return -1;
    // The literals 80 and 640 keep layers and motions apart only while 4 x SPRITE_MOTION_FRAMES
    // stays within 80. If the frame count grows beyond that, a layer's directions reach into the
    // next layer.
    return iMotion * 640 + iLayer * 80 + iDir * SPRITE_MOTION_FRAMES + iFrame;
}

// NPC layout: model, then one of four directions, then frame. Returns -1 when the model is outside
// NPC_MODELS or another argument is out of range.
int NpcSpriteEntry(int iModel, int iDir, int iFrame) {
    if (!InRange(iModel, NPC_MODELS) || !InRange(iDir, SPRITE_DIRECTIONS_4) || !InRange(iFrame, SPRITE_MOTION_FRAMES))
        return -1;
    return (iModel * SPRITE_DIRECTIONS_4 + iDir) * SPRITE_MOTION_FRAMES + iFrame;
}

// A helmet picture depends on motion and direction but not on frame. Number n starts at (n - 1) x
// 16. Eight-direction motions take 2 x direction + f. Four-direction motions take 4 x direction +
// 2 + f. f is 1 only for DEATH_MOTION. So number 3, motion 0, direction 5 gives 32 + 10 = 42, and
// number 3, motion 4, direction 2 gives 32 + 11 = 43.
int HelmetSpriteEntry(int iNumber, int iMotion, int iDir) {
    // Any motion of 0 or more passes this test. Motions that are not eight-direction fall to the
    // four-direction branch, whatever their number.
    if (iNumber < 1 || iNumber > HELMET_NUMBERS || iMotion < 0) return -1;
    const int f = iMotion == DEATH_MOTION ? 1 : 0;
    int s;
    // Within one helmet number, four-direction entries land on 2, 6, 10 and 14 (plus one at
    // death). Eight-direction directions 1, 3, 5 and 7 use the same slots.
    if (IsEightDirectionMotion(iMotion)) {
        if (!InRange(iDir, SPRITE_DIRECTIONS_8)) return -1;
        s = 2 * iDir + f;
    } else {
        if (!InRange(iDir, SPRITE_DIRECTIONS_4)) return -1;
        // The largest result is 4 x 3 + 2 + 1 = 15, which stays inside the 16 entries of a number.
        s = 4 * iDir + 2 + f;
    }
    return (iNumber - 1) * HELMET_FRAMES_PER_NUMBER + s;
}

// Emotions are 1-based: emotion e starts at (e - 1) x 80, and each track adds
// SPRITE_MOTION_FRAMES. Emotion 2, track 1, frame 0 gives 80 + F. The 80 holds the four tracks
// only while F is 20 or less.
int EmotionSpriteEntry(int iEmotion, int iTrack, int iFrame) {
    if (iEmotion < 1 || iEmotion > EMOTIONS || !InRange(iTrack, EMOTION_TRACKS) || !InRange(iFrame, SPRITE_MOTION_FRAMES))
        return -1;
    return (iEmotion - 1) * 80 + iTrack * SPRITE_MOTION_FRAMES + iFrame;
}

// Effect layout: layer x SPRITE_MOTION_FRAMES + frame, with EFFECT_LAYERS layers. Returns -1 when
// the layer or frame is out of range.
int EffectSpriteEntry(int iLayer, int iFrame) {
    if (!InRange(iLayer, EFFECT_LAYERS) || !InRange(iFrame, SPRITE_MOTION_FRAMES)) return -1;
    return iLayer * SPRITE_MOTION_FRAMES + iFrame;
}

// Turns an entry number from the functions above into a frame record. Element 0 of the index block
// holds the frame count, so entry i is at pIndex[1 + i]. A negative entry means no frame and
// yields NULL, as do NULL blocks and an entry outside iEntries. ReadSpriteSet has already refused
// any set whose entries point past its records.
SpriteFrame* GetSpriteSetFrame(int* pIndex, SpriteFrame* pFrames, int iEntries, int iEntry) {
    if (pIndex == NULL || pFrames == NULL || !InRange(iEntry, iEntries)) return NULL;
    const int iRecord = pIndex[1 + iEntry];
    if (iRecord < 0) return NULL;
    return &pFrames[iRecord];
}

// Read-only form for callers holding const blocks. It forwards to the pointer form above, which
// only reads through the pointers it is given.
const SpriteFrame* GetSpriteSetFrame(const int* pIndex, const SpriteFrame* pFrames, int iEntries, int iEntry) {
    return GetSpriteSetFrame(const_cast<int*>(pIndex), const_cast<SpriteFrame*>(pFrames), iEntries, iEntry);
}

// ---------------------------------------------------------------------------------------------
// Reading a set file.

#define SPRITE_PATH_BYTES 512
// Catalogue line of a set file that does not open.
#define MISSING_SET_LINE 39

// Works for both block types, which come from GlobalAlloc. It sets the pointer to NULL, so freeing
// an empty or already freed slot does nothing.
template <class T>
static void FreeBlock(T** ppBlock) {
    if (*ppBlock != NULL) {
        GlobalFree((HGLOBAL)*ppBlock);
        *ppBlock = NULL;
    }
}

// The format of this line comes from the catalogue. The path is passed as its one string argument.
static void LogMissingSet(const char* szPath) {
    // 128 bytes beyond the path limit leave room for the message text. snprintf cuts off anything
    // longer rather than overflowing.
    char szLine[SPRITE_PATH_BYTES + 128];
    snprintf(szLine, sizeof szLine, CatalogueFormat(MISSING_SET_LINE, "s", "%s"), szPath);
    WriteErrorLog(szLine);
}

// Refusals use a fixed English format that names the path and the reason given by ReadSpriteSet.
static void LogRefusedSet(const char* szPath, const char* szWhy) {
    char szLine[SPRITE_PATH_BYTES + 128];
    snprintf(szLine, sizeof szLine, "LoadSpriteSet: %s refused: %s", szPath, szWhy);
    WriteErrorLog(szLine);
}

// What reading a set file gave.
#define SET_NOT_OPENED -1
#define SET_NOT_LOADED 0
#define SET_LOADED 1

// Reads one set file into a slot's two blocks, freeing whatever the slot held. The file is
// measured first: a frame count whose records would run past its end, an entry naming a record
// beyond the count, or a file shorter than its index block refuses the whole set with a log
// line, and the slot stays empty. A frame array that cannot be allocated leaves the index block
// alone in the slot. What the records hold is not judged: a texture rectangle that reaches past
// its skin only samples the skin's edge, as the sprites are drawn with clamped addressing.
static int ReadSpriteSet(const char* szPath, int iEntries, int** ppIndex, SpriteFrame** ppFrames, int bLogMissing) {
    // The slot is emptied before anything else. A failed read therefore never leaves the previous
    // set in place: the slot ends empty, newly loaded, or holding only the new index block.
    FreeBlock(ppIndex);
    FreeBlock(ppFrames);
    FILE* pFile = FileOpen(szPath, "rb");
    if (pFile == NULL) {
        // Numbered sets log a file that will not open. The single sets pass 0 and stay silent.
        if (bLogMissing) LogMissingSet(szPath);
        return SET_NOT_OPENED;
    }
    // The size of the index block follows from the entry count, so the count a caller passes must
    // match the file's layout.
    const size_t indexBytes = SPRITE_SET_INDEX_BYTES((size_t)iEntries);
    long fileBytes = -1;
    // Measures the file by seeking to its end. A failed seek or an ftell of -1 leaves fileBytes
    // negative, and the test below catches that.
    if (fseek(pFile, 0, SEEK_END) == 0) fileBytes = ftell(pFile);
    if (fileBytes < 0 || fseek(pFile, 0, SEEK_SET) != 0) {
        fclose(pFile);
        LogRefusedSet(szPath, "cannot be measured");
        return SET_NOT_LOADED;
    }
    // The name and index blocks must both fit before anything is read. After this, the two reads
    // below can come up short only on a read error.
    if ((size_t)fileBytes < SPRITE_SET_NAME_BYTES + indexBytes) {
        fclose(pFile);
        LogRefusedSet(szPath, "shorter than its index block");
        return SET_NOT_LOADED;
    }
    // The set's name block is read to move past it. Its content is not used.
    char szName[SPRITE_SET_NAME_BYTES];
    if (fread(szName, 1, sizeof szName, pFile) != sizeof szName) {
        fclose(pFile);
        LogRefusedSet(szPath, "cannot be read");
        return SET_NOT_LOADED;
    }
    // GPTR gives fixed, zero-filled memory. A failed allocation returns without a log line, and
    // the slot stays empty.
    int* pIndex = (int*)GlobalAlloc(GPTR, indexBytes);
    if (pIndex == NULL) {
        fclose(pFile);
        return SET_NOT_LOADED;
    }
    const char* szWhy = NULL;
    DWORD nFrames = 0;
    if (fread(pIndex, 1, indexBytes, pFile) != indexBytes) {
        szWhy = "cannot be read";
    } else {
        // The first int of the index block is the frame count. Copying it into a DWORD reads it as
        // unsigned, so a negative stored count becomes huge and fails the room test.
        memcpy(&nFrames, pIndex, sizeof nFrames);
        // The number of whole records that fit after the two blocks. Bytes left over that cannot
        // form a record are ignored. For example, 1000 bytes after the index with 48-byte records
        // give room 20 and leave 40 bytes unread.
        const size_t room = ((size_t)fileBytes - SPRITE_SET_NAME_BYTES - indexBytes) / sizeof(SpriteFrame);
        // A count of 0 passes. In that case every entry must be negative, since the limit below is
        // 0.
        if (nFrames > room) {
            szWhy = "frame count past the end of the file";
        } else {
            // One comparison an entry: widened, a "none" (negative) entry is below any count.
            const int64_t limit = nFrames;
            // Checks exactly iEntries entries, pIndex[1] through pIndex[iEntries], which is the
            // range GetSpriteSetFrame reads.
            for (int i = 0; i < iEntries; ++i) {
                // Each entry is a record index, so it must be below the frame count. With 10
                // frames, entry 9 passes, entry 10 refuses the set, and -1 passes as "no frame".
                if ((int64_t)pIndex[1 + i] >= limit) {
                    szWhy = "entry past its frames";
                    break;
                }
            }
        }
    }
    // All index-stage failures leave here: the file is closed, the index is freed and the reason
    // is logged. The slot stays as the FreeBlock calls above left it, NULL.
    if (szWhy != NULL) {
        fclose(pFile);
        GlobalFree((HGLOBAL)pIndex);
        LogRefusedSet(szPath, szWhy);
        return SET_NOT_LOADED;
    }
    *ppIndex = pIndex;
    // The records follow the index block directly. The room test above guarantees the file holds
    // this many bytes.
    const size_t frameBytes = (size_t)nFrames * sizeof(SpriteFrame);
    SpriteFrame* pFrames = (SpriteFrame*)GlobalAlloc(GPTR, frameBytes);
    // If the frame array cannot be allocated, the index just stored stays in the slot alone.
    // LoadNumberedSet will read the set again next time, but LoadSingleSet will not.
    if (pFrames == NULL) {
        fclose(pFile);
        return SET_NOT_LOADED;
    }
    // The file is closed right after this read, whether it succeeded or not, so the failure branch
    // below only frees memory.
    if (fread(pFrames, 1, frameBytes, pFile) != frameBytes) szWhy = "cannot be read";
    fclose(pFile);
    if (szWhy != NULL) {
        GlobalFree((HGLOBAL)pFrames);
        // Takes back the index published above, so a failed frame read leaves the slot fully
        // empty.
        FreeBlock(ppIndex);
        LogRefusedSet(szPath, szWhy);
        return SET_NOT_LOADED;
    }
    *ppFrames = pFrames;
    // Both blocks now belong to the slot until FreeBlock, FreeSlots or FreeMonsterSpriteSets
    // releases them.
    return SET_LOADED;
}

// One set of a numbered family from "<working dir>\Data\<name>.<ext>": nothing for an empty name
// or a slot already loaded.
static int LoadNumberedSet(const char* szName, const char* szExt, int iEntries, int** ppIndex,
                           SpriteFrame** ppFrames) {
    // An empty name touches neither the slot nor the disk and reports SET_NOT_LOADED. The head
    // loader relies on this not being SET_NOT_OPENED.
    if (szName[0] == '\0') return SET_NOT_LOADED;
    // Skipped only when both blocks are present. A slot holding just an index, left by a failed
    // frame allocation, is read again, and ReadSpriteSet frees the stray block first.
    if (*ppIndex != NULL && *ppFrames != NULL) return SET_LOADED;
    char szPath[SPRITE_PATH_BYTES];
    // Paths longer than SPRITE_PATH_BYTES are cut off by snprintf. The open then fails as a
    // missing file.
    snprintf(szPath, sizeof szPath, "%s\\Data\\%s.%s", g_szCurrentDir, szName, szExt);
    return ReadSpriteSet(szPath, iEntries, ppIndex, ppFrames, 1);
}

// One of the single sets of start-up and world entry: read only while both blocks are missing,
// and quietly skipped when the file does not open.
static void LoadSingleSet(const char* szFile, int iEntries, int** ppIndex, SpriteFrame** ppFrames) {
    // Skipped when either block is present. These sets are therefore read at most once until
    // freed, even after a partial load, and a missing file is retried on each call.
    if (*ppIndex != NULL || *ppFrames != NULL) return;
    char szPath[SPRITE_PATH_BYTES];
    snprintf(szPath, sizeof szPath, "%s\\Data\\%s", g_szCurrentDir, szFile);
    // The 0 keeps a missing file out of the error log. The result is not returned to the caller.
    ReadSpriteSet(szPath, iEntries, ppIndex, ppFrames, 0);
}

// ---------------------------------------------------------------------------------------------
// Skins.

// Loads a picture into a texture slot that is still -1, converting it when asked (D3DFMT_UNKNOWN:
// kept as loaded), and keeps its size where pfW and pfH are given.
static void LoadSkinPicture(const char* szPath, D3DFORMAT format, int iGroup, D3DFORMAT convertTo, int* piSlot,
                            float* pfW, float* pfH) {
    // A slot that is not -1 counts as loaded. That includes the 0 that un-reset globals hold.
    // Without a texture table, nothing happens and the slot stays -1, so a later call tries again.
    if (*piSlot != -1 || g_pUITextures == NULL) return;
    const int iSlot = g_pUITextures->Load(szPath, format, iGroup);
    // Slot 0 and any slot outside the table count as failure, so the caller's slot stays -1 and
    // its sizes keep their old values.
    if (iSlot <= 0 || iSlot >= UI_TEXTURE_SLOTS) return;
    // Conversion happens before the sizes are read, so the sizes come from the table entry as it
    // stands after ConvertFormat.
    if (convertTo != D3DFMT_UNKNOWN) g_pUITextures->ConvertFormat(iSlot, convertTo);
    *piSlot = iSlot;
    // The sizes are in pixels, as the quad builder divides texture coordinates by them.
    if (pfW != NULL) *pfW = (float)g_pUITextures->m_aiWidth[iSlot];
    if (pfH != NULL) *pfH = (float)g_pUITextures->m_aiHeight[iSlot];
}

// A skin of the Char or Effect folder by name; nothing for an empty name.
static void LoadNamedSkin(const char* szFolder, const char* szName, D3DFORMAT format, int iGroup, D3DFORMAT convertTo,
                          int* piSlot, float* pfW, float* pfH) {
    // Builds "<working dir>\<folder>\<name>.<texture extension>". The extension is the one set in
    // g_szTexExt, not one given per skin.
    if (szName[0] == '\0' || *piSlot != -1) return;
    char szPath[SPRITE_PATH_BYTES];
    snprintf(szPath, sizeof szPath, "%s\\%s\\%s.%s", g_szCurrentDir, szFolder, szName, g_szTexExt);
    LoadSkinPicture(szPath, format, iGroup, convertTo, piSlot, pfW, pfH);
}

// A sheet of the Texture folder, relative to the working directory.
static void LoadSheet(const char* szName, D3DFORMAT format, D3DFORMAT convertTo, int* piSlot) {
    if (*piSlot != -1) return;
    char szPath[SPRITE_PATH_BYTES];
    // Unlike LoadNamedSkin, this path is relative and goes to texture group 0, and no size is
    // kept.
    snprintf(szPath, sizeof szPath, "Texture\\%s.%s", szName, g_szTexExt);
    LoadSkinPicture(szPath, format, 0, convertTo, piSlot, NULL, NULL);
}

// The monster kind's skin, shared by its monster and summoned forms: paletted pictures load as
// A1R5G5B5 (converted to DXT1), the others as A8R8G8B8 (DXT4).
static void LoadMonsterSkin(int iKind, int bConvert) {
    // One skin per kind, whichever of the monster and summon loaders runs first. That first
    // loader's conversion choice decides the format for both.
    if (g_aiMonsterTex[iKind] != -1) return;
    const MonsterKind& kind = g_MonsterKinds[iKind];
    // A kind without a skin name gets a 512 x 512 size and keeps slot -1. Texture coordinates are
    // still divided by a non-zero size, and the kind re-enters here on each load.
    if (kind.m_szSkinName[0] == '\0') {
        g_afMonsterTexW[iKind] = 512.0f;
        g_afMonsterTexH[iKind] = 512.0f;
        return;
    }
    char szPath[SPRITE_PATH_BYTES];
    snprintf(szPath, sizeof szPath, "%s\\Char\\%s.%s", g_szCurrentDir, kind.m_szSkinName, g_szTexExt);
    int bPaletted = 0;
    // The header to probe depends on the first three characters of the texture extension: "tga"
    // reads a TGA header, and anything else a TXB header.
    if (strncmp(g_szTexExt, "tga", 3) == 0) {
        TgaHeader header;
        // A header that cannot be read counts as not paletted, so the picture is asked for as
        // A8R8G8B8.
        bPaletted = ReadTGAHeader(szPath, &header) && header.byImageType == TGA_TYPE_COLOR_MAPPED;
    } else {
        TxbHeader header;
        bPaletted = ReadTXBHeader(szPath, &header) && header.byType == TXB_TYPE_PALETTE;
    }
    const D3DFORMAT format = bPaletted ? D3DFMT_A1R5G5B5 : D3DFMT_A8R8G8B8;
    // Four outcomes. Paletted pictures load as A1R5G5B5 and become DXT1 when converted. Other
    // pictures load as A8R8G8B8 and become DXT4. With bConvert 0, either kind stays as loaded.
    const D3DFORMAT convertTo = !bConvert ? D3DFMT_UNKNOWN : bPaletted ? D3DFMT_DXT1 : D3DFMT_DXT4;
    // Monster skins go to texture group 2. The other character skins use group 1, and the helmet
    // and sheets use group 0.
    LoadSkinPicture(szPath, format, 2, convertTo, &g_aiMonsterTex[iKind], &g_afMonsterTexW[iKind],
                    &g_afMonsterTexH[iKind]);
}

// ---------------------------------------------------------------------------------------------
// The loaders.

void LoadBodySpriteSet(int iClass) {
    // Class 0 and classes beyond the table are refused. Once the body skin slot holds a texture,
    // the call returns before the colour skin and the set. A set that failed to load is therefore
    // not tried again while that skin stays loaded.
    if (iClass < 1 || iClass >= BODY_SETS || g_aiBodyTex[iClass] >= 0) return;
    LoadNamedSkin("Char", g_aszBodySetName[iClass], D3DFMT_A1R5G5B5, 1, D3DFMT_DXT1, &g_aiBodyTex[iClass],
                  &g_afBodyTexW[iClass], &g_afBodyTexH[iClass]);
    // The colour skin has no size arrays and is only looked at while the body skin slot is still
    // -1.
    LoadNamedSkin("Char", g_aszBodyColorName[iClass], D3DFMT_A8R8G8B8, 1, D3DFMT_DXT4, &g_aiBodyColorTex[iClass], NULL,
                  NULL);
    // Body sets are ".cd1" files laid out by CharacterSpriteEntry.
    LoadNumberedSet(g_aszBodySetName[iClass], "cd1", SPRITE_ENTRIES_CHARACTER, &g_apBodyIndex[iClass],
                    &g_apBodyFrames[iClass]);
}

void LoadHeadSpriteSets(int iHead) {
    // Head 0 is a valid number here, unlike the body, weapon and rider classes.
    if (iHead < 0 || iHead >= HEAD_SETS) return;
    LoadNamedSkin("Char", g_aszHeadName[iHead], D3DFMT_A1R5G5B5, 1, D3DFMT_DXT1, &g_aiHeadTex[iHead],
                  &g_afHeadTexW[iHead], &g_afHeadTexH[iHead]);
    // Only a head file that will not open stops here. A refused head set, or a head with an empty
    // name, still goes on to the tail.
    if (LoadNumberedSet(g_aszHeadName[iHead], "cd2", SPRITE_ENTRIES_CHARACTER, &g_apHeadIndex[iHead],
                        &g_apHeadFrames[iHead]) == SET_NOT_OPENED)
        return;
    // The tail step repeats on every call. Its skin and set functions return early once loaded or
    // when the tail name is empty.
    LoadNamedSkin("Char", g_aszTailName[iHead], D3DFMT_A1R5G5B5, 1, D3DFMT_DXT1, &g_aiTailTex[iHead],
                  &g_afTailTexW[iHead], &g_afTailTexH[iHead]);
    LoadNumberedSet(g_aszTailName[iHead], "cd8", SPRITE_ENTRIES_CHARACTER, &g_apTailIndex[iHead],
                    &g_apTailFrames[iHead]);
}

void LoadWeaponSpriteSet(int iClass) {
    // The weapon skin goes by weapon type, not by class: none is loaded here.
    if (iClass < 1 || iClass >= WEAPON_SETS) return;
    // Slot 0 cannot be loaded here. It holds WeaponMale1.cd3 from LoadGameSprites.
    LoadNumberedSet(g_aszWeaponSetName[iClass], "cd3", SPRITE_ENTRIES_CHARACTER, &g_apWeaponIndex[iClass],
                    &g_apWeaponFrames[iClass]);
}

void LoadRiderSpriteSet(int iRider) {
    // Same guard as the body: once the rider skin is in its slot, the set is not looked at again.
    if (iRider < 1 || iRider >= RIDER_SETS || g_aiRiderTex[iRider] >= 0) return;
    LoadNamedSkin("Char", g_aszRiderName[iRider], D3DFMT_A1R5G5B5, 1, D3DFMT_DXT1, &g_aiRiderTex[iRider],
                  &g_afRiderTexW[iRider], &g_afRiderTexH[iRider]);
    // Rider sets are ".cda" files with the character layout.
    LoadNumberedSet(g_aszRiderName[iRider], "cda", SPRITE_ENTRIES_CHARACTER, &g_apRiderIndex[iRider],
                    &g_apRiderFrames[iRider]);
}

void LoadMonsterSpriteSet(int iKind) {
    if (!InRange(iKind, MONSTER_KINDS)) return;
    // The kind's m_iCompress decides whether the shared skin is converted, but only when this
    // loader is first to load it.
    LoadMonsterSkin(iKind, g_MonsterKinds[iKind].m_iCompress != 0);
    // Monster sets are ".cd9" files laid out by MonsterSpriteEntry, with SPRITE_ENTRIES_MONSTER
    // entries.
    LoadNumberedSet(g_MonsterKinds[iKind].m_szSetName, "cd9", SPRITE_ENTRIES_MONSTER, &g_apMonsterIndex[iKind],
                    &g_apMonsterFrames[iKind]);
}

void LoadSummonSpriteSet(int iKind) {
    if (!InRange(iKind, MONSTER_KINDS)) return;
    // Always asks for conversion. After FreeMonsterSpriteSets a summon load reloads the kind's
    // skin converted, even for a kind whose m_iCompress is 0.
    LoadMonsterSkin(iKind, 1);
    // Summon sets share the ".cd6" extension and effect entry count with the effect sets, but they
    // go to separate slots. A kind with an empty summon name loads only the skin.
    LoadNumberedSet(g_MonsterKinds[iKind].m_szSummonName, "cd6", SPRITE_ENTRIES_EFFECT, &g_apSummonIndex[iKind],
                    &g_apSummonFrames[iKind]);
}

void LoadEffectSpriteSet(int iKind) {
    if (!InRange(iKind, EFFECT_KINDS)) return;
    // Kinds are mapped to set numbers first. Kinds sharing a number load once into one slot, and
    // later kinds find the slot and skin already filled.
    const int s = g_EffectKinds[iKind].m_iSpriteSet;
    // A set number of -1, or any number outside EFFECT_SETS, loads nothing, neither skin nor set.
    if (!InRange(s, EFFECT_SETS)) return;
    const char* szName = g_EffectKinds[iKind].m_szName;
    // Effect skins come from the Effect folder as A8R8G8B8 and are converted to DXT4.
    LoadNamedSkin("Effect", szName, D3DFMT_A8R8G8B8, 1, D3DFMT_DXT4, &g_aiEffectSetTex[s], &g_afEffectSetTexW[s],
                  &g_afEffectSetTexH[s]);
    LoadNumberedSet(szName, "cd6", SPRITE_ENTRIES_EFFECT, &g_apEffectSetIndex[s], &g_apEffectSetFrames[s]);
}

void LoadHelmetSprites() {
    // The helmet skin goes to texture group 0. The set is read through LoadSingleSet, so a missing
    // Helmet.cd4 is not logged.
    LoadNamedSkin("Char", "Helmet", D3DFMT_A1R5G5B5, 0, D3DFMT_DXT1, &g_iHelmetTex, &g_fHelmetTexW, &g_fHelmetTexH);
    LoadSingleSet("Helmet.cd4", SPRITE_ENTRIES_HELMET, &g_pHelmetIndex, &g_pHelmetFrames);
}

// The effect atlas sheet is kept as loaded, without conversion.
void LoadEffectTexture() { LoadSheet("Effect", D3DFMT_A8R8G8B8, D3DFMT_UNKNOWN, &g_iEffectAtlasTex); }

// Loads the sheets, weapon skins and single sets used in play. Every step returns early when its
// slot is already filled, so repeat calls only fill what is still missing.
void LoadGameSprites() {
    LoadSheet("ExtEffect", D3DFMT_A8R8G8B8, D3DFMT_UNKNOWN, &g_iExtEffectTex);
    // The skill sheet is the only sheet here that is converted, to DXT1.
    LoadSheet("Skill", D3DFMT_A1R5G5B5, D3DFMT_DXT1, &g_iSkillTex);
    LoadSheet("Item", D3DFMT_A1R5G5B5, D3DFMT_UNKNOWN, &g_iItemTex);
    LoadSheet("Item2", D3DFMT_A1R5G5B5, D3DFMT_UNKNOWN, &g_iItem2Tex);
    // Every weapon texture entry is tried. Empty names are skipped inside LoadNamedSkin.
    for (int i = 0; i < WEAPON_TEXTURES; ++i) {
        LoadNamedSkin("Char", g_aszWeaponSkinName[i], D3DFMT_A8R8G8B8, 1, D3DFMT_DXT4, &g_aiWeaponTex[i],
                      &g_afWeaponTexW[i], &g_afWeaponTexH[i]);
    }
    // Fills weapon slot 0, which LoadWeaponSpriteSet refuses.
    LoadSingleSet("WeaponMale1.cd3", SPRITE_ENTRIES_CHARACTER, &g_apWeaponIndex[0], &g_apWeaponFrames[0]);
    LoadNamedSkin("Char", "NPC", D3DFMT_A1R5G5B5, 1, D3DFMT_DXT1, &g_iNpcTex, &g_fNpcTexW, &g_fNpcTexH);
    LoadSingleSet("Npc.cd5", SPRITE_ENTRIES_NPC, &g_pNpcIndex, &g_pNpcFrames);
    // Goes through LoadNamedSkin, so this Texture-folder picture takes the absolute
    // working-directory path, unlike the LoadSheet sheets. Its size is not kept.
    LoadNamedSkin("Texture", "npcpic01", D3DFMT_A1R5G5B5, 1, D3DFMT_DXT1, &g_iNpcPicTex, NULL, NULL);
    LoadNamedSkin("Char", "Emotion", D3DFMT_A1R5G5B5, 1, D3DFMT_DXT1, &g_iEmotionTex, &g_fEmotionTexW,
                  &g_fEmotionTexH);
    // The emotion set is read with SPRITE_ENTRIES_EMOTION entries and is addressed by
    // EmotionSpriteEntry.
    LoadSingleSet("Emotion.cd7", SPRITE_ENTRIES_EMOTION, &g_pEmotionIndex, &g_pEmotionFrames);
}

// ---------------------------------------------------------------------------------------------
// Lifetime.

template <int N>
static void FreeSlots(int* (&apIndex)[N], SpriteFrame* (&apFrames)[N]) {
    // Walks both arrays of a family with one count taken from their shared dimension. The template
    // rejects a pair of arrays of different sizes at compile time.
    for (int i = 0; i < N; ++i) {
        FreeBlock(&apIndex[i]);
        FreeBlock(&apFrames[i]);
    }
}

// Every slot -1 (each byte 0xFF) and every size 0.0f (each byte 0), a block at a time.
template <int N>
static void ForgetSkins(int (&aiTex)[N], float* afW, float* afH) {
    // N comes from the slot array. afW and afH must have at least N floats; every call below
    // passes arrays of the same dimension or NULL.
    memset(aiTex, 0xFF, sizeof aiTex);
    if (afW != NULL) memset(afW, 0, N * sizeof(float));
    if (afH != NULL) memset(afH, 0, N * sizeof(float));
}

// Frees every loaded index and frame block and sets each pointer to NULL. Texture slot numbers are
// left as they are.
void FreeSpriteSetBlocks() {
    FreeSlots(g_apBodyIndex, g_apBodyFrames);
    FreeSlots(g_apHeadIndex, g_apHeadFrames);
    FreeSlots(g_apTailIndex, g_apTailFrames);
    FreeSlots(g_apWeaponIndex, g_apWeaponFrames);
    FreeSlots(g_apRiderIndex, g_apRiderFrames);
    FreeSlots(g_apMonsterIndex, g_apMonsterFrames);
    FreeSlots(g_apSummonIndex, g_apSummonFrames);
    FreeSlots(g_apEffectSetIndex, g_apEffectSetFrames);
    FreeBlock(&g_pHelmetIndex);
    FreeBlock(&g_pHelmetFrames);
    FreeBlock(&g_pNpcIndex);
    FreeBlock(&g_pNpcFrames);
    FreeBlock(&g_pEmotionIndex);
    FreeBlock(&g_pEmotionFrames);
}

// Must run before the first load, because it is what turns the zero-initialized texture slot
// arrays into -1. It releases no textures: it only forgets their slot numbers and sizes.
void ResetSpriteSetCaches() {
    // A second start-up in the same process would otherwise lose the blocks of the first.
    FreeSpriteSetBlocks();
    ForgetSkins(g_aiBodyTex, g_afBodyTexW, g_afBodyTexH);
    ForgetSkins(g_aiBodyColorTex, NULL, NULL);
    ForgetSkins(g_aiHeadTex, g_afHeadTexW, g_afHeadTexH);
    ForgetSkins(g_aiTailTex, g_afTailTexW, g_afTailTexH);
    ForgetSkins(g_aiWeaponTex, g_afWeaponTexW, g_afWeaponTexH);
    ForgetSkins(g_aiRiderTex, g_afRiderTexW, g_afRiderTexH);
    ForgetSkins(g_aiMonsterTex, g_afMonsterTexW, g_afMonsterTexH);
    ForgetSkins(g_aiEffectSetTex, g_afEffectSetTexW, g_afEffectSetTexH);
    // The single texture slots are set back to -1, as they were at start.
    g_iHelmetTex = g_iNpcTex = g_iEmotionTex = -1;
    g_fHelmetTexW = g_fHelmetTexH = g_fNpcTexW = g_fNpcTexH = g_fEmotionTexW = g_fEmotionTexH = 0.0f;
    // The sheet slots go back to -1, so the next LoadEffectTexture and LoadGameSprites calls load
    // them again.
    g_iEffectAtlasTex = g_iExtEffectTex = g_iSkillTex = g_iItemTex = g_iItem2Tex = g_iNpcPicTex = -1;
}

// Frees every monster set and forgets every monster skin slot, so the next load of a kind reads
// its skin and set again. Summoned-form sets stay loaded, and the sizes keep their old values
// until the skin is reloaded.
void FreeMonsterSpriteSets() {
    for (int i = 0; i < MONSTER_KINDS; ++i) {
        // The slot is only set to -1. The texture it named is not released here.
        g_aiMonsterTex[i] = -1;
        FreeBlock(&g_apMonsterIndex[i]);
        FreeBlock(&g_apMonsterFrames[i]);
    }
}
