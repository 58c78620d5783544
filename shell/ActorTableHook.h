// A test-only window on the actor table, off unless the environment variable
// BRIGHTMEADOW_ACTOR_TABLE names a file: then, at the end of each play frame in which it changed,
// the file is rewritten whole (by rename, so a reader never sees half of it) with one line per
// used actor slot: "<slot> <server id> <kind> <active> <dead> <motion> <hp>".
#pragma once

void WriteActorTableForTests();
