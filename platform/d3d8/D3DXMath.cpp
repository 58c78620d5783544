// Vector, matrix, plane and colour functions of the utility library, in single precision.
// Vectors are rows and transform as v x M, so a matrix's fourth row holds its translation.
#include "platform/d3d8/D3DX8.h"

#include <cmath>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// D3DXMATRIX and D3DXCOLOR members.

D3DXMATRIX::D3DXMATRIX(const float* f) {
    // f must point to sixteen floats in row order (_11, _12, _13, _14, _21, and so on to _44).
    // They are copied as one block starting at _11.
    std::memcpy(&_11, f, sizeof(float) * 16);
}

D3DXMATRIX::D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23, float f24,
                       float f31, float f32, float f33, float f34, float f41, float f42, float f43, float f44) {
    _11 = f11; _12 = f12; _13 = f13; _14 = f14;
    _21 = f21; _22 = f22; _23 = f23; _24 = f24;
    _31 = f31; _32 = f32; _33 = f33; _34 = f34;
    _41 = f41; _42 = f42; _43 = f43; _44 = f44;
}

// Passes this as both output and first operand. D3DXMatrixMultiply builds the product in a
// temporary before writing, so the aliasing is harmless. The result is this x mat, so under row
// vectors mat's transform applies after this one's.
D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& mat) {
    D3DXMatrixMultiply(this, this, &mat);
    return *this;
}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& mat) const {
    D3DXMATRIX out;
    D3DXMatrixMultiply(&out, this, &mat);
    return out;
}

// Element-wise comparison with no tolerance. A NaN element makes otherwise identical matrices
// unequal, and 0.0f equals -0.0f.
bool D3DXMATRIX::operator==(const D3DXMATRIX& mat) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != mat.m[r][c])
                return false;
    return true;
}

// Unpacks 0xAARRGGBB into four floats in [0, 1]. For example, 0x80FF0000 gives a = 128/255 ≈
// 0.502, r = 1 and g = b = 0.
D3DXCOLOR::D3DXCOLOR(DWORD argb) {
    const float f = 1.0f / 255.0f;
    a = (float)(argb >> 24) * f;
    r = (float)((argb >> 16) & 255) * f;
    g = (float)((argb >> 8) & 255) * f;
    b = (float)(argb & 255) * f;
}

D3DXCOLOR::operator DWORD() const {
    // Clamps each channel to [0, 255] and rounds to nearest. The test !(v > 0) also sends NaN to
    // 0. Example: 0.502 * 255 + 0.5 = 128.51, truncated to 128, so a byte unpacked by the DWORD
    // constructor comes back unchanged.
    auto channel = [](float v) -> DWORD {
        if (!(v > 0.0f))
            return 0;
        if (v >= 1.0f)
            return 255;
        return (DWORD)(v * 255.0f + 0.5f);
    };
    // Repacks in the same 0xAARRGGBB order that the DWORD constructor unpacks.
    return (channel(a) << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

// ---------------------------------------------------------------------------------------------
// Vectors.

float D3DXVec2Length(const D3DXVECTOR2* v) {
    return std::sqrt(v->x * v->x + v->y * v->y);
}

float D3DXVec2Dot(const D3DXVECTOR2* a, const D3DXVECTOR2* b) {
    return a->x * b->x + a->y * b->y;
}

// A zero-length vector yields (0, 0) instead of dividing by zero. The length is taken before any
// store, so out may be v.
D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v) {
    float len = D3DXVec2Length(v);
    if (len == 0.0f) {
        out->x = out->y = 0.0f;
    } else {
        out->x = v->x / len;
        out->y = v->y / len;
    }
    return out;
}

// The four Hermite basis functions at s.
static void HermiteBasis(float s, float* h1, float* h2, float* h3, float* h4) {
    // h1 and h3 weight the endpoints, h2 and h4 the tangents. At s = 0 the weights are (1, 0, 0,
    // 0) and at s = 1 they are (0, 0, 1, 0), so the curve runs from p1 to p2. At s = 0.5 they are
    // (0.5, 0.125, 0.5, -0.125).
    float s2 = s * s, s3 = s2 * s;
    *h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    *h2 = s3 - 2.0f * s2 + s;
    *h3 = -2.0f * s3 + 3.0f * s2;
    *h4 = s3 - s2;
}

D3DXVECTOR2* D3DXVec2Hermite(D3DXVECTOR2* out, const D3DXVECTOR2* p1, const D3DXVECTOR2* t1,
                             const D3DXVECTOR2* p2, const D3DXVECTOR2* t2, float s) {
    float h1, h2, h3, h4;
    HermiteBasis(s, &h1, &h2, &h3, &h4);
    // Both components go into locals before any store, so out may alias any input.
    float x = h1 * p1->x + h2 * t1->x + h3 * p2->x + h4 * t2->x;
    float y = h1 * p1->y + h2 * t1->y + h3 * p2->y + h4 * t2->y;
    out->x = x;
    out->y = y;
    return out;
}

float D3DXVec3Length(const D3DXVECTOR3* v) {
    return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
}

// Skips the square root. Comparisons of squared lengths order the same as comparisons of lengths.
float D3DXVec3LengthSq(const D3DXVECTOR3* v) {
    return v->x * v->x + v->y * v->y + v->z * v->z;
}

float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    // Results go into locals first, so out may be a or b. Example: (1,0,0) x (0,1,0) = (0,0,1).
    float x = a->y * b->z - a->z * b->y;
    float y = a->z * b->x - a->x * b->z;
    float z = a->x * b->y - a->y * b->x;
    out->x = x;
    out->y = y;
    out->z = z;
    return out;
}

