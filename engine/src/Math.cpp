#include "engine/Math.h"

#include "engine/FloatMath.h"

namespace engine {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const float len = axis.magnitude();
    if (len == 0.0f) return identity();
    const float half = degrees * kDeg2Rad * 0.5f;
    float sine = 0.0f, cosine = 1.0f;
    fmath::SinCos(half, sine, cosine);
    const float s = sine / len;
    return {axis.x * s, axis.y * s, axis.z * s, cosine};
}

namespace {
/// AngleAxis about a unit axis: its length is exactly 1, so the sine needs no division by it.
Quaternion UnitAxisTurn(float degrees, float ax, float ay, float az) {
    const float half = degrees * kDeg2Rad * 0.5f;
    float sine = half, cosine = 1.0f;
    // As SinCos rounds a tiny angle (a zero above all, the usual turn about x and y): the angle
    // itself and 1, without the call.
    if (!(half > -0x1p-12f && half < 0x1p-12f)) fmath::SinCos(half, sine, cosine);
    return {ax * sine, ay * sine, az * sine, cosine};
}
}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Extrinsic z, x, y: q = qy * qx * qz.
    const Quaternion qx = UnitAxisTurn(xDeg, 1, 0, 0);
    const Quaternion qy = UnitAxisTurn(yDeg, 0, 1, 0);
    const Quaternion qz = UnitAxisTurn(zDeg, 0, 0, 1);
    return qy * qx * qz;
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w,
            w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(u x v) + 2 u x (u x v)
    const Vector3 u{x, y, z};
    auto cross = [](Vector3 a, Vector3 b) {
        return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    const Vector3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
}

Quaternion Quaternion::Normalized() const {
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n == 0.0f) return identity();
    return {x / n, y / n, z / n, w / n};
}

static float Wrap360(float deg) {
    // fmod returns an angle already within a turn as it is (and keeps -0), so that case skips it.
    float d = deg > -360.0f && deg < 360.0f ? deg : std::fmod(deg, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of q = qy * qx * qz, from the rotation matrix.
    const Quaternion q = Normalized();
    const double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
    const double m12 = 2.0 * (qy * qz - qw * qx);  // row 1, column 2
    double sx = -m12;
    if (sx > 1.0) sx = 1.0;
    if (sx < -1.0) sx = -1.0;
    // Most rotations here turn about z alone; asin of a zero and atan2 of a zero over a positive
    // number are that zero, sign and all, so those cases skip the calls.
    const double ax = sx == 0.0 ? sx : fmath::Asin(sx);
    double ay = 0.0;
    double az = 0.0;
    if (std::abs(sx) < 0.9999999) {
        const double m02 = 2.0 * (qx * qz + qw * qy);
        const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
        const double m10 = 2.0 * (qx * qy + qw * qz);
        const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
        ay = m02 == 0.0 && m22 > 0.0 ? m02 : fmath::Atan2(m02, m22);
        az = fmath::Atan2(m10, m11);
    } else {
        const double m01 = 2.0 * (qx * qy - qw * qz);
        const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
        ay = 0.0;
        az = fmath::Atan2(-m01, m00);
    }
    return {Wrap360(static_cast<float>(ax * kRad2Deg)), Wrap360(static_cast<float>(ay * kRad2Deg)),
            Wrap360(static_cast<float>(az * kRad2Deg))};
}

}  // namespace engine
