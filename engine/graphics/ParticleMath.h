// The matrix and vector steps of the particle update, four lanes at a time and inline. Every lane
// does the same multiplications and additions in the same order as the utility library's
// functions (D3DXMatrixMultiply, D3DXVec3TransformCoord, the rotations), so the results are the
// same to the last bit; only the calls and the scalar loops are gone. Private to the particle
// system's sources.
#pragma once
#include <cmath>
#include <cstring>

#include "platform/d3d8/D3DX8.h"

namespace particlemath {

typedef float V4 __attribute__((vector_size(16)));

inline V4 Splat(float f) { return V4{f, f, f, f}; }

// A matrix as its four rows; a row vector v transforms as v x M.
struct M4 {
    V4 r[4];
};

inline M4 Load(const D3DXMATRIX& m) {
    M4 o;
    memcpy(&o, &m, sizeof o);
    return o;
}

inline void Store(D3DXMATRIX* out, const M4& m) { memcpy(out, &m, sizeof m); }

inline M4 Identity() { return M4{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }

inline M4 Translation(float x, float y, float z) { return M4{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}}; }

// The rotations from their sine and cosine, and from the angle; the sine and cosine are taken as
// the library takes them, one call each on the same angle.
inline M4 RotationX(float s, float c) { return M4{{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}}; }
inline M4 RotationY(float s, float c) { return M4{{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}}; }
inline M4 RotationZ(float s, float c) { return M4{{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }

inline M4 RotationX(float a) { return RotationX(std::sin(a), std::cos(a)); }
inline M4 RotationY(float a) { return RotationY(std::sin(a), std::cos(a)); }
inline M4 RotationZ(float a) { return RotationZ(std::sin(a), std::cos(a)); }

// a x b: element (r, c) is ((a_r0 b_0c + a_r1 b_1c) + a_r2 b_2c) + a_r3 b_3c, a row at a time.
inline M4 Mul(const M4& a, const M4& b) {
    M4 o;
    for (int r = 0; r < 4; ++r)
        o.r[r] = ((Splat(a.r[r][0]) * b.r[0] + Splat(a.r[r][1]) * b.r[1]) + Splat(a.r[r][2]) * b.r[2]) +
                 Splat(a.r[r][3]) * b.r[3];
    return o;
}

// The point (x, y, z, 1) x M divided by its w, unless w is 0; the lanes x, y, z hold the result.
// A division by 1 changes no value, so the usual w of 1 skips it.
inline V4 TransformCoord(float x, float y, float z, const M4& m) {
    V4 p = ((Splat(x) * m.r[0] + Splat(y) * m.r[1]) + Splat(z) * m.r[2]) + m.r[3];
    const float w = p[3];
    if (w != 0.0f && w != 1.0f) p = p / Splat(w);
    return p;
}

inline V4 TransformCoord(const D3DXVECTOR3& v, const M4& m) { return TransformCoord(v.x, v.y, v.z, m); }

inline D3DXVECTOR3 Vec3(V4 p) { return D3DXVECTOR3(p[0], p[1], p[2]); }

// The identity times a rotation is the rotation itself when its sine and cosine are finite and
// not 0: each element is then its own value plus zeros, and the zeros' signs cannot show. Any
// other rotation is multiplied out.
inline bool PlainFactor(float s, float c) {
    return s != 0.0f && c != 0.0f && std::isfinite(s) && std::isfinite(c);
}

inline M4 AfterIdentity(const M4& rot, float s, float c) { return PlainFactor(s, c) ? rot : Mul(Identity(), rot); }

// r times a rotation, where r is still the identity when bIdentity is set (which it clears).
inline void Turn(M4* r, bool* bIdentity, const M4& rot, float s, float c) {
    *r = *bIdentity ? AfterIdentity(rot, s, c) : Mul(*r, rot);
    *bIdentity = false;
}

// RotX(fAngle) then the rotations about x, y and z by o, each only when its angle is not 0, all
// after an identity, as the library would multiply them.
inline M4 OrbitRotation(float fAngle, const D3DXVECTOR3& o) {
    M4 r = Identity();
    bool bIdentity = true;
    if (fAngle != 0.0f) {
        const float s = std::sin(fAngle), c = std::cos(fAngle);
        Turn(&r, &bIdentity, RotationX(s, c), s, c);
    }
    if (o.x != 0.0f) {
        const float s = std::sin(o.x), c = std::cos(o.x);
        Turn(&r, &bIdentity, RotationX(s, c), s, c);
    }
    if (o.y != 0.0f) {
        const float s = std::sin(o.y), c = std::cos(o.y);
        Turn(&r, &bIdentity, RotationY(s, c), s, c);
    }
    if (o.z != 0.0f) {
        const float s = std::sin(o.z), c = std::cos(o.z);
        Turn(&r, &bIdentity, RotationZ(s, c), s, c);
    }
    return r;
}

}  // namespace particlemath
