// The device's OpenGL renderer, used only on the render thread that owns the context: the
// device's states as the game set them, turned into fixed-function OpenGL at each draw.
//
// The back buffer is an offscreen framebuffer and the last presented frame a second one.
//
// Draws that share every state are gathered into one GL draw, and a draw may move earlier, past
// draws it cannot affect, to join a gathering of its kind. Several gatherings (batches) wait
// in order, each with its own values of a few states that change often between draws (the
// blending, the depth and alpha tests, the first stage's texture: its key, with the vertex
// format and the primitive type); every other state is the same for all of them, as a change of
// one draws them all, in order, first. A draw joins the latest batch of its key when its screen
// footprint meets nothing that a later batch drew, else it opens a batch at the end: two draws
// that touch no pixel in common give the same picture in either order, as blending, the depth
// and the alpha test are all per pixel. Footprints are bounding rectangles, grown by a margin
// for the rasteriser's rules, on a grid of tiles that each remember the latest batch that drew
// on them; a footprint that cannot be bounded (a vertex behind the eye, a value not finite)
// covers the whole target. A state command that changes nothing is dropped.
//
// A draw's vertices are converted to one wide layout as it arrives, straight into a vertex buffer
// object that every batch shares and that is only ever appended to (its indices likewise into an
// index buffer object), so the GL reads them where they are instead of copying each draw's
// arrays. The buffers are mapped while draws are added and let go before a batch is drawn. A
// buffer that fills within a frame has its storage replaced (the GL keeps the old one for the
// draws that still read it) once the batches waiting have been drawn, and grows; at a present,
// when nothing waits, one that would not hold another frame like the last is replaced then,
// sized for two, and one far larger than the frames of a while have needed is replaced by a
// smaller one. Without buffer objects that map in part, each batch keeps its vertices in
// memory of its own. A storage the GL reports lost as it is let go costs the frame: the draws
// gathered in it are dropped, the frame is not shown, and the next one is drawn whole.
//
// The states, textures, clears, presents and reads are in GlRenderer.cpp; the gathering and the
// shared buffers in GlBatches.cpp.
//
// BRIGHTMEADOW_GL_BATCH=0 (read when the device opens) draws every draw at once, in the game's
// order, from the device's own memory (no buffer objects), and sends every state call on, for
// comparison. BRIGHTMEADOW_GL_STREAM=0 keeps the gathering but not the buffer objects.
#pragma once
#include "platform/d3d8/Backend.h"
#include "platform/d3d8/GlFunctions.h"
#include "platform/d3d8/GlStateCache.h"

