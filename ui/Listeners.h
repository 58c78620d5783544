// The interface's side of what the link and the actor table tell it: the error window, the
// game-server list's scroll state, the saving of the character's settings and window layout on
// leaving the world, the windows that follow an actor, the chat lines of the game messages, and
// the windows and edit boxes the request senders look at, and the windows and shortcuts that
// show the own skill and item lists.
#pragma once

// Installs the interface's listeners with the link and the actor table, and its answers to
// what picking asks.
void InstallInterfaceListeners();
