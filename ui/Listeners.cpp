#include "ui/Listeners.h"

#include <cstring>

#include "effects/Missiles.h"
#include "net/CompositionMessages.h"
#include "net/EventMessages.h"
#include "engine/graphics/Image.h"
#include "net/GameMessages.h"
#include "net/ItemMessages.h"
#include "net/LinkListener.h"
#include "net/Requests.h"
#include "net/SocialMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/Requests.h"
#include "net/ShopMessages.h"
#include "ui/CharacterSettings.h"
#include "ui/CharacterWindows.h"
#include "ui/Chat.h"
#include "ui/EditBox.h"
#include "ui/GameMouse.h"
#include "ui/ItemWindows.h"
#include "ui/PreGame.h"
#include "ui/ShopWindows.h"
#include "ui/Shortcut.h"
#include "ui/TradeWindows.h"
#include "ui/UISprites.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/MapLoad.h"
#include "world/WorldUpdate.h"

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

    void OwnPersonalShopEnded() override {
        CloseWindow(CnltPersonalItemSell);
        CloseWindow(CnltPersonalSummonSell);
        g_iPersonalShopState = 0;
    }
};

class InterfaceActorListener : public ActorListener {
public:
    // The player information window follows the actor it shows.
    void ActorLeaving(WORD slot) override {
        if (g_aWindowState[CnltPlayerInfo].m_bOpen && g_wSelectedActorSlot == slot) CloseWindow(CnltPlayerInfo);
    }
};

// Chat lines, whispers, notices and speech balloons from the game messages.
class InterfaceChatListener : public ChatListener {
public:
    void ChatMessage(int kind, WORD serverId, const char* name, const char* text) override {
        OnChatMessage(kind, serverId, name, text);
    }
};

// The loading screens that the map load redraws between its steps.
class InterfaceMapLoadScreen : public MapLoadScreen {
public:
    void DrawLoadingScreen(float fProgress) override { ::DrawLoadingScreen(fProgress); }
    void DrawMapChangeScreen(float fProgress) override { ::DrawMapChangeScreen(fProgress); }
};

// What the world update asks of the chat, the windows and the link.
class InterfaceWorldUpdateListener : public WorldUpdateListener {
public:
    void AddChatLine(const char* text, int kind) override { ::AddChatLine(text, kind); }
    void RequestMoveTo() override { ::RequestMoveTo(); }

    void KeepLinkAlive() override {
        if (g_wMyServerId != 0xFFFF) {
            UpdateKeepAlive();
            return;
        }
        // The own character is not known yet: ask for it again on every 15th frame of silence,
        // counted like the keep-alive (any message from the server starts the count again).
        ++g_iNetIdleFrames;
        if (g_iNetIdleFrames % 15 != 0 || g_pRequestBuf == NULL) return;
        const DWORD code = 42;
        memset(g_pRequestBuf, 0, 5);
        memcpy(g_pRequestBuf, &code, sizeof code);
        SendQueueAppend(g_pRequestBuf, 5);
    }

    int GetPlayerInfoActor(WORD* pSlot) override {
        if (!g_aWindowState[CnltPlayerInfo].m_bOpen) return 0;
        *pSlot = g_wSelectedActorSlot;
        return 1;
    }
    void ClosePlayerInfo() override { CloseWindow(CnltPlayerInfo); }
};

// What the request senders ask of the windows and the edit boxes.
class InterfaceRequestListener : public RequestListener {
public:
    int IsWindowOpen(int id) override { return id >= 0 && id < WINDOW_COUNT && g_aWindowState[id].m_bOpen; }
    void CloseWindow(int id) override { ::CloseWindow(id); }
    void OpenWindow(int id) override { ::OpenWindow(id); }
    void GiveTextInputToChat() override { SetActiveEditBox(EDITBOX_CHAT, 0); }
    // The money box's leading digits, held to the own money.
    int ReadTradeMoney() override { return ReadTradeMoneyBox(); }
    void ForgetItemDescription() override {
        g_szItemDescText[0] = '\0';
        g_iItemDescLength = 0;
        g_iItemDescLines = 0;
        g_iItemDescKind = 0;
    }
};

