// The device's back ends: the command stream the front end produces and the interface that
// executes it ("gl": an OpenGL render thread; "record": no display, the stream kept for tests).
//
// The front end (any thread, its own lock) turns every state change and draw into a Command
// and hands it to Backend::Execute in call order, under that lock. Commands carry copies of
// everything they refer to (matrices, vertices, indices, texture pixels), so the back end never
// reads game memory. Textures are named by ids: CreateTexture announces one, UploadTextureLevel
// gives a level's pixels (before the first draw that uses them and again after each change),
// ReleaseTexture ends it. Only Open, ReadRenderTarget and ReadFrontBuffer return data; they wait
// for the back end to finish every earlier command.
#pragma once
#include "platform/d3d8/D3D8.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace d3d8 {

enum class CommandType {
    RenderState,           // state = D3DRENDERSTATETYPE, value
    TextureStageState,     // stage, state = D3DTEXTURESTAGESTATETYPE, value
    Texture,               // stage, texture = id (0 none)
    Transform,             // state = D3DTRANSFORMSTATETYPE, matrix
    Material,              // material
    Light,                 // state = index, light
    LightEnable,           // state = index, value = 0 or 1
    Viewport,              // viewport
    ClipPlane,             // state = index, plane
    VertexShader,          // value = D3DFVF_ code
    Clear,                 // rects (empty: the whole viewport; else cut to it), value =
                           // D3DCLEAR_ flags, color, z, stencil
    BeginScene,
    EndScene,
    Present,               // hasSource/source, hasDest/dest, window (null: the device window);
                           // the back buffer keeps its content, so a read after it still
                           // gives the frame
    DrawPrimitive,         // primitive, primitiveCount, vertexCount, stride, value = FVF, vertices
    DrawIndexedPrimitive,  // as DrawPrimitive plus minIndex and indices (widened to 32 bits);
                           // vertices hold vertexCount = minIndex + the call's vertex count
    CreateTexture,         // texture = id, width, height, levels, format = the stored format;
                           // every level exists from here on, all its bytes zero
    UploadTextureLevel,    // texture = id, stage = level, width, height, format, pitch, pixels
    ReleaseTexture,        // texture = id
    ShowCursor,            // value = 0 or 1
};

struct Command {
    CommandType type = CommandType::BeginScene;
    DWORD state = 0;
    DWORD stage = 0;
    DWORD value = 0;
    UINT texture = 0;

    D3DMATRIX matrix = {};
    D3DMATERIAL8 material = {};
    D3DLIGHT8 light = {};
    D3DVIEWPORT8 viewport = {};
    float plane[4] = {0, 0, 0, 0};

    std::vector<D3DRECT> rects;
    D3DCOLOR color = 0;
    float z = 0;
    DWORD stencil = 0;

    bool hasSource = false;
    bool hasDest = false;
    RECT source = {};
    RECT dest = {};
    HWND window = nullptr;

    D3DPRIMITIVETYPE primitive = D3DPT_TRIANGLELIST;
    UINT primitiveCount = 0;
    UINT vertexCount = 0;
    UINT minIndex = 0;
    UINT stride = 0;
    std::vector<BYTE> vertices;
    std::vector<UINT> indices;

    // Textures. Stored formats are uncompressed: DXT textures are kept as A8R8G8B8 (DXT2 and
    // DXT4 with their colours premultiplied by alpha, as those formats are sampled); 16-bit
    // formats stay 16-bit. Levels the game never wrote are zero.
    UINT width = 0;
    UINT height = 0;
    UINT levels = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    INT pitch = 0;
    std::shared_ptr<const std::vector<BYTE>> pixels;
};

// Makes `to` what `from` is with no allocation once both have room: the vectors' contents are
// copied into the room `to` already has, and `from` is left emptied with its own room, to be
// filled again. Kept commands (the device's draw, the recorder's slots) reuse memory this way.
inline void CopyKeepingRoom(Command& to, Command& from) {
    std::vector<BYTE> vertices = std::move(to.vertices);
    std::vector<UINT> indices = std::move(to.indices);
    std::vector<D3DRECT> rects = std::move(to.rects);
    vertices.assign(from.vertices.begin(), from.vertices.end());
    indices.assign(from.indices.begin(), from.indices.end());
    rects.assign(from.rects.begin(), from.rects.end());
    std::vector<BYTE> ownVertices = std::move(from.vertices);
    std::vector<UINT> ownIndices = std::move(from.indices);
    std::vector<D3DRECT> ownRects = std::move(from.rects);
    to = std::move(from);
    to.vertices = std::move(vertices);
    to.indices = std::move(indices);
    to.rects = std::move(rects);
    ownVertices.clear();
    ownIndices.clear();
    ownRects.clear();
    from.vertices = std::move(ownVertices);
    from.indices = std::move(ownIndices);
    from.rects = std::move(ownRects);
}

// What the back end is opened with at CreateDevice.
struct BackendSetup {
    HWND window = nullptr;           // device window (its SDL_Window holds the GL context)
    UINT width = 0;                  // back buffer
    UINT height = 0;
    D3DFORMAT backBufferFormat = D3DFMT_X8R8G8B8;  // as reported to the game
    bool depth = false;              // automatic depth buffer
    D3DFORMAT depthFormat = D3DFMT_D16;
    bool windowed = true;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Called once, before any command; false makes CreateDevice fail (D3DERR_NOTAVAILABLE).
    virtual bool Open(const BackendSetup& setup) = 0;
    // Queues one command. May block to keep the queue short (Present: at most a frame or two
    // in flight), never for long. The command is left empty, or with the empty vectors of one
    // the back end let go, for the caller to fill again.
    virtual void Execute(Command&& command) = 0;
    // Reads a rectangle of the back buffer as it stands after every earlier command, as
    // A8R8G8B8 values, top row first, rect width values per row. False: nothing read.
    virtual bool ReadRenderTarget(const RECT& rect, std::vector<DWORD>* pixels) = 0;
    // The same of the last presented frame.
    virtual bool ReadFrontBuffer(const RECT& rect, std::vector<DWORD>* pixels) = 0;
    // Executes what is queued and ends: the render thread stops, its context goes. Called once,
    // when the device goes; no call follows.
    virtual void Close() = 0;
};

// The back ends. CreateGlBackend lives with the GL code (Gl*.cpp).
std::unique_ptr<Backend> CreateGlBackend();
std::unique_ptr<Backend> CreateRecordBackend();

// The state a new device starts in, which the back end starts in too without being told:
// these render and stage states, identity transforms, a zero material, no lights, the viewport
// over the whole back buffer, no texture, vertex format 0.
DWORD DefaultRenderState(D3DRENDERSTATETYPE state, bool depthBuffer);
DWORD DefaultTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type);

// Bytes of one vertex of a D3DFVF_ code (position, normal, point size, diffuse, specular,
// texture coordinate pairs); 0 for a code without a position.
UINT VertexSize(DWORD fvf);

// Draw calls the game has handed to any device since the process started (both kinds), for
// the benchmarks.
uint64_t DeviceDrawCount();

}  // namespace d3d8
