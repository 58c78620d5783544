// The painted screen quads of the recording device and the interface's drawing tools for tests.
#include "tests/support/ScreenQuads.h"

#include <map>

#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "platform/d3d8/Recorder.h"
#include "tests/support/DeviceFixture.h"

namespace screenquads {

// Builds a map from recorded texture id to text cache entry, then walks the recorded commands in
// order, remembering the texture last bound to stage 0 and keeping only draws whose stride is that
// of ImageVertex and that yield exactly four screen vertices.
std::vector<Drawn> Recorded(const PictureName& name) {
    std::map<UINT, const TextCacheEntry*> texts;
    if (g_pTextRenderer != nullptr) {
        for (int i = 0; i < TEXT_CACHE_ENTRIES; ++i) {
            const TextCacheEntry& entry = g_pTextRenderer->m_pCache[i];
            if (entry.m_dwKeyLength > 0 && entry.m_pTexture != nullptr) {
                // Every cache entry with text and a texture is keyed by its texture's recorded id;
                // should two entries share an id, the later one in the cache wins.
                texts[devicefixture::TextureId(entry.m_pTexture)] = &entry;
            }
        }
    }
    // Text pictures made before the recording began have no id.
    texts.erase(0);
    std::vector<Drawn> drawn;
    UINT bound = 0;
    for (const d3d8::Command& command : d3d8::RecordedCommands()) {
        // Only stage 0 counts, and `bound` stays 0 until the first such binding, so a draw before
        // any binding gets texture 0.
        if (command.type == d3d8::CommandType::Texture && command.stage == 0) bound = command.texture;
        if (command.type != d3d8::CommandType::DrawPrimitive || command.stride != sizeof(ImageVertex)) continue;
        const std::vector<devicefixture::RecordedScreenVertex> v = devicefixture::ScreenVertices(command);
        if (v.size() != 4) continue;
        Drawn d;
        d.texture = bound;
        d.colour = v[0].color;
        // The corner, size and texture coordinates come from v[1] as the top-left corner, v[0] on
        // the same row and v[2] below: v[1].x 9.5 and v[0].x 41.5 give a width of 32.
        d.width = v[0].x - v[1].x;
        d.height = v[2].y - v[0].y;
        d.u = v[1].u;
        d.v = v[1].v;
        const auto text = texts.find(bound);
        if (text != texts.end()) {
            d.x = v[1].x;
            d.y = v[1].y;
            d.what = std::string("text:") + text->second->m_szText;
            d.textColour = text->second->m_crText;
        } else {
            // A picture corner recorded at 9.5, 19.5 reads as 10, 20.
            d.x = v[1].x + 0.5f;
            d.y = v[1].y + 0.5f;
            // Without a naming function every picture is called "quad".
            d.what = name ? name(d.width, d.height, bound) : "quad";
        }
        drawn.push_back(d);
    }
    return drawn;
}

// Copies of the matching quads, in the order of `all`.
std::vector<Drawn> Named(const std::vector<Drawn>& all, const std::string& what) {
    std::vector<Drawn> out;
    for (const Drawn& d : all) {
        if (d.what == what) out.push_back(d);
    }
    return out;
}

std::vector<Drawn> Texts(const std::vector<Drawn>& all) {
    std::vector<Drawn> out;
    for (const Drawn& d : all) {
        // rfind from position 0 only matches at the start, so this is a prefix test.
        if (d.what.rfind("text:", 0) == 0) out.push_back(d);
    }
    return out;
}

// The pointer is into `all` and lasts only as long as that vector is neither changed nor
// destroyed.
const Drawn* Find(const std::vector<Drawn>& all, const std::string& what) {
    for (const Drawn& d : all) {
        if (d.what == what) return &d;
    }
    return nullptr;
}

// Each step that fails returns early and leaves m_ready false, with whatever was made so far left
// in the globals for the destructor to take away.
PaintTools::PaintTools(IDirect3DDevice8* device, std::vector<int*> slotVariables, int firstSlot)
    : m_device(device), m_slots(std::move(slotVariables)), m_firstSlot(firstSlot) {
    g_pd3dDevice = device;
    // The font is made 12 high and 6 wide, the same size SetFont is told below.
    m_font = CreateFontA(12, 6, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, FIXED_PITCH | FF_DONTCARE, "");
    if (m_font == nullptr) return;
    g_pTextRenderer = new CTextRenderer(device);
    if (g_pTextRenderer->Init() != 1) return;
    g_pTextRenderer->SetFont(m_font, 6, 12);
    g_pUITextures = new CUITextures(device);
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const int slot = m_firstSlot + (int)i;
        // A slot at or past UI_TEXTURE_SLOTS stops the filling: the variables before it keep their
        // slots, the rest stay as they were, and Ready() is false.
        if (slot >= UI_TEXTURE_SLOTS) return;
        IDirect3DTexture8* texture = nullptr;
        if (device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture) != D3D_OK) return;
        g_pUITextures->m_apTexture[slot] = texture;
        g_pUITextures->m_aiUsed[slot] = 1;
        *m_slots[i] = slot;
    }
    m_ready = true;
}

// Runs the same way however far the constructor got; every slot variable is set to -1, filled or
// not, and all eight texture stages are unbound.
PaintTools::~PaintTools() {
    delete g_pTextRenderer;
    g_pTextRenderer = nullptr;
    delete g_pUITextures;
    g_pUITextures = nullptr;
    for (DWORD stage = 0; stage < 8; ++stage) m_device->SetTexture(stage, nullptr);
    for (int* slot : m_slots) *slot = -1;
    if (m_font != nullptr) DeleteObject(m_font);
    g_pd3dDevice = nullptr;
}

UINT PaintTools::TextureIdOfSlot(int slot) const {
    // With firstSlot 10 and two variables, slots 10 and 11 give ids and slot 12 gives 0.
    if (g_pUITextures == nullptr || slot < m_firstSlot || slot >= m_firstSlot + (int)m_slots.size()) return 0;
    return devicefixture::TextureId(g_pUITextures->m_apTexture[slot]);
}

}  // namespace screenquads
