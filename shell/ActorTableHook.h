// Test-only windows on the client's tables, each off unless its environment variable names a
// file: then, at the end of each play frame in which the table changed, the file is rewritten
// whole (by rename, so a reader never sees half of it).
// BRIGHTMEADOW_ACTOR_TABLE: one line per used actor slot,
//   "<slot> <server id> <kind> <active> <dead> <motion> <hp>".
// BRIGHTMEADOW_ITEM_TABLE: the own items and shortcuts, one line per filled slot,
//   "inv <slot> <item id> <icon> <kind> <count>", "eq <slot> <item id> <icon> <kind> <count>",
//   "shortcut <slot 0-15> <class> <number> <item id> <level> <count>", and last
//   "own <hp> <max hp> <money> <stat points> <skill points>".
#pragma once

void WriteActorTableForTests();
void WriteItemTableForTests();
