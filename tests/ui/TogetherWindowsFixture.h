// The own character in play (the shortcut tests' fixture) with what a painter test of the party,
// guild and composition windows needs: the interface's drawing tools on the recording device,
// each window picture a quad of its own height so the recording names it, the item icon cells, a
// silent sound 0 to ask whether a click sounded, the catalogue lines those windows use, and the
// requests of the send queue read back one by one.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "engine/sound/Sound.h"
#include "net/Net.h"
#include "platform/d3d8/Recorder.h"
#include "tests/support/SampleCatalogue.h"
#include "tests/support/ScreenQuads.h"
#include "tests/support/SilentSounds.h"
#include "tests/ui/ShortcutFixture.h"
#include "tools/datawriters/DataWriters.h"
#include "ui/Chat.h"
#include "ui/Input.h"
#include "ui/UISprites.h"
#include "ui/WindowManager.h"
#include "world/SpriteSets.h"

namespace togethertest {

using screenquads::Drawn;
using screenquads::Find;
using screenquads::Named;
using screenquads::Texts;

// One picture the windows draw and the name the recording gives it.
struct NamedImage {
    const char* name;
    CImage** slot;
};
inline const NamedImage kImages[] = {
    {"party", &g_pImageWndParty},
    {"friend", &g_pImageWndFriend},
    {"guild", &g_pImageWndGuild},
    {"note", &g_pImageWndGuildNote},
    {"inviteParty", &g_pImageWndInviteParty},
    {"inviteGuild", &g_pImageWndInviteGuild},
    {"inviteFriend", &g_pImageWndInviteFriend},
    {"invitePtBattle", &g_pImageWndInvitePtBattle},
    {"ask", &g_pImageWndAskGuildName},
    {"askLower", &g_pImageWndPartAskLowerHalf},
    {"highlight", &g_pImageWndPartAnswerHighlight},
    {"light1", &g_pImageWndPartPartyLight1},
    {"light2", &g_pImageWndPartPartyLight2},
    {"selection", &g_pImageWndPartSelectionBar},
    {"online", &g_pImageWndPartOnlineBar},
    {"strip", &g_pImageWndPartListStrip},
    {"title", &g_pImageWndPartTitleStrip},
    {"gauge", &g_pImageWndPartGuildGauge},
    {"thumb", &g_pImageWndPartScrollThumb},
    {"up", &g_pImageWndPartScrollUp},
    {"down", &g_pImageWndPartScrollDown},
    {"ok", &g_pImageOkButton},
    {"accept", &g_pImageWndPartAccept},
    {"refuse", &g_pImageWndPartRefuse},
    {"cancel", &g_pImageWndPartCloseButton},
    {"itemComp", &g_pImageWndItemComposite},
    {"summonComp", &g_pImageWndSummonComposite},
    {"itemReport", &g_pImageWndCompItemReport},
    {"summonReport", &g_pImageWndCompSummonReport},
};
// Every picture is this wide; its height is 100 plus its row above.
inline const float kImageWidth = 40.0f;

// A request read back from the send queue.
using shortcuttest::Sent;

// The bytes each request these windows send takes.
inline size_t RequestLength(DWORD code) {
    switch (code) {
    case 130:
    case 131:
    case 160: return 8;
    case 106: return 16;
    case 161: return 20;
    case 133:
    case 134: return 32;
    default: return 12;
    }
}

// Texture slots of the sheets the windows bind.
inline const int kInterfaceSlot = 10, kItemSlot = 11, kItem2Slot = 12;

class Fixture : public shortcuttest::PlayFixture {
protected:
    // The catalogue: "Line n" for every line but those given.
    void SetUpWith(const std::map<int, std::string>& catalogue) {
        shortcuttest::PlayFixture::SetUp();
        Catalogue(catalogue);

        m_tools = std::make_unique<screenquads::PaintTools>(
            device(), std::vector<int*>{&g_iInterfaceTex, &g_iItemTex, &g_iItem2Tex}, kInterfaceSlot);
        ASSERT_TRUE(m_tools->Ready());
        for (int slot : {kInterfaceSlot, kItemSlot, kItem2Slot}) m_textureId[slot] = m_tools->TextureIdOfSlot(slot);
        int k = 0;
        for (const NamedImage& image : kImages) {
            m_savedImages.push_back(*image.slot);
            *image.slot = new CImage(device());
            const float h = 100.0f + (float)k;
            (*image.slot)->Init(256.0f, 256.0f, kImageWidth, h, 0.0f, 0.0f);
            m_imageByHeight[(long)h] = image.name;
            ++k;
        }
        for (int i = 0; i < ITEM_ICON_IMAGES; ++i) {
            m_savedIcons.push_back(g_apItemIconImage[i]);
            g_apItemIconImage[i] = new CImage(device());
        }
        InitItemIconSprites();

        m_savedSoundDevice = g_bSoundDevice;
        m_savedEnableSound = g_bEnableSound;
        const int soundSlots[] = {0};
        m_pSound = silentsounds::Make(soundSlots, 1, 11025 * 10);
        ASSERT_NE(m_pSound, nullptr);

        device()->SetVertexShader(D3DFVF_IMAGEVERTEX);
        d3d8::ClearRecording();
    }