D3DXVECTOR3* D3DXVec3Add(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    out->x = a->x + b->x;
    out->y = a->y + b->y;
    out->z = a->z + b->z;
    return out;
}

D3DXVECTOR3* D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    out->x = a->x - b->x;
    out->y = a->y - b->y;
    out->z = a->z - b->z;
    return out;
}

D3DXVECTOR3* D3DXVec3Scale(D3DXVECTOR3* out, const D3DXVECTOR3* v, float s) {
    out->x = v->x * s;
    out->y = v->y * s;
    out->z = v->z * s;
    return out;
}

// s = 0 gives a and s = 1 gives b. Values outside [0, 1] extrapolate along the line; nothing is
// clamped.
D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float s) {
    out->x = a->x + s * (b->x - a->x);
    out->y = a->y + s * (b->y - a->y);
    out->z = a->z + s * (b->z - a->z);
    return out;
}

// A zero vector comes back as zero rather than NaN. RotationAxis, the view builders and
// PlaneFromPoints then see a zero vector from degenerate input.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) {
    float len = D3DXVec3Length(v);
    if (len == 0.0f) {
        out->x = out->y = out->z = 0.0f;
    } else {
        out->x = v->x / len;
        out->y = v->y / len;
        out->z = v->z / len;
    }
    return out;
}

D3DXVECTOR3* D3DXVec3Hermite(D3DXVECTOR3* out, const D3DXVECTOR3* p1, const D3DXVECTOR3* t1,
                             const D3DXVECTOR3* p2, const D3DXVECTOR3* t2, float s) {
    float h1, h2, h3, h4;
    HermiteBasis(s, &h1, &h2, &h3, &h4);
    float x = h1 * p1->x + h2 * t1->x + h3 * p2->x + h4 * t2->x;
    float y = h1 * p1->y + h2 * t1->y + h3 * p2->y + h4 * t2->y;
    float z = h1 * p1->z + h2 * t1->z + h3 * p2->z + h4 * t2->z;
    out->x = x;
    out->y = y;
    out->z = z;
    return out;
}

// Treats v as a point with w = 1, so the fourth row's translation is added. The resulting w is
// returned without division.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    float x = v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + m->_41;
    float y = v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + m->_42;
    float z = v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + m->_43;
    float w = v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + m->_44;
    out->x = x;
    out->y = y;
    out->z = z;
    out->w = w;
    return out;
}

// Transforms a point, then divides by w to return to 3D. Example: an intermediate (2, 4, 1, 2)
// becomes (1, 2, 0.5).
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    D3DXVECTOR4 r;
    D3DXVec3Transform(&r, v, m);
    // A point at infinity (w = 0) keeps its undivided coordinates.
    if (r.w != 0.0f) {
        r.x /= r.w;
        r.y /= r.w;
        r.z /= r.w;
    }
    out->x = r.x;
    out->y = r.y;
    out->z = r.z;
    return out;
}

// Treats v as a direction with w = 0. Only the upper 3x3 applies, so translation is ignored. The
// result is not renormalised.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    float x = v->x * m->_11 + v->y * m->_21 + v->z * m->_31;
    float y = v->x * m->_12 + v->y * m->_22 + v->z * m->_32;
    float z = v->x * m->_13 + v->y * m->_23 + v->z * m->_33;
    out->x = x;
    out->y = y;
    out->z = z;
    return out;
}

