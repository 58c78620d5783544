// The device's OpenGL renderer, used only on the render thread that owns the context: the
// device's states as the game set them, turned into fixed-function OpenGL at each draw.
//
// The back buffer is an offscreen framebuffer and the last presented frame a second one.
//
// Consecutive draws that share every state (textures, render and stage states, transforms,
// vertex format, primitive type) are gathered into one GL draw: a state command that changes
// nothing is dropped, one that changes something first draws what is gathered. The vertices go
// to the GL from one buffer that grows as needed and is reused from its start after every GL
// draw, converted to one wide layout. BRIGHTMEADOW_GL_BATCH=0 (read when the device opens)
// draws every draw at once and sends every state call on, for comparison.
#pragma once
#include "platform/d3d8/Backend.h"
#include "platform/d3d8/GlFunctions.h"
#include "platform/d3d8/GlStateCache.h"

#include <map>
#include <string>
#include <vector>

struct SDL_Window;

namespace d3d8 {

class GlRenderer {
public:
    // Makes the context on the calling thread and the framebuffers; false when either fails
    // (nothing is left behind then). error says why.
    bool Open(const BackendSetup& setup, SDL_Window* window, std::string* error);
    void Close();

    void Execute(const Command& command);
    // A rectangle of the back buffer (front: of the last presented frame), top row first.
    bool Read(bool front, const RECT& rect, std::vector<DWORD>* pixels);

    const std::string& RendererName() const { return m_rendererName; }

private:
    struct Texture {
        GLuint name = 0;
        UINT width = 0;
        UINT height = 0;
        UINT levels = 1;
        D3DFORMAT format = D3DFMT_UNKNOWN;
        // Sampler values last given to this texture object (-1: never).
        GLint minFilter = -1;
        GLint magFilter = -1;
        GLint wrapS = -1;
        GLint wrapT = -1;
        float anisotropy = -1.0f;
        bool borderSet = false;
        DWORD border = 0;
    };
    struct LightSlot {
        D3DLIGHT8 light = {};
        bool enabled = false;
    };
    // Where the fields of one vertex format sit.
    struct VertexLayout {
        bool valid = false;
        bool transformed = false;
        UINT size = 0;
        int normal = -1;
        int diffuse = -1;
        int specular = -1;
        int texCoord = -1;  // first pair
        UINT texSets = 0;
    };

    static VertexLayout LayoutOf(DWORD fvf);

    void SetDefaultState();
    void Present(const Command& command);
    // Rewrites the present-count file (when one is named) with the pictures shown so far.
    void WritePresentCount();
    void Clear(const Command& command);
    void Draw(const Command& command);
    // Draws what is gathered, if anything.
    void Flush();
    // Converts n vertices of a draw to the wide layout at the end of the buffer; returns the
    // first one's index there.
    UINT AppendVertices(const Command& command, const VertexLayout& layout, size_t n);
    int ActiveStageCount() const;
    void CreateTexture(const Command& command);
    void UploadLevel(const Command& command);
    void ReleaseTexture(UINT id);

    // Applying the device's states before a draw.
    void ApplyRaster();
    void ApplyViewport(bool transformed);
    void ApplyTransforms(bool transformed);
    void ApplyLighting(bool transformed, const VertexLayout& layout);
    // True when the fog factor comes from the vertices' specular alpha (a fog coordinate array).
    bool ApplyFog(bool transformed, const VertexLayout& layout);
    // Returns how many stages are combined.
    int ApplyStages();
    void ApplySampler(Texture* texture, DWORD stage);

    BackendSetup m_setup;
    // The rows a read takes from the GL, bottom first: kept from read to read, as reads of the
    // whole screen (captures, the map change's picture) would otherwise allocate and clear
    // megabytes each.
    std::vector<DWORD> m_readRows;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    GlFunctions m_gl;
    std::string m_rendererName;
    GLuint m_backFbo = 0;
    GLuint m_backColor = 0;
    GLuint m_backDepth = 0;
    GLuint m_frontFbo = 0;
    GLuint m_frontColor = 0;
    GLuint m_white = 0;  // bound on stages that have no texture: they sample opaque white
    int m_units = 1;     // stages combined at most

    // The device's states.
    DWORD m_rs[BM_D3DRS_COUNT] = {};
    DWORD m_tss[BM_D3D_STAGE_COUNT][BM_D3DTSS_COUNT] = {};
    UINT m_stageTexture[BM_D3D_STAGE_COUNT] = {};
    D3DMATRIX m_world = {};
    D3DMATRIX m_view = {};
    D3DMATRIX m_projection = {};
    D3DMATERIAL8 m_material = {};
    std::map<DWORD, LightSlot> m_lights;
    D3DVIEWPORT8 m_viewport = {};
    float m_clipPlanes[6][4] = {};
    DWORD m_fvf = 0;
    std::map<UINT, Texture> m_textures;

    // What must be given to OpenGL again before the next draw.
    bool m_rasterDirty = true;
    bool m_viewportDirty = true;
    bool m_transformDirty = true;
    bool m_lightsDirty = true;     // lights, their positions (they move with the view)
    bool m_materialDirty = true;
    bool m_clipDirty = true;
    bool m_stagesDirty = true;
    int m_lastMode = -1;           // 0: three-dimensional vertices, 1: transformed
    DWORD m_lastLayout = 0xFFFFFFFFu;
    bool m_colorMaterialUsed = true;
    int m_activeStages = 0;
    unsigned m_coordArrays = 0;  // units whose texture coordinate array is on

    GlStateCache m_cache;
    bool m_batch = true;
    // Pictures that have reached a window, and the file told of them ("" when none is named).
    unsigned long long m_presented = 0;
    std::string m_presentCountPath;

    // The draws gathered, not yet given to the GL: their format and primitive type, their
    // vertices in the wide layout (position x, y, z, w; normal; diffuse and specular as RGBA
    // bytes; fog coordinate; one coordinate pair per texture unit) and, for strips and fans,
    // where each begins. Indexed draws keep their indices, moved to the vertices' place.
    int m_pendingDraws = 0;
    DWORD m_batchFvf = 0;
    D3DPRIMITIVETYPE m_batchPrimitive = D3DPT_TRIANGLELIST;
    bool m_batchIndexed = false;
    VertexLayout m_batchLayout;
    size_t m_wideFloats = 10;
    std::vector<float> m_vertices;
    UINT m_vertexCount = 0;
    std::vector<UINT> m_indices;
    size_t m_indexCount = 0;
    std::vector<GLint> m_firsts;     // strips and fans: first vertex or index of each
    std::vector<GLsizei> m_counts;   // and its count
    std::vector<const void*> m_indexStarts;
};

}  // namespace d3d8