    // The catalogues anew: "Line n" for every line but those given.
    void Catalogue(const std::map<int, std::string>& catalogue) {
        std::vector<std::string> lines = samplecatalogue::Lines(900);
        for (const auto& [n, text] : catalogue) lines[(size_t)n - 1] = text;
        ASSERT_TRUE(datawriters::WriteCatalogue(workDir() + "/Data/Message.cat", lines));
        ASSERT_TRUE(datawriters::WriteCatalogue(workDir() + "/Data/Message2.cat", lines));
        ASSERT_EQ(LoadCatalogues(), 1);
    }

    void TearDown() override {
        if (g_apSoundBuffer[0] != nullptr) g_apSoundBuffer[0]->Release();
        g_apSoundBuffer[0] = nullptr;
        g_abSoundLoaded[0] = 0;
        if (m_pSound != nullptr) m_pSound->Release();
        m_pSound = nullptr;
        g_bSoundDevice = m_savedSoundDevice;
        g_bEnableSound = m_savedEnableSound;
        for (size_t i = 0; i < m_savedIcons.size(); ++i) {
            delete g_apItemIconImage[i];
            g_apItemIconImage[i] = m_savedIcons[i];
        }
        for (size_t i = 0; i < m_savedImages.size(); ++i) {
            delete *kImages[i].slot;
            *kImages[i].slot = m_savedImages[i];
        }
        m_tools.reset();
        shortcuttest::PlayFixture::TearDown();
    }

    // The window at a corner, open.
    static void Place(int id, int x, int y) {
        g_aWindowState[id].m_iX = x;
        g_aWindowState[id].m_iY = y;
        OpenWindow(id);
    }

    // The cursor at a point relative to a window's corner.
    static void At(int id, int x, int y) {
        g_iMouseX = g_aWindowState[id].m_iX + x;
        g_iMouseY = g_aWindowState[id].m_iY + y;
    }

    // What the last painter drew.
    std::vector<Drawn> Quads() {
        return screenquads::Recorded([this](float, float height, UINT texture) -> std::string {
            if (texture == m_textureId[kItemSlot] || texture == m_textureId[kItem2Slot]) return "icon";
            const auto image = m_imageByHeight.find(std::lround(height));
            return image != m_imageByHeight.end() ? image->second : "quad";
        });
    }
    std::vector<Drawn> Paint(void (*painter)(int)) {
        d3d8::ClearRecording();
        painter(0);
        return Quads();
    }

    // The requests queued since the queue was last emptied, in order.
    static std::vector<Sent> Sends() {
        std::vector<Sent> out;
        size_t at = 0;
        const size_t end = (size_t)g_iSendQueueLen;
        while (at + 8 <= end) {
            Sent s;
            s.code = (DWORD)(g_pSendQueue[at + 4] | g_pSendQueue[at + 5] << 8 | g_pSendQueue[at + 6] << 16 |
                             g_pSendQueue[at + 7] << 24);
            const size_t length = std::min(RequestLength(s.code), end - at);
            s.bytes.assign(g_pSendQueue + at, g_pSendQueue + at + length);
            out.push_back(s);
            at += length;
        }
        return out;
    }
    // The one request queued (code 0 when none); a second one fails the test.
    static Sent Queued() {
        const std::vector<Sent> sent = Sends();
        EXPECT_LE(sent.size(), 1u);
        return sent.empty() ? Sent{} : sent.back();
    }

    // Whether sound 0 was started since the last question.
    static bool Sounded() {
        DWORD status = 0;
        g_apSoundBuffer[0]->GetStatus(&status);
        g_apSoundBuffer[0]->Stop();
        return (status & DSBSTATUS_PLAYING) != 0;
    }

    static std::string NewestChatLine() {
        if (g_iChatLineCount == 0) return "";
        return g_aChatLine[(g_iChatWrite + CHAT_LINES - 1) % CHAT_LINES].m_szText;
    }

    std::map<int, UINT> m_textureId;

private:
    std::unique_ptr<screenquads::PaintTools> m_tools;
    std::map<long, std::string> m_imageByHeight;
    std::vector<CImage*> m_savedImages;
    std::vector<CImage*> m_savedIcons;
    IDirectSound* m_pSound = nullptr;
    int m_savedSoundDevice = 0;
    int m_savedEnableSound = 0;
};

}  // namespace togethertest
