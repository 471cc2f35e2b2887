// The host's 4x4 matrix arithmetic, in the row-vector convention of Matrix4f: a point p maps to
// p · M, the translation sits in row 4, rotations are right-handed and in degrees. Computed in
// double so that chains of set and get calls lose less than the floats they hand back.
// See README: transforms.
#ifndef ZR_HOST_SIM_TRANSFORM_MATH_H
#define ZR_HOST_SIM_TRANSFORM_MATH_H

#include "saa_types.h"

#include <cmath>
#include <utility>

namespace zrsim {

struct Mat4 {
    double m[4][4];
};

struct Vec3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

// Scaling, Euler rotation (degrees, applied X then Y then Z) and translation of a matrix.
struct Pose {
    Vec3 scaling{1.0, 1.0, 1.0};
    Vec3 rotation;
    Vec3 translation;
};

constexpr double kPi = 3.14159265358979323846;

inline double radians(double degrees) { return degrees * kPi / 180.0; }
inline double degrees(double radians) { return radians * 180.0 / kPi; }

inline Mat4 identityMatrix()
{
    Mat4 r{};
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0;
    return r;
}

// a · b: a is applied first.
inline Mat4 multiply(const Mat4& a, const Mat4& b)
{
    Mat4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

inline Mat4 rotationX(double deg)
{
    double c = std::cos(radians(deg)), s = std::sin(radians(deg));
    Mat4 r = identityMatrix();
    r.m[1][1] = c;  r.m[1][2] = s;
    r.m[2][1] = -s; r.m[2][2] = c;
    return r;
}

// Maps (1, 0, 0) to (cos, 0, -sin), as a right-handed turn about Y does.
inline Mat4 rotationY(double deg)
{
    double c = std::cos(radians(deg)), s = std::sin(radians(deg));
    Mat4 r = identityMatrix();
    r.m[0][0] = c; r.m[0][2] = -s;
    r.m[2][0] = s; r.m[2][2] = c;
    return r;
}

inline Mat4 rotationZ(double deg)
{
    double c = std::cos(radians(deg)), s = std::sin(radians(deg));
    Mat4 r = identityMatrix();
    r.m[0][0] = c;  r.m[0][1] = s;
    r.m[1][0] = -s; r.m[1][1] = c;
    return r;
}

// S · Rx · Ry · Rz · T, the model's local matrix.
inline Mat4 compose(const Pose& p)
{
    Mat4 s = identityMatrix();
    s.m[0][0] = p.scaling.x;
    s.m[1][1] = p.scaling.y;
    s.m[2][2] = p.scaling.z;
    Mat4 r = multiply(multiply(multiply(s, rotationX(p.rotation.x)), rotationY(p.rotation.y)),
                      rotationZ(p.rotation.z));
    r.m[3][0] = p.translation.x;
    r.m[3][1] = p.translation.y;
    r.m[3][2] = p.translation.z;
    return r;
}

// General inverse by Gauss-Jordan elimination with partial pivoting; a singular matrix (a zero
// scaling) gives false and leaves out unchanged.
inline bool invert(const Mat4& a, Mat4* out)
{
    double w[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            w[i][j] = a.m[i][j];
            w[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int i = col + 1; i < 4; ++i)
            if (std::fabs(w[i][col]) > std::fabs(w[pivot][col])) pivot = i;
        if (std::fabs(w[pivot][col]) < 1e-12) return false;
        if (pivot != col)
            for (int j = 0; j < 8; ++j) std::swap(w[pivot][j], w[col][j]);
        double d = w[col][col];
        for (int j = 0; j < 8; ++j) w[col][j] /= d;
        for (int i = 0; i < 4; ++i) {
            if (i == col) continue;
            double f = w[i][col];
            if (f == 0.0) continue;
            for (int j = 0; j < 8; ++j) w[i][j] -= f * w[col][j];
        }
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out->m[i][j] = w[i][j + 4];
    return true;
}

// Scaling is the length of rows 1 to 3, rotation the X-Y-Z Euler angles of the normalised rows,
// translation row 4; shear is dropped. A mirrored matrix reads with all three scalings negative,
// so that the rotation part stays a proper rotation.
inline Pose decompose(const Mat4& a)
{
    Pose p;
    double rows[3][3];
    double len[3];
    for (int i = 0; i < 3; ++i) {
        len[i] = std::sqrt(a.m[i][0] * a.m[i][0] + a.m[i][1] * a.m[i][1] + a.m[i][2] * a.m[i][2]);
        for (int j = 0; j < 3; ++j) rows[i][j] = len[i] > 0.0 ? a.m[i][j] / len[i] : (i == j ? 1.0 : 0.0);
    }
    double det = rows[0][0] * (rows[1][1] * rows[2][2] - rows[1][2] * rows[2][1]) -
                 rows[0][1] * (rows[1][0] * rows[2][2] - rows[1][2] * rows[2][0]) +
                 rows[0][2] * (rows[1][0] * rows[2][1] - rows[1][1] * rows[2][0]);
    if (det < 0.0) {
        for (int i = 0; i < 3; ++i) {
            len[i] = -len[i];
            for (int j = 0; j < 3; ++j) rows[i][j] = -rows[i][j];
        }
    }
    p.scaling = {len[0], len[1], len[2]};
    // rows = Rx · Ry · Rz: row 1 is (cy cz, cy sz, -sy), column 3 is (-sy, sx cy, cx cy).
    double sy = -rows[0][2];
    if (sy > 1.0) sy = 1.0;
    if (sy < -1.0) sy = -1.0;
    double ry = std::asin(sy);
    double rx, rz;
    if (std::fabs(sy) < 1.0 - 1e-9) {
        rx = std::atan2(rows[1][2], rows[2][2]);
        rz = std::atan2(rows[0][1], rows[0][0]);
    } else {
        // Gimbal lock: only rx + rz (or rx - rz) is defined; all of it goes to X.
        rz = 0.0;
        rx = std::atan2(-rows[2][1], rows[1][1]);
    }
    // Adding 0.0 turns a negative zero into zero: the host never reports an angle as -0.
    p.rotation = {degrees(rx) + 0.0, degrees(ry) + 0.0, degrees(rz) + 0.0};
    p.translation = {a.m[3][0], a.m[3][1], a.m[3][2]};
    return p;
}

inline Mat4 fromMatrix4f(const Matrix4f in)
{
    Mat4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = in[i][j];
    return r;
}

inline void toMatrix4f(const Mat4& in, Matrix4f out)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out[i][j] = static_cast<float>(in.m[i][j]);
}

}  // namespace zrsim

#endif  // ZR_HOST_SIM_TRANSFORM_MATH_H
