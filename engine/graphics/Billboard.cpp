// The number and picture popups: adding a popup from the shared descriptor, the per-frame
// motion, colour, size program, facing and culling, the sort and the drawing.
#include "engine/graphics/Billboard.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/Random.h"

// Stays NULL until the popup object is made; callers are expected to check it before use.
CBillboard* g_pBillboard = NULL;
BillboardDesc g_BillboardDesc;

namespace {

// Half and full turns in radians, used by Update to turn the camera roll half a turn and wrap it.
const float kHalfTurn = 3.14159f;
const float kFullTurn = 6.28319f;

// Keeps only the low byte of the scaled value, so the result always fits one channel; 0.5 gives
// 127 and 1.0 gives 255. Add uses it only for the starting colour of digit quads.
DWORD Channel(float f) { return static_cast<DWORD>(static_cast<int>(f * 255.0f)) & 0xFF; }

// One popup colour channel in a vertex colour. The product is cut to a whole number and kept
// within its byte: a running colour that passes 1 or 0 cannot spill into its neighbours.
DWORD ClampedChannel(float f) {
    // The float-to-int cast cuts toward zero, so 1.2 gives 306 and is held at 255, and -0.1 gives
    // -25 and is held at 0.
    int i = static_cast<int>(f * 255.0f);
    if (i < 0) i = 0;
    if (i > 255) i = 255;
    return static_cast<DWORD>(i);
}

// Colours only the first m_iQuadCount quads; unused quads keep whatever they held.
void SetQuadColour(BillboardSlot* s, DWORD colour) {
    for (int q = 0; q < s->m_iQuadCount; ++q)
        for (SpriteVertex& v : s->m_aQuad[q]) v.color = colour;
}

// The corner order matches PlaceQuad, so each corner of the strip gets the matching corner of the
// texture rectangle.
void SetQuadUV(SpriteVertex* quad, float u0, float u1, float v0, float v1) {
    // Top-right, top-left, bottom-right, bottom-left.
    quad[0].u = u1;
    quad[0].v = v0;
    quad[1].u = u0;
    quad[1].v = v0;
    quad[2].u = u1;
    quad[2].v = v1;
    quad[3].u = u0;
    quad[3].v = v1;
}

// The quad from local y0 to y1 and z0 to z1 (local x = 0) through the world matrix.
void PlaceQuad(SpriteVertex* quad, const D3DXMATRIX& m, float y0, float y1, float z0, float z1) {
    // Local y runs across the glyph and local z up it. D3DXVec3TransformCoord divides by w, so a
    // projective transform in the matrix is also honoured.
    const D3DXVECTOR3 local[4] = {D3DXVECTOR3(0.0f, y1, z1), D3DXVECTOR3(0.0f, y0, z1), D3DXVECTOR3(0.0f, y1, z0),
                                  D3DXVECTOR3(0.0f, y0, z0)};
    for (int k = 0; k < 4; ++k) {
        D3DXVECTOR3 w;
        D3DXVec3TransformCoord(&w, &local[k], &m);
        quad[k].x = w.x;
        quad[k].y = w.y;
        quad[k].z = w.z;
    }
}

// Motion of a point (the position, or the offset when following) with the floor bounce.
void Move(float* p, float* v, const BillboardSlot* s) {
    // When following, p is the offset, so the floor is compared with the offset's z and not the
    // world height. A fall onto the floor reverses the vertical speed and adds m_fBounce: with
    // v[2] = -0.3 and bounce 0.1 it leaves at 0.4. A point resting there with v[2] >= 0 keeps its
    // speed.
    if (!s->m_bBounce || p[2] + v[2] > s->m_fFloorZ) {
        p[0] += v[0];
        p[1] += v[1];
        p[2] += v[2];
    } else {
        p[0] += v[0];
        p[1] += v[1];
        p[2] = s->m_fFloorZ;
        if (v[2] < 0.0f) v[2] = s->m_fBounce - v[2];
    }
}

}  // namespace

