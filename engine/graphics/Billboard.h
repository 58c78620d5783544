// The number and picture popups of the world (damage and healing numbers, special results): the
// popup descriptor, the 128 popup slots and the object that advances, culls, sorts and draws them.
#pragma once
#include "engine/graphics/SpriteVertex.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3DX8.h"

#define MAX_BILLBOARDS 128
#define BILLBOARD_SIZE_STEPS 8
#define BILLBOARD_QUADS 6
#define BILLBOARD_DIGIT_FRAMES 11
#define BILLBOARD_MAX_VALUE 999999

// One step of the size program: by test (0 end, 1 equal, 2 below, 3 above the limit) the size
// adds the change, otherwise the program moves to the next step.
struct BillboardSizeStep {
    int m_iTest;
    float m_fLimit;
    float m_fChange;
};

// The description of one popup.
struct BillboardDesc {
    BYTE m_bApplyMatrix;
    BYTE m_bFaceCamera;
    BYTE m_bAdditive;
    BYTE m_bDepthTest;
    BYTE m_bFollow;
    BYTE m_bSizeProgram;
    BYTE m_bBounce;
    BYTE m_byGlyphMode;  // 0 the number in m_iValue, 1 the single picture, other: nothing shown
    int m_iValue;        // clamped to 0 to 999999
    float m_vPos[3];     // the offset from the followed point when following
    float m_vAccel[3];
    float m_vVelocity[3];
    const float* m_pvFollow;  // must stay valid for the popup's life
    int m_iLifeMin;
    int m_iLifeMax;
    int m_iFadeIn;
    int m_iFadeOut;
    float m_fSizeMin;  // glyph height in world units
    float m_fSizeMax;
    float m_fBounce;
    float m_fFloorZ;
    float m_afColorStart[4];  // R, G, B, A
    float m_afColorEnd[4];
    BillboardSizeStep m_aSizeStep[BILLBOARD_SIZE_STEPS];
    float m_matTransform[16];
};

// One popup.
struct BillboardSlot {
    BYTE m_bUsed;
    BYTE m_bApplyMatrix;
    BYTE m_bFaceCamera;
    BYTE m_bAdditive;
    BYTE m_bDepthTest;
    BYTE m_bFollow;
    BYTE m_bSizeProgram;
    BYTE m_bBounce;
    BYTE m_byGlyphMode;
    WORD m_wSizeStep;  // current step of the size program
    int m_iQuadCount;
    float m_vPos[3];
    float m_vVelocity[3];
    float m_vAccel[3];
    float m_vOffset[3];
    const float* m_pvFollow;
    float m_fStartAlpha;
    float m_fAlphaStep;
    float m_fRedStep;
    float m_fGreenStep;
    float m_fBlueStep;
    float m_fAlpha;
    float m_fRed;
    float m_fGreen;
    float m_fBlue;
    int m_iLife;
    int m_iAge;
    float m_fSize;
    int m_iFadeIn;
    int m_iFadeOut;
    float m_fBounce;
    float m_fFloorZ;
    BillboardSizeStep m_aSizeStep[BILLBOARD_SIZE_STEPS];
    float m_matTransform[16];
    SpriteVertex m_aQuad[BILLBOARD_QUADS][4];  // top-right, top-left, bottom-right, bottom-left
};

// One visible popup of this frame.
struct BillboardSortEntry {
    int m_iSlot;
    int m_iAge;
    float m_fDepth;
};

class CBillboard {
public:
    explicit CBillboard(IDirect3DDevice8* device);

    // Frames 0 to 9 are the digits, 10 a single texel; a frame outside 0 to 10 is ignored.
    void SetDigitRect(int iFrame, float fTexWidth, float fTexHeight, float w, float h, float x, float y);
    void SetPictureRect(float fTexWidth, float fTexHeight, float w, float h, float x, float y);
    // Starts a popup in the first free slot; with all in use nothing happens.
    void Add(const BillboardDesc* desc);
    // Advances, faces, culls and sorts every popup; once per play frame.
    void Update(float fRoll, float fTilt, const float* pViewDir);
    // The camera's four view bounds, a, b, c, d each.
    void SetViewPlanes(const float* pPlanes);
    // Draws the sorted popups; the caller has bound the effect atlas.
    void Draw();
    // Every popup disappears.
    void Clear();
    static int CompareEntries(const void* a, const void* b);

    IDirect3DDevice8* m_pDevice;
    BillboardSlot m_aSlot[MAX_BILLBOARDS];
    BillboardSortEntry m_aSortList[MAX_BILLBOARDS];
    float m_afDigitU0[BILLBOARD_DIGIT_FRAMES];
    float m_afDigitU1[BILLBOARD_DIGIT_FRAMES];
    float m_afDigitV0[BILLBOARD_DIGIT_FRAMES];
    float m_afDigitV1[BILLBOARD_DIGIT_FRAMES];
    float m_fPictureU0;
    float m_fPictureU1;
    float m_fPictureV0;
    float m_fPictureV1;
    int m_iSortCount;
    int m_iDepthMode;  // D3DRS_ZENABLE value for popups with the depth test
    float m_afViewPlane[4][4];
};

// The one popup object, made by CreateEngineObjects.
extern CBillboard* g_pBillboard;
// The shared descriptor every popup preset clears, fills and hands to CBillboard::Add.
extern BillboardDesc g_BillboardDesc;