#include <cstdint>
#include <cstring>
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
    // Bytes of the shared buffers' storages now (0 without them), and of the room the batches
    // keep in memory of their own.
    void ReadRoom(uint64_t* vertexBytes, uint64_t* indexBytes, uint64_t* batchBytes) const;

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
    // The states in a batch's key, besides the first stage's texture: those ApplyRaster reads
    // for the depth test, the alpha test and the blending.
    static constexpr int kKeyStates = 9;
    static const D3DRENDERSTATETYPE kKeyState[kKeyStates];
    static bool IsKeyState(DWORD state);
    struct BatchKey {
        DWORD rs[kKeyStates] = {};
        UINT texture = 0;  // stage 0
        DWORD fvf = 0;
        D3DPRIMITIVETYPE primitive = D3DPT_TRIANGLELIST;
        DWORD indexed = 0;
        bool operator==(const BatchKey& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
        uint64_t Hash() const {
            uint64_t h = 0xCBF29CE484222325ull;
            DWORD words[sizeof(BatchKey) / 4];
            std::memcpy(words, this, sizeof words);
            for (DWORD w : words)
                h = (h ^ w) * 0x100000001B3ull;
            return h;
        }
    };
    static_assert(sizeof(BatchKey) % 4 == 0, "a key hashes as whole words");
    // Draws gathered, not yet given to the GL: their vertices in the wide layout (position x, y,
    // z, w; normal; diffuse and specular as RGBA bytes; fog coordinate; one coordinate pair per
    // texture unit), in the shared buffer or in the batch's own, and the runs to draw: the first
    // vertex (indexed: the first index) and count of each. A list's draws that follow one
    // another in the buffer are one run; a strip or fan is a run of its own. Indexed draws keep
    // their indices, moved to the vertices' place.
    struct Batch {
        BatchKey key;
        uint64_t hash = 0;  // of the key, to pass over other keys quickly
        uint64_t seq = 0;  // grows with each batch opened; the tiles hold these
        VertexLayout layout;
        // Where each unit's coordinate pair sits in the game's vertex (-1: the unit reads none),
        // and the floats of one wide vertex: only as many pairs as units read one.
        int coord[BM_D3D_STAGE_COUNT] = {};
        size_t wide = 10;
        std::vector<float> vertices;  // without the shared buffer
        UINT vertexCount = 0;
        std::vector<UINT> indices;
        size_t indexCount = 0;
        std::vector<GLint> firsts;
        std::vector<GLsizei> counts;
    };
    // A buffer object written only at its end: [0, cursor) holds what draws read, and the range
    // past it is mapped (map != null) while draws are added.
    struct Stream {
        GLenum target = 0;
        GLuint name = 0;
        size_t size = 0;    // bytes of the current storage
        size_t cursor = 0;  // bytes written into it
        // The contents are let go of at the next mapping: a new lap over the same storage.
        bool discard = false;
        BYTE* map = nullptr;
        size_t mapOffset = 0;  // where the mapped range begins
        size_t frameBytes = 0;  // written since the last present
        // The most a frame wrote in this window of presents and in the last whole one.
        size_t peak = 0;
        size_t lastPeak = 0;
    };
    // The widest vertex of the wide layout, in floats.
    static constexpr size_t kMaxWide = 10 + 2 * BM_D3D_STAGE_COUNT;
    // The buffers' first sizes, which they never go below: two play frames' worth of vertices
    // (a few hundred kilobytes each) and their indices. A frame that needs more grows them.
    static constexpr size_t kFirstVertexStreamBytes = 1u << 20;
    static constexpr size_t kFirstIndexStreamBytes = 256u << 10;
    // Beyond this a buffer does not grow: firsts and indices into it stay well within an int.
    static constexpr size_t kMaxStreamBytes = 1u << 30;
    // A buffer grown for frames that no longer come (a map change's, a crowd's that left) is
    // given back at a present once a whole window of kGiveBackFrames presents and the window
    // since have each needed less than a kGiveBackShare of it: it starts over sized for two of
    // the largest of those frames, never below its first size. 300 presents are several seconds
    // of play; a quarter leaves room for the frames to grow back twice before it must grow.
    static constexpr int kGiveBackFrames = 300;
    static constexpr size_t kGiveBackShare = 4;
    // The room a batch keeps in memory of its own past the end of such a window: the quads and
    // small meshes most batches hold; a batch that held a terrain's worth takes it again when
    // it needs it, once a window at most.
    static constexpr size_t kKeptBatchBytes = 64u << 10;
    // The tiles a draw covers: [x0, x1) x [y0, y1); everywhere when it cannot be bounded.
    struct Footprint {
        bool everywhere = false;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    static constexpr int kTileSize = 8;
    static constexpr int kMaxBatches = 64;

    // At a present, when nothing waits: the shared buffers and the batches' own memory follow
    // the frames' needs (see kGiveBackFrames).
    void EndFrame();
    // The shared buffers made as the device opens (when they are used) and deleted as it
    // closes, or once they stop.
    void OpenStreams();
    void CloseStreams();
    void Draw(const Command& command);
    // Draws every pending batch, in order, if any.
    void Flush();
    // Draws the oldest pending batch.
    void FlushOldest();
    void FlushBatch(Batch& batch);
    // The key states as the batch has them (and marks what must reach the GL again).
    void SetKey(const BatchKey& key);
    BatchKey CurrentKey() const;
    // What the draw's vertices [first, end) cover.
    Footprint FootprintOf(const Command& command, const VertexLayout& layout, size_t first, size_t end);
    Batch& OpenBatch(const BatchKey& key, uint64_t hash, const VertexLayout& layout);
    // Converts n vertices of a draw to the wide layout at the end of the shared buffer (without
    // it, of the batch's own); returns the first one's index there.
    UINT AppendVertices(Batch& batch, const Command& command, const VertexLayout& layout, size_t n);
    // Makes the shared buffers able to take this many more bytes, drawing what waits first when
    // one must start over; false when one cannot.
    bool ReserveStreams(size_t vertexBytes, size_t indexBytes);
    // Starts a buffer over with room of this size (no batch may wait on it): the same storage,
    // its contents let go of, where it has that size already, else a new one.
    void Restart(Stream& stream, size_t size);
    // At a present, when nothing waits: a buffer that would not hold another frame like this
    // one starts over, grown to hold two; one far larger than the frames of a while have
    // needed starts over smaller (windowEnds: this present ends a window of kGiveBackFrames).
    void EndStreamFrame(Stream& stream, bool windowEnds);
    // Maps what is unmapped of the shared buffers past their ends, which must have room for
    // this many bytes; false when they have not or the GL will not.
    bool MapStreams(size_t vertexBytes, size_t indexBytes);
    // Lets go of one buffer's mapping, if it has one; false when the GL reports the storage lost
    // (what was written there since it was mapped is gone).
    bool Unmap(Stream& stream);
    bool UnmapStreams();
    // A buffer's storage was lost: the draws waiting for it are dropped (one line in the log),
    // both buffers start over and the frame is not shown, so the next one is drawn whole.
    void LoseFrame();
    // The batch's runs and vertex counts are emptied for its next use.
    static void ClearRuns(Batch& batch);
    // From here on every batch keeps its vertices itself (nothing may wait), and the shared
    // buffers are deleted.
    void StopStreaming();
    // Where an indexed batch's run of indices begins, as the GL is given it.
    const void* IndexStart(const Batch& batch, GLint first) const;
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
    bool m_stream = false;  // the shared buffers are in use
    Stream m_vertexStream;
    Stream m_indexStream;
    int m_streamFrames = 0;      // presents in the window of kGiveBackFrames
    bool m_streamWindowSeen = false;
    // Presents run (frames counted from 0); the frame lost with a buffer's storage (its present
    // shows nothing); lost frames in a row (two make the vertices go from the batches' own
    // memory from then on); the frame in which the last loss made on purpose was made
    // (BackendSetup::lostBufferFrame, -1: none yet).
    uint64_t m_frames = 0;
    bool m_frameLost = false;
    int m_lostInARow = 0;
    int64_t m_lossMadeIn = -1;
    // Pictures that have reached a window, and the file told of them ("" when none is named).
    unsigned long long m_presented = 0;
    std::string m_presentCountPath;

    // The batch objects, kept with their buffers; m_pending[0 .. m_pendingCount) are the ones
    // waiting, oldest first, as indices into m_batchPool.
    std::vector<Batch> m_batchPool;
    int m_pending[kMaxBatches] = {};
    int m_pendingCount = 0;
    uint64_t m_batchSeq = 0;
    // The latest batch that drew on each tile (row by row), and the latest that drew on them all.
    std::vector<uint64_t> m_tiles;
    int m_tilesX = 0, m_tilesY = 0;
    uint64_t m_everywhereSeq = 0;
    // World, view and projection in one, with the viewport, for footprints (recomputed after a
    // transform or the viewport changed).
    bool m_footprintMatrixValid = false;
    double m_footprintMatrix[4][4] = {};
    std::vector<const void*> m_indexStarts;
};

}  // namespace d3d8