// Clears every slot and gives each vertex nx = 1, with the rest of the normal zeroed by the
// memset.
CBillboard::CBillboard(IDirect3DDevice8* device) {
    m_pDevice = device;
    memset(m_aSlot, 0, sizeof m_aSlot);
    for (BillboardSlot& s : m_aSlot)
        for (auto& quad : s.m_aQuad)
            for (SpriteVertex& v : quad) v.nx = 1.0f;
    memset(m_aSortList, 0, sizeof m_aSortList);
    // Until SetDigitRect is called, each digit maps the whole texture.
    for (int i = 0; i < BILLBOARD_DIGIT_FRAMES; ++i) {
        m_afDigitU0[i] = 0.0f;
        m_afDigitU1[i] = 1.0f;
        m_afDigitV0[i] = 0.0f;
        m_afDigitV1[i] = 1.0f;
    }
    // Until SetPictureRect is called, the picture maps a single texture point.
    m_fPictureU0 = 0.0f;
    m_fPictureU1 = 0.0f;
    m_fPictureV0 = 0.0f;
    m_fPictureV1 = 0.0f;
    // The capabilities are read, but popups always ask for the W buffer; the device layer
    // gives ordinary depth where there is none.
    if (m_pDevice != NULL) {
        D3DCAPS8 caps;
        m_pDevice->GetDeviceCaps(&caps);
    }
    m_iSortCount = 0;
    m_iDepthMode = D3DZB_USEW;
    // With all planes zero each culling test reads 0 > -size, so before SetViewPlanes every popup
    // with a positive size is kept and one of size 0 or less is culled.
    memset(m_afViewPlane, 0, sizeof m_afViewPlane);
}

// Turns a pixel rectangle into 0-to-1 coordinates: on a sheet 256 wide, x = 32 and w = 16 give U0
// = 0.125 and U1 = 0.1875. A zero sheet size is rejected instead of being divided by, and the old
// rectangle stays.
void CBillboard::SetDigitRect(int iFrame, float fTexWidth, float fTexHeight, float w, float h, float x, float y) {
    if (iFrame < 0 || iFrame >= BILLBOARD_DIGIT_FRAMES) return;
    if (fTexWidth == 0.0f || fTexHeight == 0.0f) return;
    m_afDigitU0[iFrame] = x / fTexWidth;
    m_afDigitU1[iFrame] = (x + w) / fTexWidth;
    m_afDigitV0[iFrame] = y / fTexHeight;
    m_afDigitV1[iFrame] = (y + h) / fTexHeight;
}

// Same conversion as SetDigitRect for the single picture; a zero sheet size leaves the old
// rectangle.
void CBillboard::SetPictureRect(float fTexWidth, float fTexHeight, float w, float h, float x, float y) {
    if (fTexWidth == 0.0f || fTexHeight == 0.0f) return;
    m_fPictureU0 = x / fTexWidth;
    m_fPictureU1 = (x + w) / fTexWidth;
    m_fPictureV0 = y / fTexHeight;
    m_fPictureV1 = (y + h) / fTexHeight;
}

