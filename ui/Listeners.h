// The interface's side of what the link and the actor table tell it: the error window, the
// game-server list's scroll state, the saving of the character's settings and window layout on
// leaving the world, and the windows that follow an actor.
#pragma once

// Installs the interface's listeners with the link and the actor table.
void InstallInterfaceListeners();
