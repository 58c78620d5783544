// What the interface painted on the recording device: the screen quads of the recorded draws,
// each named by what it shows (a text of the text renderer, or a picture the test names by its
// size or texture), and the interface's drawing tools a painter test needs.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/d3d8/D3D8.h"
#include "platform/win32/Types.h"
#include "platform/win32/Win32.h"

namespace screenquads {

// One screen quad as the recording shows it. Pictures stand at their top-left pixel centre (the
// quad's corner plus half a pixel), texts at the corner itself.
struct Drawn {
    std::string what;  // "text:" and the text, or the name the test gave the picture
    float x = 0, y = 0;
    float width = 0, height = 0;
    float u = 0, v = 0;  // the texture coordinates of the top-left corner
    UINT texture = 0;    // the recorded id of the texture bound to stage 0
    DWORD colour = 0;    // the first vertex's colour
    COLORREF textColour = 0;
};

// Names a picture quad by its size and the texture bound; "quad" when it is none of the test's.
using PictureName = std::function<std::string(float width, float height, UINT texture)>;

// The quads of every recorded draw of four screen vertices, in draw order; the texts are those of
// g_pTextRenderer's cache.
std::vector<Drawn> Recorded(const PictureName& name);
std::vector<Drawn> Named(const std::vector<Drawn>& all, const std::string& what);
std::vector<Drawn> Texts(const std::vector<Drawn>& all);
// The first quad showing `what` (a picture name, or "text:" and a text); null when none does.
const Drawn* Find(const std::vector<Drawn>& all, const std::string& what);

// The drawing tools of the interface on a device: the 12-pixel font, g_pTextRenderer and
// g_pUITextures with a 4 x 4 texture in each slot from firstSlot on, one per slot variable given
// (each set to its slot). The destructor takes them all away again and sets the variables to -1.
class PaintTools {
public:
    PaintTools(IDirect3DDevice8* device, std::vector<int*> slotVariables, int firstSlot = 10);
    ~PaintTools();
    PaintTools(const PaintTools&) = delete;
    PaintTools& operator=(const PaintTools&) = delete;
    bool Ready() const { return m_ready; }
    // The recorded id of the texture in a slot the tools filled; 0 for another.
    UINT TextureIdOfSlot(int slot) const;

private:
    IDirect3DDevice8* m_device;
    std::vector<int*> m_slots;
    int m_firstSlot;
    HFONT m_font = nullptr;
    bool m_ready = false;
};

}  // namespace screenquads
