// What the character screens use of the world that is not there yet: the number of the current
// map. Each name goes when its own code arrives.
#pragma once

// The current map, 0 to 80.
extern int g_iMapNo;