// world x view x projection, null matrices skipped.
static D3DXMATRIX Combined(const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world) {
    // Starting from identity means that with all three pointers null, points pass through
    // unchanged.
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    if (world)
        m = *world;
    if (view)
        D3DXMatrixMultiply(&m, &m, view);
    if (projection)
        D3DXMatrixMultiply(&m, &m, projection);
    return m;
}

D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT8* viewport,
                             const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world) {
    D3DXMATRIX m = Combined(projection, view, world);
    D3DXVECTOR3 ndc;
    D3DXVec3TransformCoord(&ndc, v, &m);
    // Without a viewport, the result stays in normalised device coordinates.
    if (viewport) {
        // Maps device coordinates to pixels: x from [-1, 1] to [X, X+Width], y flipped so +1 is
        // the top edge, and z from [0, 1] to [MinZ, MaxZ]. Example: Width 640, X 0 and ndc.x 0
        // give 320.
        out->x = (float)viewport->X + (1.0f + ndc.x) * (float)viewport->Width * 0.5f;
        out->y = (float)viewport->Y + (1.0f - ndc.y) * (float)viewport->Height * 0.5f;
        out->z = viewport->MinZ + ndc.z * (viewport->MaxZ - viewport->MinZ);
    } else {
        *out = ndc;
    }
    return out;
}

D3DXVECTOR3* D3DXVec3Unproject(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT8* viewport,
                               const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world) {
    D3DXMATRIX m = Combined(projection, view, world);
    D3DXMATRIX inverse;
    // A singular combined matrix cannot be undone. The function then returns null and leaves out
    // untouched.
    if (!D3DXMatrixInverse(&inverse, nullptr, &m))
        return nullptr;
    D3DXVECTOR3 ndc = *v;
    if (viewport) {
        // A zero width or height would divide by zero below. The lines that follow invert
        // Project's mapping: with X 0 and Width 640, a pixel x of 320 gives ndc.x 0.
        if (viewport->Width == 0 || viewport->Height == 0)
            return nullptr;
        float depth = viewport->MaxZ - viewport->MinZ;
        ndc.x = (v->x - (float)viewport->X) * 2.0f / (float)viewport->Width - 1.0f;
        ndc.y = 1.0f - (v->y - (float)viewport->Y) * 2.0f / (float)viewport->Height;
        // A zero depth range collapses every depth to 0 in device space.
        ndc.z = depth != 0.0f ? (v->z - viewport->MinZ) / depth : 0.0f;
    }
    // The division by w inside TransformCoord undoes the projection's perspective divide.
    D3DXVec3TransformCoord(out, &ndc, &inverse);
    return out;
}

// Full four-component product. With w = 1 it matches Vec3Transform; with w = 0 only the upper
// three rows contribute.
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m) {
    float x = v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + v->w * m->_41;
    float y = v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + v->w * m->_42;
    float z = v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + v->w * m->_43;
    float w = v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + v->w * m->_44;
    out->x = x;
    out->y = y;
    out->z = z;
    out->w = w;
    return out;
}

// ---------------------------------------------------------------------------------------------
// Matrices.

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
    // Clears all sixteen floats before setting the diagonal.
    std::memset(out->m, 0, sizeof(out->m));
    out->_11 = out->_22 = out->_33 = out->_44 = 1.0f;
    return out;
}

// Exact comparison, so a matrix with tiny rounding residue is not reported as identity.
BOOL D3DXMatrixIsIdentity(const D3DXMATRIX* m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m->m[r][c] != (r == c ? 1.0f : 0.0f))
                return FALSE;
    return TRUE;
}

// Row r of a times column c of b, so v x (a x b) = (v x a) x b and a applies first. Accumulating
// into t lets out alias a or b, as operator*= relies on.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
    float t[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t[r][c] = a->m[r][0] * b->m[0][c] + a->m[r][1] * b->m[1][c] + a->m[r][2] * b->m[2][c] +
                      a->m[r][3] * b->m[3][c];
    std::memcpy(out->m, t, sizeof(t));
    return out;
}