// Takes the first free slot in index order and clears it whole, so nothing from an earlier popup
// survives. Every field it needs is copied, so the shared descriptor can be refilled right after
// the call.
void CBillboard::Add(const BillboardDesc* desc) {
    if (desc == NULL) return;
    int iSlot = -1;
    for (int i = 0; i < MAX_BILLBOARDS; ++i) {
        if (!m_aSlot[i].m_bUsed) {
            iSlot = i;
            break;
        }
    }
    if (iSlot < 0) return;
    BillboardSlot* s = &m_aSlot[iSlot];

    // 1.
    memset(s, 0, sizeof *s);
    for (auto& quad : s->m_aQuad)
        for (SpriteVertex& v : quad) v.nx = 1.0f;
    // The age starts at 0 and Update raises it before any use, so the first shown frame is age 1.
    s->m_bUsed = 1;
    s->m_bApplyMatrix = desc->m_bApplyMatrix;
    s->m_bFaceCamera = desc->m_bFaceCamera;
    s->m_bAdditive = desc->m_bAdditive;
    s->m_bDepthTest = desc->m_bDepthTest;
    s->m_bFollow = desc->m_bFollow;
    s->m_bSizeProgram = desc->m_bSizeProgram;
    s->m_bBounce = desc->m_bBounce;
    s->m_byGlyphMode = desc->m_byGlyphMode;
    s->m_iAge = 0;
    s->m_fBounce = desc->m_fBounce;
    s->m_fFloorZ = desc->m_fFloorZ;

    // 2. Life in [min, max); the difference is taken wide so that extreme ends cannot wrap,
    // and a range GetRandomBelow cannot give keeps the minimum.
    if (desc->m_iLifeMin == desc->m_iLifeMax) {
        s->m_iLife = desc->m_iLifeMax;
    } else {
        // With min 30 and max 60 the life is 30 plus a draw below 30. With min 40 and max 20 the
        // difference is -20, so the life stays 40.
        long long diff = static_cast<long long>(desc->m_iLifeMax) - desc->m_iLifeMin;
        s->m_iLife = desc->m_iLifeMin + (diff >= 1 && diff <= 65535 ? GetRandomBelow(static_cast<int>(diff)) : 0);
    }

    // 3. Size.
    if (desc->m_fSizeMin == desc->m_fSizeMax) {
        s->m_fSize = desc->m_fSizeMax;
    } else {
        // The ends may come in either order; min 3 and max 1 give a size between 1 and 3.
        const float lo = desc->m_fSizeMin < desc->m_fSizeMax ? desc->m_fSizeMin : desc->m_fSizeMax;
        const float hi = desc->m_fSizeMin < desc->m_fSizeMax ? desc->m_fSizeMax : desc->m_fSizeMin;
        s->m_fSize = lo + (hi - lo) * GetRandomFloat();
    }

    // 4.
    if (s->m_bSizeProgram) {
        // The size program restarts at step 0. The matrix is copied only when it will be applied;
        // otherwise it stays zeroed.
        s->m_wSizeStep = 0;
        memcpy(s->m_aSizeStep, desc->m_aSizeStep, sizeof s->m_aSizeStep);
    }
    if (s->m_bApplyMatrix) memcpy(s->m_matTransform, desc->m_matTransform, sizeof s->m_matTransform);

    // 5. Position; following without a point keeps the offset as the position.
    if (!s->m_bFollow) {
        memcpy(s->m_vPos, desc->m_vPos, sizeof s->m_vPos);
    } else {
        memcpy(s->m_vOffset, desc->m_vPos, sizeof s->m_vOffset);
        // The followed point is read again on every Update, which is why it must outlive the
        // popup.
        s->m_pvFollow = desc->m_pvFollow;
        for (int k = 0; k < 3; ++k) s->m_vPos[k] = (s->m_pvFollow != NULL ? s->m_pvFollow[k] : 0.0f) + s->m_vOffset[k];
    }

    // 6.
    memcpy(s->m_vVelocity, desc->m_vVelocity, sizeof s->m_vVelocity);
    memcpy(s->m_vAccel, desc->m_vAccel, sizeof s->m_vAccel);
    s->m_iFadeIn = desc->m_iFadeIn;
    s->m_iFadeOut = desc->m_iFadeOut;

    // 7. Colour; a popup without a life is freed before it is shown and gets no step (rather
    // than a division by zero).
    s->m_fRed = desc->m_afColorStart[0];
    s->m_fGreen = desc->m_afColorStart[1];
    s->m_fBlue = desc->m_afColorStart[2];
    s->m_fAlpha = desc->m_afColorStart[3];
    s->m_fStartAlpha = desc->m_afColorStart[3];
    // Life 50 with alpha going from 1 to 0 gives an alpha step of -0.02 a frame.
    if (s->m_iLife > 0) {
        const float fLife = static_cast<float>(s->m_iLife);
        s->m_fRedStep = (desc->m_afColorEnd[0] - desc->m_afColorStart[0]) / fLife;
        s->m_fGreenStep = (desc->m_afColorEnd[1] - desc->m_afColorStart[1]) / fLife;
        s->m_fBlueStep = (desc->m_afColorEnd[2] - desc->m_afColorStart[2]) / fLife;
        s->m_fAlphaStep = (desc->m_afColorEnd[3] - desc->m_afColorStart[3]) / fLife;
    }

    // 8. The quads.
    if (s->m_byGlyphMode == 0) {
        // The clamp keeps at most six digits, so 999999 fills all BILLBOARD_QUADS. A value of 1234
        // gives four quads. Their start colour lasts only until the first Update recolours every
        // quad.
        int iValue = desc->m_iValue;
        if (iValue < 0) iValue = 0;
        if (iValue > BILLBOARD_MAX_VALUE) iValue = BILLBOARD_MAX_VALUE;
        char szDigits[16];
        const int n = snprintf(szDigits, sizeof szDigits, "%d", iValue);
        const DWORD colour = Channel(desc->m_afColorStart[3]) << 24 | Channel(desc->m_afColorStart[0]) << 16 |
                             Channel(desc->m_afColorStart[1]) << 8 | Channel(desc->m_afColorStart[2]);
        s->m_iQuadCount = 0;
        for (int j = 0; j < n && j < BILLBOARD_QUADS; ++j) {
            const int digit = szDigits[j] - '0';
            if (digit < 0 || digit > 9) continue;
            SetQuadUV(s->m_aQuad[s->m_iQuadCount], m_afDigitU0[digit], m_afDigitU1[digit], m_afDigitV0[digit],
                      m_afDigitV1[digit]);
            for (SpriteVertex& v : s->m_aQuad[s->m_iQuadCount]) v.color = colour;
            ++s->m_iQuadCount;
        }
    } else if (s->m_byGlyphMode == 1) {
        // The picture is untinted white here; Update recolours it each frame from the running
        // colour.
        SetQuadUV(s->m_aQuad[0], m_fPictureU0, m_fPictureU1, m_fPictureV0, m_fPictureV1);
        for (SpriteVertex& v : s->m_aQuad[0]) v.color = 0xFFFFFFFF;
        s->m_iQuadCount = 1;
    } else {
        // Such a popup still ages, moves and is sorted, but has no quads to draw.
        s->m_iQuadCount = 0;
    }
}

