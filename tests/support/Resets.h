// One reset a subsystem for the fixtures: each puts its subsystem's shared state back to what a
// fresh client holds before the screens and the link have run, so that fixtures name what they
// set rather than list every global.
#pragma once

namespace resets {

// The link: no socket, nothing waited for, no error shown.
void Link();
// The account typed or given on the command line.
void Account();
// The world-group list and its scroll state (empty).
void WorldGroupList();
// The game-server list and its scroll state (empty).
void ServerList();
// The character slots, the selection and the creation screen's choices.
void Characters();
// The pre-game pages: anchors at the 1024 x 768 layout, no fade, no dialog alpha, no texts, no
// button held, no wait counted.
void PreGamePage();

}  // namespace resets
