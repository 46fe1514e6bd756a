#pragma once
// Column-major 4x4 matrix, as OpenGL expects it. Nodes compose their draw
// transforms with it (the 3D turn about x needs the full matrix); hit tests and
// conversions use the 2D Affine part.

#include "engine/core/Types.h"

namespace eng {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    static Mat4 fromAffine(const Affine& t) {
        Mat4 r;
        r.m[0] = t.a;
        r.m[1] = t.b;
        r.m[4] = t.c;
        r.m[5] = t.d;
        r.m[12] = t.tx;
        r.m[13] = t.ty;
        return r;
    }
    /// this * o: apply o first, then this.
    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0.0f;
                for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
                r.m[c * 4 + row] = s;
            }
        return r;
    }
    /// Transforms (x, y, z, 1) and returns x, y, z (no perspective divide).
    void transformPoint(float x, float y, float z, float out[3]) const {
        out[0] = m[0] * x + m[4] * y + m[8] * z + m[12];
        out[1] = m[1] * x + m[5] * y + m[9] * z + m[13];
        out[2] = m[2] * x + m[6] * y + m[10] * z + m[14];
    }
};

}  // namespace eng