// A NULL view direction makes every depth 0, so the sort then orders by age alone.
void CBillboard::Update(float fRoll, float fTilt, const float* pViewDir) {
    const float view[3] = {pViewDir != NULL ? pViewDir[0] : 0.0f, pViewDir != NULL ? pViewDir[1] : 0.0f,
                           pViewDir != NULL ? pViewDir[2] : 0.0f};
    // 1. Facing.
    float fZ = fRoll + kHalfTurn;
    // Roll 4 gives 7.14159, which is wrapped once to about 0.858.
    if (fZ > kFullTurn) fZ -= kFullTurn;
    D3DXMATRIX rz, ry;
    D3DXMatrixRotationZ(&rz, fZ);
    D3DXMatrixRotationY(&ry, fTilt);
    // The list is rebuilt each frame from the popups that pass culling.
    m_iSortCount = 0;

    // 2. Every popup in use.
    for (int i = 0; i < MAX_BILLBOARDS; ++i) {
        BillboardSlot* s = &m_aSlot[i];
        if (!s->m_bUsed) continue;
        // A popup is freed on the Update after its age reaches its life, so it is shown for life
        // frames. A popup with life 0 is freed on the first Update.
        if (s->m_iAge >= s->m_iLife) {
            s->m_bUsed = 0;
            continue;
        }
        // 2.1
        ++s->m_iAge;
        // Acceleration goes into the velocity before the move, so even the first step includes one
        // acceleration.
        for (int k = 0; k < 3; ++k) s->m_vVelocity[k] += s->m_vAccel[k];

        // 2.2 Alpha with its fades; red, green and blue add their change.
        const float fAge = static_cast<float>(s->m_iAge);
        // Alpha is recomputed from its start each frame, while red, green and blue accumulate.
        // With fade-in 10, age 5 halves it. With life 50 and fade-out 10, age 45 keeps half of it.
        // A fade of 0 never meets its test, so neither division can be by zero.
        float a = s->m_fStartAlpha + fAge * s->m_fAlphaStep;
        if (s->m_iAge < s->m_iFadeIn)
            a = a * fAge / static_cast<float>(s->m_iFadeIn);
        else if (s->m_iAge > s->m_iLife - s->m_iFadeOut)
            a = a * static_cast<float>(s->m_iLife - s->m_iAge) / static_cast<float>(s->m_iFadeOut);
        s->m_fAlpha = a;
        // The running channels may pass 0 or 1; ClampedChannel holds them within their bytes.
        s->m_fRed += s->m_fRedStep;
        s->m_fGreen += s->m_fGreenStep;
        s->m_fBlue += s->m_fBlueStep;
        const DWORD colour = ClampedChannel(a) << 24 | ClampedChannel(s->m_fRed) << 16 |
                             ClampedChannel(s->m_fGreen) << 8 | ClampedChannel(s->m_fBlue);

        // 2.3 Motion.
        if (!s->m_bFollow) {
            Move(s->m_vPos, s->m_vVelocity, s);
        } else {
            Move(s->m_vOffset, s->m_vVelocity, s);
            // The position is the followed point plus the moved offset, or the offset alone when
            // no point is set.
            for (int k = 0; k < 3; ++k) s->m_vPos[k] = (s->m_pvFollow != NULL ? s->m_pvFollow[k] : 0.0f) + s->m_vOffset[k];
        }

        // 2.4 The size program; a step number past the table ends it.
        if (s->m_bSizeProgram) {
            // Each frame either changes the size once or moves one step on, so a step change costs
            // a frame. Test 2 with limit 2 and change 0.5 takes size 1 to 1.5, then 2.0, then
            // moves on. Test 0 or a step past the table ends the program. A test outside 0 to 3
            // leaves size and step as they are.
            const int k = s->m_wSizeStep;
            if (k >= BILLBOARD_SIZE_STEPS) {
                s->m_bSizeProgram = 0;
            } else {
                const BillboardSizeStep& step = s->m_aSizeStep[k];
                switch (step.m_iTest) {
                case 0:
                    s->m_bSizeProgram = 0;
                    break;
                case 1:
                    if (s->m_fSize == step.m_fLimit)
                        s->m_fSize += step.m_fChange;
                    else
                        s->m_wSizeStep = static_cast<WORD>(k + 1);
                    break;
                case 2:
                    if (s->m_fSize < step.m_fLimit)
                        s->m_fSize += step.m_fChange;
                    else
                        s->m_wSizeStep = static_cast<WORD>(k + 1);
                    break;
                case 3:
                    if (s->m_fSize > step.m_fLimit)
                        s->m_fSize += step.m_fChange;
                    else
                        s->m_wSizeStep = static_cast<WORD>(k + 1);
                    break;
                default:
                    break;
                }
            }
        }

        // 2.5 Culling against the view bounds, with the size as margin.
        bool bVisible = true;
        // A popup is culled when its centre lies size or more behind any plane. Unlike
        // IsSphereInView, a distance of exactly -size counts as outside here.
        for (int b = 0; b < 4; ++b) {
            const float* pl = m_afViewPlane[b];
            if (!(pl[0] * s->m_vPos[0] + pl[1] * s->m_vPos[1] + pl[2] * s->m_vPos[2] + pl[3] > -s->m_fSize)) {
                bVisible = false;
                break;
            }
        }
        // A culled popup has still aged, faded and moved this frame; it is only left out of the
        // sort and the draw.
        if (!bVisible) continue;

        // 2.6
        BillboardSortEntry& e = m_aSortList[m_iSortCount++];
        e.m_iSlot = i;
        e.m_iAge = s->m_iAge;
        e.m_fDepth = view[0] * s->m_vPos[0] + view[1] * s->m_vPos[1] + view[2] * s->m_vPos[2];

        // 2.7 The world matrix.
        D3DXMATRIX m, t;
        // With D3DX row vectors, a vertex is first given the popup's own transform, then the tilt
        // about y, then the roll about z, then the move to the position.
        D3DXMatrixIdentity(&m);
        if (s->m_bApplyMatrix) D3DXMatrixMultiply(&m, &m, reinterpret_cast<const D3DXMATRIX*>(s->m_matTransform));
        if (s->m_bFaceCamera) {
            D3DXMatrixMultiply(&m, &m, &ry);
            D3DXMatrixMultiply(&m, &m, &rz);
        }
        D3DXMatrixMultiply(&m, &m, D3DXMatrixTranslation(&t, s->m_vPos[0], s->m_vPos[1], s->m_vPos[2]));

        // 2.8 The quads, the number centred.
        const float size = s->m_fSize;
        // The digits are centred on the position: three digits of size 1 span y from -1.5 to 1.5,
        // and each glyph is size by size.
        if (s->m_byGlyphMode == 0) {
            const int n = s->m_iQuadCount;
            const float half = static_cast<float>(n) / 2.0f;
            for (int j = 0; j < n; ++j)
                PlaceQuad(s->m_aQuad[j], m, size * (static_cast<float>(j) - half),
                          size * (static_cast<float>(j + 1) - half), -size / 2.0f, size / 2.0f);
        } else if (s->m_byGlyphMode == 1) {
            // The picture is four sizes wide and one size tall.
            PlaceQuad(s->m_aQuad[0], m, -2.0f * size, 2.0f * size, -size / 2.0f, size / 2.0f);
        }
        SetQuadColour(s, colour);
    }

    // 3.
    if (m_iSortCount > 0) qsort(m_aSortList, m_iSortCount, sizeof m_aSortList[0], CompareEntries);
}