// The windows and the shortcut bar that show the own skill, equipment and inventory lists.
class InterfaceOwnListListener : public OwnListListener {
public:
    void ResetListScroll(int windowId, int n, int shownRows) override {
        if (windowId < 1 || windowId >= WINDOW_COUNT) return;
        WindowState& w = g_aWindowState[windowId];
        w.m_bThumbDrag = 0;
        w.m_iFirstRow = 0;
        w.m_iThumbPos = 0;
        w.m_iMaxFirstRow = n > shownRows ? n - shownRows : 0;
        // A list without a thumb track scrolls by its arrows only.
        w.m_fRowsPerPixel =
            n > shownRows && w.m_iThumbRange > 0 ? (float)(n - shownRows) / (float)w.m_iThumbRange : 0.0f;
    }
    void RefreshShortcutBar(int shortcutClass) override { ::RefreshShortcutBar(shortcutClass); }
    void SortInventorySlots() override { ::SortInventorySlots(); }
};

// The missiles show the picture of an item icon from the icon table.
class InterfaceItemIconSource : public ItemIconSource {
public:
    int GetItemIconTexCoords(WORD wIcon, float afUV[4][2]) override {
        if (wIcon >= ITEM_ICON_IMAGES || g_apItemIconImage[wIcon] == nullptr) return 0;
        const CImage* pImage = g_apItemIconImage[wIcon];
        for (int v = 0; v < 4; ++v) {
            afUV[v][0] = pImage->m_aVertex[v].u;
            afUV[v][1] = pImage->m_aVertex[v].v;
        }
        return 1;
    }
};

InterfaceLinkListener s_linkListener;
InterfaceWorldUpdateListener s_worldUpdateListener;
InterfaceActorListener s_actorListener;
InterfaceMapLoadScreen s_mapLoadScreen;
InterfaceChatListener s_chatListener;
InterfaceRequestListener s_requestListener;
InterfaceOwnListListener s_ownListListener;
InterfaceItemIconSource s_itemIconSource;

// A new item description shows from its first line, six lines at a time, and the window opens.
class InterfaceItemListener : public ItemListener {
public:
    // A summon on the ground shows its summon icon: the coordinates of that picture.
    void SetSummonIconTexCoords(int icon, SpriteVertex* quad) override {
        const CImage* image = SummonIconImage(icon);
        if (image == nullptr || quad == nullptr) return;
        for (int v = 0; v < 4; ++v) {
            quad[v].u = image->m_aVertex[v].u;
            quad[v].v = image->m_aVertex[v].v;
        }
    }
    void ItemDescriptionArrived(int lineCount) override {
        s_ownListListener.ResetListScroll(CnltItemDesc, lineCount, kItemDescRows);
        ::OpenWindow(CnltItemDesc);
    }
    static const int kItemDescRows = 6;
};
InterfaceItemListener s_itemListener;

// A composition window shows its rows from the top, the Item window beside it; a report shows
// from its first line, six at a time.
class InterfaceCompositionListener : public CompositionListener {
public:
    void CompositionOpened(int windowId) override {
        if (windowId < 1 || windowId >= WINDOW_COUNT) return;
        WindowState& w = g_aWindowState[windowId];
        w.m_bThumbDrag = 0;
        w.m_iFirstRow = 0;
        w.m_iThumbPos = 0;
        w.m_fRowsPerPixel = w.m_iThumbRange > 0 ? (float)COMP_REPORT_ROWS / (float)w.m_iThumbRange : 0.0f;
        ::OpenWindow(windowId);
        ::OpenWindow(CnltItem);
    }
    void CompositionReportArrived(int windowId, int lineCount) override {
        s_ownListListener.ResetListScroll(windowId, lineCount, COMP_REPORT_ROWS);
        ::OpenWindow(windowId);
    }
};
InterfaceCompositionListener s_compositionListener;

