// What the link tells the floors above it. The link knows only this interface; the interface
// (the windows and the pre-game screens) implements it and installs it at start-up. Without a
// listener the link still keeps its own state; nothing is shown.
#pragma once

class LinkListener {
public:
    virtual ~LinkListener() = default;
    // The error window is to show g_szErrorWindowText (a lost link, a refusal).
    virtual void ShowLinkError() = 0;
    // The game-server list arrived with n servers: the list starts at its top.
    virtual void ServerListArrived(int n) = 0;
    // The game link closes while the own character is in the world: what belongs to the
    // character (its settings, the window layout) is saved first.
    virtual void LeavingWorld() = 0;
    // The server ended the own character's personal shop (its status bit went off): the
    // windows that sell from it close and the shop is set up no more.
    virtual void OwnPersonalShopEnded() = 0;
};

// The listener, or null; set by the start-up (and by tests), read inside the frame lock.
void SetLinkListener(LinkListener* listener);
LinkListener* GetLinkListener();
