// The sprite quad builder: pivot and corner motion, rotation and scale about the pivot, the alpha
// program and the texture rectangle of one frame record, written into four sprite vertices.
#include "world/SpriteQuad.h"

#include "platform/d3d8/D3DX8.h"

SpriteQuadParams g_SpriteQuad;

// Degrees to radians as the sprite files were made for: 0.01745, not pi / 180.
#define SPRITE_DEGREE 0.01745f

// Multiplies every corner, as the point (x, y, 0, 1), by translation(-p) x m x translation(p).
static void TransformAboutPivot(D3DXVECTOR3* aCorner, const D3DXVECTOR3& pivot, const D3DXMATRIX& m) {
    D3DXMATRIX toPivot, fromPivot, about;
    D3DXMatrixTranslation(&toPivot, -pivot.x, -pivot.y, 0.0f);
    D3DXMatrixTranslation(&fromPivot, pivot.x, pivot.y, 0.0f);
    D3DXMatrixMultiply(&about, &toPivot, &m);
    D3DXMatrixMultiply(&about, &about, &fromPivot);
    for (int i = 0; i < 4; ++i) {
        D3DXVECTOR4 out;
        D3DXVec3Transform(&out, &aCorner[i], &about);
        aCorner[i] = D3DXVECTOR3(out.x, out.y, 0.0f);
    }
}

int BuildSpriteQuad() {
    SpriteQuadParams& q = g_SpriteQuad;
    const SpriteFrame* f = q.m_pFrame;
    if (f == NULL || f->m_wDuration == 0) return 0;
    for (int i = 0; i < 4; ++i)
        if (q.m_apVertex[i] == NULL) return 0;
    const float t = (float)q.m_iTime;

    const float fLeft = f->m_fLeft + q.m_fTexOffsetX;
    const float fRight = f->m_fRight + q.m_fTexOffsetX;
    const float fTop = f->m_fTop + q.m_fTexOffsetY;
    const float fBottom = f->m_fBottom + q.m_fTexOffsetY;

    const D3DXVECTOR3 pivot(f->m_fX + f->m_fVX * t, f->m_fY + f->m_fVY * t, 0.0f);

    // The right and bottom edges take one more pixel, so that a rectangle's last column and row
    // are covered.
    static const float s_afEdgeX[4] = {1.0f, 0.0f, 1.0f, 0.0f};
    static const float s_afEdgeY[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    D3DXVECTOR3 aCorner[4];
    for (int i = 0; i < 4; ++i) {
        aCorner[i] = D3DXVECTOR3(f->m_afCorner[2 * i] + s_afEdgeX[i], f->m_afCorner[2 * i + 1] + s_afEdgeY[i], 0.0f);
    }
    if (f->m_wFlags & SPRITE_FLAG_CORNER_MOTION) {
        for (int i = 0; i < 4; ++i) {
            aCorner[i].x += f->m_afCornerVel[2 * i] * t;
            aCorner[i].y += f->m_afCornerVel[2 * i + 1] * t;
        }
    }
    if (f->m_wFlags & SPRITE_FLAG_ROTATE) {
        D3DXMATRIX rotation;
        D3DXMatrixRotationZ(&rotation, (f->m_fAngle + f->m_fAngleRate * t) * SPRITE_DEGREE);
        TransformAboutPivot(aCorner, pivot, rotation);
    }
    if (f->m_wFlags & SPRITE_FLAG_SCALE) {
        const float s = f->m_fScale + f->m_fScaleRate * t;
        D3DXMATRIX scaling;
        D3DXMatrixScaling(&scaling, s, s, 0.0f);
        TransformAboutPivot(aCorner, pivot, scaling);
    }
    q.m_fAlpha = (f->m_wFlags & SPRITE_FLAG_ALPHA) ? (f->m_fAlpha + f->m_fAlphaRate * t) / 255.0f : 1.0f;

    const float afU[4] = {fRight / q.m_fTexWidth, fLeft / q.m_fTexWidth, fRight / q.m_fTexWidth, fLeft / q.m_fTexWidth};
    const float afV[4] = {fTop / q.m_fTexHeight, fTop / q.m_fTexHeight, fBottom / q.m_fTexHeight,
                          fBottom / q.m_fTexHeight};
    const float fDepth = (float)q.m_iLayer * SPRITE_LAYER_STEP + SPRITE_LAYER_BASE;
    for (int i = 0; i < 4; ++i) {
        SpriteVertex* v = q.m_apVertex[i];
        const float cx = aCorner[i].x + q.m_fOffsetX;
        const float cy = aCorner[i].y + q.m_fOffsetY;
        v->x = fDepth;
        v->y = cx / SPRITE_PIXELS_PER_UNIT;
        v->z = -cy / SPRITE_PIXELS_PER_UNIT;
        v->u = afU[i];
        v->v = afV[i];
    }
    q.m_bAdditive = (f->m_wFlags & SPRITE_FLAG_ADDITIVE) ? 1 : 0;
    return (f->m_wFlags & SPRITE_FLAG_LEAD) ? 1 : 2;
}
