#include "ui/Listeners.h"

#include "net/LinkListener.h"
#include "ui/CharacterSettings.h"
#include "ui/CharacterWindows.h"
#include "ui/PreGame.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"

namespace {

class InterfaceLinkListener : public LinkListener {
public:
    void ShowLinkError() override { OpenWindow(CnltErrorMessage); }

    void ServerListArrived(int n) override {
        g_iServerListScrollMax = n - 5;
        g_iServerListScroll = 0;
        g_iServerListThumbPos = 0;
        g_bServerListThumbDrag = 0;
        g_iServerListThumbRange = 53;
        g_fServerListScrollStep = n > 5 ? (float)(n - 5) / 53.0f : 0.0f;
    }

    void LeavingWorld() override {
        SaveCharacterSettings();
        SaveWindowLayout();
    }
};

class InterfaceActorListener : public ActorListener {
public:
    // The player information window follows the actor it shows.
    void ActorLeaving(WORD slot) override {
        if (g_aWindowState[CnltPlayerInfo].m_bOpen && g_wSelectedActorSlot == slot) CloseWindow(CnltPlayerInfo);
    }
};

InterfaceLinkListener s_linkListener;
InterfaceActorListener s_actorListener;

}  // namespace

void InstallInterfaceListeners() {
    SetLinkListener(&s_linkListener);
    SetActorListener(&s_actorListener);
}