// Goes through a temporary, so out may be m.
D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m) {
    float t[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t[r][c] = m->m[c][r];
    std::memcpy(out->m, t, sizeof(t));
    return out;
}

// The cofactor expansion: the adjugate divided by the determinant.
static float Cofactors(const D3DXMATRIX* mat, float inv[16]) {
    // Reads the matrix as sixteen floats with index row*4+col, so m[4] is _21. Each inv[i] is a
    // signed 3x3 minor placed so that inv ends up as the adjugate, the transposed cofactor matrix.
    const float* m = &mat->_11;
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Laplace expansion along the first row. It reuses the cofactors of that row already stored in
    // inv[0], inv[4], inv[8] and inv[12].
    return m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
}

// Builds the whole adjugate just to obtain the determinant, so it costs about as much as an
// inversion.
float D3DXMatrixDeterminant(const D3DXMATRIX* m) {
    float inv[16];
    return Cofactors(m, inv);
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
    float inv[16];
    float det = Cofactors(m, inv);
    // The determinant is written even when inversion then fails, so callers can see why.
    if (determinant)
        *determinant = det;
    // A zero, infinite or NaN determinant returns null without writing out. A tiny non-zero
    // determinant still passes and can produce very large entries.
    if (det == 0.0f || !std::isfinite(det))
        return nullptr;
    float f = 1.0f / det;
    float* o = &out->_11;
    for (int i = 0; i < 16; ++i)
        o[i] = inv[i] * f;
    return out;
}

// The offset goes in the fourth row because vectors are rows multiplied on the left.
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
    D3DXMatrixIdentity(out);
    out->_41 = x;
    out->_42 = y;
    out->_43 = z;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz) {
    D3DXMatrixIdentity(out);
    out->_11 = sx;
    out->_22 = sy;
    out->_33 = sz;
    return out;
}

// With row vectors, (0,1,0) x M = (0, c, s). At angle π/2 the y axis turns into the z axis.
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle) {
    float s = std::sin(angle), c = std::cos(angle);
    D3DXMatrixIdentity(out);
    out->_22 = c;
    out->_23 = s;
    out->_32 = -s;
    out->_33 = c;
    return out;
}

// (1,0,0) x M = (c, 0, -s) and (0,0,1) x M = (s, 0, c). At π/2, x turns to (0,0,-1) and z to
// (1,0,0).
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle) {
    float s = std::sin(angle), c = std::cos(angle);
    D3DXMatrixIdentity(out);
    out->_11 = c;
    out->_13 = -s;
    out->_31 = s;
    out->_33 = c;
    return out;
}

// (1,0,0) x M = (c, s, 0), so at π/2 the x axis turns into the y axis.
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle) {
    float s = std::sin(angle), c = std::cos(angle);
    D3DXMatrixIdentity(out);
    out->_11 = c;
    out->_12 = s;
    out->_21 = -s;
    out->_22 = c;
    return out;
}

// The axis is normalised first, so its length does not scale the result. A zero axis normalises to
// zero, which leaves c on the diagonal and zeros elsewhere in the 3x3.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle) {
    D3DXVECTOR3 a;
    D3DXVec3Normalize(&a, axis);
    float s = std::sin(angle), c = std::cos(angle), t = 1.0f - c;
    D3DXMatrixIdentity(out);
    out->_11 = t * a.x * a.x + c;
    out->_12 = t * a.x * a.y + s * a.z;
    out->_13 = t * a.x * a.z - s * a.y;
    out->_21 = t * a.x * a.y - s * a.z;
    out->_22 = t * a.y * a.y + c;
    out->_23 = t * a.y * a.z + s * a.x;
    out->_31 = t * a.x * a.z + s * a.y;
    out->_32 = t * a.y * a.z - s * a.x;
    out->_33 = t * a.z * a.z + c;
    return out;
}

// The view from eye with the given unit z axis (pointing from the scene to the eye for the
// right-handed view, from the eye into the scene for the left-handed one).
static D3DXMATRIX* View(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3& zaxis, const D3DXVECTOR3* up) {
    // up x z is perpendicular to both. y = z x x is already unit length because z and x are unit
    // and perpendicular, so only x needs normalising. If up is parallel to z, x is zero and so is
    // y.
    D3DXVECTOR3 xaxis, yaxis;
    D3DXVec3Cross(&xaxis, up, &zaxis);
    D3DXVec3Normalize(&xaxis, &xaxis);
    D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
    D3DXVECTOR3 e = *eye;
    // The camera axes go down the columns, making the upper 3x3 the transpose of the camera's
    // rotation, which is its inverse.
    out->_11 = xaxis.x; out->_12 = yaxis.x; out->_13 = zaxis.x; out->_14 = 0.0f;
    out->_21 = xaxis.y; out->_22 = yaxis.y; out->_23 = zaxis.y; out->_24 = 0.0f;
    out->_31 = xaxis.z; out->_32 = yaxis.z; out->_33 = zaxis.z; out->_34 = 0.0f;
    // The translation is the eye position expressed in camera axes and negated, so the eye maps to
    // the origin. Example: eye (0,0,5) with zaxis (0,0,1) gives _43 = -5.
    out->_41 = -D3DXVec3Dot(&xaxis, &e);
    out->_42 = -D3DXVec3Dot(&yaxis, &e);
    out->_43 = -D3DXVec3Dot(&zaxis, &e);
    out->_44 = 1.0f;
    return out;
}