// Sixteen floats are copied; NULL keeps the planes already set.
void CBillboard::SetViewPlanes(const float* pPlanes) {
    if (pPlanes == NULL) return;
    memcpy(m_afViewPlane, pPlanes, sizeof m_afViewPlane);
}

// Older popups sort first, and within one age the greater depth comes first, so Draw lays down
// older and farther popups before newer and nearer ones.
int CBillboard::CompareEntries(const void* a, const void* b) {
    const BillboardSortEntry* e1 = static_cast<const BillboardSortEntry*>(a);
    const BillboardSortEntry* e2 = static_cast<const BillboardSortEntry*>(b);
    if (e1->m_iAge != e2->m_iAge) return e1->m_iAge > e2->m_iAge ? -1 : 1;
    if (e1->m_fDepth > e2->m_fDepth) return -1;
    if (e1->m_fDepth < e2->m_fDepth) return 1;
    return 0;
}

// Texture colour and alpha are multiplied by the vertex colour and blended over the scene, with
// depth off until a popup asks for it.
void CBillboard::Draw() {
    if (m_pDevice == NULL) return;
    IDirect3DDevice8* d = m_pDevice;
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetRenderState(D3DRS_COLORVERTEX, TRUE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);

    // Blend and depth states change only when a popup differs from the one before, since the sort
    // ignores them.
    bool bAdditive = false;
    bool bDepth = false;
    const int iCount = m_iSortCount > MAX_BILLBOARDS ? MAX_BILLBOARDS : m_iSortCount;
    for (int n = 0; n < iCount; ++n) {
        const int i = m_aSortList[n].m_iSlot;
        if (i < 0 || i >= MAX_BILLBOARDS) continue;
        const BillboardSlot& s = m_aSlot[i];
        if (s.m_bAdditive && !bAdditive) {
            d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
            bAdditive = true;
        } else if (!s.m_bAdditive && bAdditive) {
            d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            bAdditive = false;
        }
        if (s.m_bDepthTest && !bDepth) {
            // m_iDepthMode is set to D3DZB_USEW by the constructor.
            d->SetRenderState(D3DRS_ZENABLE, static_cast<DWORD>(m_iDepthMode));
            bDepth = true;
        } else if (!s.m_bDepthTest && bDepth) {
            d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
            bDepth = false;
        }
        const int quads = s.m_iQuadCount > BILLBOARD_QUADS ? BILLBOARD_QUADS : s.m_iQuadCount;
        // Each quad is its own two-triangle strip from its four corners in the order PlaceQuad and
        // SetQuadUV share.
        for (int q = 0; q < quads; ++q) d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, s.m_aQuad[q], sizeof(SpriteVertex));
    }
    // Only vertex colour is turned back off; blend and depth states stay as the last popup left
    // them.
    d->SetRenderState(D3DRS_COLORVERTEX, FALSE);
}

// Every slot is emptied and each vertex gets nx = 1 again. The sort list is kept, but its slots
// now have no quads, so a Draw before the next Update shows nothing.
void CBillboard::Clear() {
    memset(m_aSlot, 0, sizeof m_aSlot);
    for (BillboardSlot& s : m_aSlot)
        for (auto& quad : s.m_aQuad)
            for (SpriteVertex& v : quad) v.nx = 1.0f;
}
