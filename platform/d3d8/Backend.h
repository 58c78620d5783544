// The device's back ends: the command stream the front end produces and the interface that
// executes it ("gl": an OpenGL render thread; "record": no display, the stream kept for tests).
//
// The front end (any thread, its own lock) turns every state change and draw into a command
// and hands it to the back end in call order, under that lock: the frequent ones through
// SetState, SetTransform and Draw, the others as a Command to Execute. Commands carry copies of
// everything they refer to (matrices, vertices, indices, texture pixels), so the back end never
// reads game memory after the call. Textures are named by ids: CreateTexture announces one, UploadTextureLevel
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

// The Command of a one-value state (see Backend::SetState); the fill sets only the fields
// such a command has (value, or texture for CommandType::Texture, the other 0).
Command StateCommand(CommandType type, DWORD stage, DWORD state, DWORD value);
void FillStateCommand(Command* c, CommandType type, DWORD stage, DWORD state, DWORD value);

// A draw as the front end checked it, its data still the game's, read only during the call.
struct DrawCall {
    CommandType type = CommandType::DrawPrimitive;  // or DrawIndexedPrimitive
    D3DPRIMITIVETYPE primitive = D3DPT_TRIANGLELIST;
    UINT primitiveCount = 0;
    UINT vertexCount = 0;  // as the Command has it (indexed: minIndex + the call's count)
    UINT minIndex = 0;
    UINT stride = 0;
    DWORD fvf = 0;
    const BYTE* vertices = nullptr;  // vertexCount * stride bytes
    const void* indices = nullptr;   // indexCount indices, every one below vertexCount
    UINT indexCount = 0;
    bool indices16 = true;           // WORD indices, else UINT
    // The indices widened to 32 bits into out (indexCount values).
    void CopyIndices(UINT* out) const;
    // Makes c this draw's Command: its fields, and copies of the vertices and indices in the
    // room c's vectors already have.
    void Fill(Command* c) const;
};

// What the back end is opened with at CreateDevice.
struct BackendSetup {
    HWND window = nullptr;           // device window (its SDL_Window holds the GL context)
    UINT width = 0;                  // back buffer
    UINT height = 0;
    D3DFORMAT backBufferFormat = D3DFMT_X8R8G8B8;  // as reported to the game
    bool depth = false;              // automatic depth buffer
    D3DFORMAT depthFormat = D3DFMT_D16;
    bool windowed = true;
    // The frames (counted by presents from 0), first to last, in each of which the GL back
    // end's shared vertex buffer reports its storage lost once, as a driver may after a mode
    // change; -1: never. For tests.
    int lostBufferFrame = -1;
    int lostBufferLast = -1;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Called once, before any command; false makes CreateDevice fail (D3DERR_NOTAVAILABLE).
    virtual bool Open(const BackendSetup& setup) = 0;
    // Queues one command. May block to keep the queue short (Present: at most a frame or two
    // in flight; the copies in flight held to a bound in bytes), never for long. The command is left empty, or with empty vectors, for the
    // caller to fill again.
    virtual void Execute(Command&& command) = 0;
    // The commands of every frame, handed over without a Command: a back end that keeps them
    // its own way takes them from here. By default each becomes its Command and goes to Execute.
    // A state of one value: RenderState, TextureStageState, Texture (value = texture id),
    // LightEnable, VertexShader, ShowCursor, BeginScene, EndScene (the fields the type names).
    virtual void SetState(CommandType type, DWORD stage, DWORD state, DWORD value);
    virtual void SetTransform(DWORD state, const D3DMATRIX& matrix);
    virtual void Draw(const DrawCall& draw);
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

// Vertices (or indices) that a primitive count takes; 0 for an unknown type.
uint64_t ElementCount(D3DPRIMITIVETYPE type, uint64_t count);

// Bytes of one vertex of a D3DFVF_ code (position, normal, point size, diffuse, specular,
// texture coordinate pairs); 0 for a code without a position.
UINT VertexSize(DWORD fvf);

// Draw calls the game has handed to any device since the process started (both kinds), for
// the benchmarks.
uint64_t DeviceDrawCount();

}  // namespace d3d8