D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
    D3DXVECTOR3 zaxis;
    // eye - at, so the right-handed camera looks down its negative z axis.
    D3DXVec3Subtract(&zaxis, eye, at);
    D3DXVec3Normalize(&zaxis, &zaxis);
    return View(out, eye, zaxis, up);
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
    D3DXVECTOR3 zaxis;
    // at - eye, so the left-handed camera looks down its positive z axis.
    D3DXVec3Subtract(&zaxis, at, eye);
    D3DXVec3Normalize(&zaxis, &zaxis);
    return View(out, eye, zaxis, up);
}

D3DXMATRIX* D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovY, float aspect, float zn, float zf) {
    // yScale is cot(fovY/2). Example: fovY π/2 gives 1, and aspect 2 then gives xScale 0.5.
    float yScale = 1.0f / std::tan(fovY * 0.5f);
    float xScale = yScale / aspect;
    std::memset(out->m, 0, sizeof(out->m));
    out->_11 = xScale;
    out->_22 = yScale;
    // _34 = -1 makes w = -z. Depth z = -zn maps to 0 and z = -zf maps to zf/zf = 1.
    out->_33 = zf / (zn - zf);
    out->_34 = -1.0f;
    out->_43 = zn * zf / (zn - zf);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zn, float zf) {
    float yScale = 1.0f / std::tan(fovY * 0.5f);
    float xScale = yScale / aspect;
    std::memset(out->m, 0, sizeof(out->m));
    out->_11 = xScale;
    out->_22 = yScale;
    // _34 = 1 makes w = z. z = zn maps to 0 and z = zf maps to 1.
    out->_33 = zf / (zf - zn);
    out->_34 = 1.0f;
    out->_43 = -zn * zf / (zf - zn);
    return out;
}

// Maps a width x height box centred on the origin to [-1, 1]. z = -zn gives 0 and z = -zf gives 1.
// w stays 1, so there is no perspective divide.
D3DXMATRIX* D3DXMatrixOrthoRH(D3DXMATRIX* out, float width, float height, float zn, float zf) {
    D3DXMatrixIdentity(out);
    out->_11 = 2.0f / width;
    out->_22 = 2.0f / height;
    out->_33 = 1.0f / (zn - zf);
    out->_43 = zn / (zn - zf);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Planes.

D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point, const D3DXVECTOR3* normal) {
    // The plane holds the points p with dot(normal, p) + d = 0. The normal is stored as given,
    // without normalising.
    out->a = normal->x;
    out->b = normal->y;
    out->c = normal->z;
    // Example: point (0,0,3) with normal (0,0,1) gives d = -3.
    out->d = -D3DXVec3Dot(point, normal);
    return out;
}

D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                               const D3DXVECTOR3* p3) {
    D3DXVECTOR3 e1, e2, n;
    D3DXVec3Subtract(&e1, p2, p1);
    D3DXVec3Subtract(&e2, p3, p1);
    // The normal is (p2-p1) x (p3-p1), so swapping two points flips it and negates every DotCoord.
    // Collinear points give a zero normal, and then d is 0 too.
    D3DXVec3Cross(&n, &e1, &e2);
    D3DXVec3Normalize(&n, &n);
    return D3DXPlaneFromPointNormal(out, p1, &n);
}

D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p) {
    // Dividing all four coefficients by the normal's length keeps the same plane and makes
    // DotCoord return true signed distance. Example: (0,0,2,-6) becomes (0,0,1,-3).
    float len = std::sqrt(p->a * p->a + p->b * p->b + p->c * p->c);
    if (len == 0.0f) {
        out->a = out->b = out->c = out->d = 0.0f;
        return out;
    }
    float a = p->a / len, b = p->b / len, c = p->c / len, d = p->d / len;
    out->a = a;
    out->b = b;
    out->c = c;
    out->d = d;
    return out;
}

// Signed distance scaled by the normal's length. It is positive on the side the normal points to.
float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v) {
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d;
}

// Ignores d, so it suits directions, such as testing a vector against the plane's normal.
float D3DXPlaneDotNormal(const D3DXPLANE* p, const D3DXVECTOR3* v) {
    return p->a * v->x + p->b * v->y + p->c * v->z;
}

// Homogeneous form: w = 1 gives DotCoord and w = 0 gives DotNormal.
float D3DXPlaneDot(const D3DXPLANE* p, const D3DXVECTOR4* v) {
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d * v->w;
}