// The dialog windows take the places their messages give and open (opening refreshes the hover
// state); a new quest list shows from its first row.
class InterfaceEventListener : public EventListener {
public:
    void OpenEventWindow(int id, int x, int y) override {
        if (id < 1 || id >= WINDOW_COUNT) return;
        g_aWindowState[id].m_iX = x;
        g_aWindowState[id].m_iY = y;
        ::OpenWindow(id);
    }
    void QuestListArrived(int count) override {
        WindowState& w = g_aWindowState[CnltQuest];
        w.m_fRowsPerPixel = 0.0f;
        w.m_bThumbDrag = 0;
        w.m_iFirstRow = 0;
        w.m_iMaxFirstRow = count - kQuestRows;
        w.m_iThumbPos = 0;
        w.m_iThumbRange = kQuestThumbRange;
        ::OpenWindow(CnltQuest);
    }
    static const int kQuestRows = 10;
    static const int kQuestThumbRange = 113;
};
InterfaceEventListener s_eventListener;

// The party, friend and guild messages open, close and scroll their windows and add chat lines.
class InterfaceSocialListener : public SocialListener {
public:
    void OpenWindow(int id) override { ::OpenWindow(id); }
    void CloseWindow(int id) override { ::CloseWindow(id); }
    void AddChatLine(const char* text, int kind) override { ::AddChatLine(text, kind); }
    void ResetListScroll(int id, const SocialListScroll& scroll) override {
        if (id < 1 || id >= WINDOW_COUNT) return;
        WindowState& w = g_aWindowState[id];
        w.m_bThumbDrag = 0;
        w.m_iFirstRow = 0;
        w.m_iThumbPos = 0;
        if (scroll.m_iMaxFirstRow != SocialListScroll::kKeep) w.m_iMaxFirstRow = scroll.m_iMaxFirstRow;
        if (scroll.m_fRowsPerPixel >= 0.0f) w.m_fRowsPerPixel = scroll.m_fRowsPerPixel;
        if (scroll.m_iThumbRange != SocialListScroll::kKeep) w.m_iThumbRange = scroll.m_iThumbRange;
    }
};
InterfaceSocialListener s_socialListener;

// The bank, shop and trade messages open and close their windows, add their notices to the chat
// and hand the trade's money box the input.
class InterfaceShopListener : public ShopListener {
public:
    void OpenWindow(int id) override { ::OpenWindow(id); }
    void CloseWindow(int id) override { ::CloseWindow(id); }
    void AddChatLine(const char* text, int kind) override { ::AddChatLine(text, kind); }
    void ActivateTradeMoneyBox() override { SetActiveEditBox(EDITBOX_TRADE_MONEY, 1); }
    void ResetListScroll(int windowId, int n, int shownRows) override {
        s_ownListListener.ResetListScroll(windowId, n, shownRows);
    }
    void ShowListFromTop(int windowId) override {
        if (windowId < 1 || windowId >= WINDOW_COUNT) return;
        WindowState& w = g_aWindowState[windowId];
        w.m_bThumbDrag = 0;
        w.m_iFirstRow = 0;
        w.m_iThumbPos = 0;
    }
};
InterfaceShopListener s_shopListener;

}  // namespace

void InstallInterfaceListeners() {
    SetLinkListener(&s_linkListener);
    SetActorListener(&s_actorListener);
    SetWorldUpdateListener(&s_worldUpdateListener);
    SetMapLoadScreen(&s_mapLoadScreen);
    SetChatListener(&s_chatListener);
    SetRequestListener(&s_requestListener);
    SetOwnListListener(&s_ownListListener);
    InstallPickingQuery();
    SetItemIconSource(&s_itemIconSource);
    SetItemListener(&s_itemListener);
    SetCompositionListener(&s_compositionListener);
    SetShopListener(&s_shopListener);
    SetEventListener(&s_eventListener);
    SetSocialListener(&s_socialListener);
}
