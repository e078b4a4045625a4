/*
 * Builds camera, projection, rotation and translation matrices into caller-supplied destinations,
 * and splits, inverts, multiplies and transforms column-major matrices. The determinant and the
 * inverse share one set of 2x2 minors. The static multiply writes through a scratch array, so a
 * destination may alias an input; the member multiply and translate depend on that. decompose
 * serves getRotation and uses determinant to decide the sign of the z scale.
 */
#include "engine/math/Mat4.h"

#include <cmath>
#include <cstring>

#include "engine/base/Assert.h"
#include "engine/math/MathUtils.h"

namespace engine {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// pi / 2 rounded to float, widened back to double.
constexpr double kHalfPi = 1.5707963705062866;

}  // namespace

// The z axis points from the target back to the eye, so the camera looks down its negative z. x is
// up crossed with z, and y is rebuilt from z and x, which keeps the three axes orthogonal even
// when up is not perpendicular to the view direction.
void Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst) {
    ENGINE_ASSERT(dst);
    Vec3 upv(up);
    upv.normalize();

    Vec3 zaxis;
    Vec3::subtract(eye, target, &zaxis);
    zaxis.normalize();

    Vec3 xaxis;
    Vec3::cross(upv, zaxis, &xaxis);
    xaxis.normalize();

    Vec3 yaxis;
    Vec3::cross(zaxis, xaxis, &yaxis);
    yaxis.normalize();

    float* m = dst->m;
    // The axes are stored as rows, giving the transposed rotation, which undoes the camera's
    // orientation.
    m[0] = xaxis.x;
    m[1] = yaxis.x;
    m[2] = zaxis.x;
    m[3] = 0.0f;
    m[4] = xaxis.y;
    m[5] = yaxis.y;
    m[6] = zaxis.y;
    m[7] = 0.0f;
    m[8] = xaxis.z;
    m[9] = yaxis.z;
    m[10] = zaxis.z;
    m[11] = 0.0f;
    // The translation is the eye expressed in the new axes and negated, so the eye lands on the
    // origin.
    m[12] = -xaxis.dot(eye);
    m[13] = -yaxis.dot(eye);
    m[14] = -zaxis.dot(eye);
    m[15] = 1.0f;
}

void Mat4::createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ,
                        float upX, float upY, float upZ, Mat4* dst) {
    createLookAt(Vec3(eyeX, eyeY, eyeZ), Vec3(targetX, targetY, targetZ), Vec3(upX, upY, upZ), dst);
}

void Mat4::createPerspective(float fieldOfView, float aspectRatio, float zNearPlane, float zFarPlane,
                             Mat4* dst) {
    ENGINE_ASSERT(dst);
    // theta is half the field of view in radians. For example, 60 degrees gives about 0.5236 and t
    // = 1/tan(theta), about 1.732.
    double theta = fieldOfView * kDegreesToRadians * 0.5f;
    // At 0 or any multiple of 90 degrees, tan is zero or infinite, so the function returns before
    // dst is written.
    if (std::fabs(std::fmod(theta, kHalfPi)) < 1e-6) return;

    float f = 1.0f / (zFarPlane - zNearPlane);
    float t = static_cast<float>(1.0 / std::tan(theta));
    std::memset(dst->m, 0, sizeof(dst->m));
    dst->m[0] = t / aspectRatio;
    dst->m[5] = t;
    dst->m[10] = -(zNearPlane + zFarPlane) * f;
    // The -1 in row 3, column 2 copies -z into w, which produces the perspective divide.
    dst->m[11] = -1.0f;
    dst->m[14] = -2.0f * zFarPlane * zNearPlane * f;
}

void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNearPlane,
                                       float zFarPlane, Mat4* dst) {
    ENGINE_ASSERT(dst);
    // Maps the box to -1..1 on each axis. For example, left 0 and right 480 give a scale of 2/480
    // and an x offset of -1.
    std::memset(dst->m, 0, sizeof(dst->m));
    dst->m[0] = 2.0f / (right - left);
    dst->m[5] = 2.0f / (top - bottom);
    dst->m[10] = 2.0f / (zNearPlane - zFarPlane);
    dst->m[12] = (left + right) / (left - right);
    dst->m[13] = (bottom + top) / (bottom - top);
    dst->m[14] = (zNearPlane + zFarPlane) / (zNearPlane - zFarPlane);
    dst->m[15] = 1.0f;
}

void Mat4::createRotation(const Quaternion& q, Mat4* dst) {
    ENGINE_ASSERT(dst);
    // Doubled components let each element come from single products, as in 1 - 2(y*y + z*z). The
    // identity quaternion makes every product 0 and yields the identity matrix.
    float x2 = q.x + q.x;
    float y2 = q.y + q.y;
    float z2 = q.z + q.z;
    float xx2 = q.x * x2, yy2 = q.y * y2, zz2 = q.z * z2;
    float xy2 = q.x * y2, xz2 = q.x * z2, yz2 = q.y * z2;
    float wx2 = q.w * x2, wy2 = q.w * y2, wz2 = q.w * z2;

    float* m = dst->m;
    m[0] = 1.0f - yy2 - zz2;
    m[1] = xy2 + wz2;
    m[2] = xz2 - wy2;
    m[3] = 0.0f;
    m[4] = xy2 - wz2;
    m[5] = 1.0f - xx2 - zz2;
    m[6] = yz2 + wx2;
    m[7] = 0.0f;
    m[8] = xz2 + wy2;
    m[9] = yz2 - wx2;
    m[10] = 1.0f - xx2 - yy2;
    m[11] = 0.0f;
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
}

void Mat4::createTranslation(float x, float y, float z, Mat4* dst) {
    ENGINE_ASSERT(dst);
    *dst = IDENTITY;
    dst->m[12] = x;
    dst->m[13] = y;
    dst->m[14] = z;
}

bool Mat4::decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const {
    // The translation is written before any failure can occur, so it is set even when decompose
    // later returns false.
    if (translation) *translation = Vec3(m[12], m[13], m[14]);
    if (!scale && !rotation) return true;

    Vec3 xaxis(m[0], m[1], m[2]);
    Vec3 yaxis(m[4], m[5], m[6]);
    Vec3 zaxis(m[8], m[9], m[10]);
    // Each scale is the length of one basis column. For example, a column (0, 3, 0) gives 3.
    float scaleX = std::sqrt(xaxis.dot(xaxis));
    float scaleY = std::sqrt(yaxis.dot(yaxis));
    float scaleZ = std::sqrt(zaxis.dot(zaxis));
    // A mirrored matrix keeps a proper rotation by giving the z axis the flip.
    if (determinant() < 0.0f) scaleZ = -scaleZ;
    if (scale) *scale = Vec3(scaleX, scaleY, scaleZ);

    if (!rotation) return true;
    // Scale and translation have already been written when this check fails; only the rotation
    // stays unwritten.
    if (std::fabs(scaleX) < kMathTolerance || std::fabs(scaleY) < kMathTolerance ||
        std::fabs(scaleZ) < kMathTolerance) {
        return false;
    }

    auto divide = [](Vec3& v, float s) {
        float inv = 1.0f / s;
        v = Vec3(v.x * inv, v.y * inv, v.z * inv);
    };
    divide(xaxis, scaleX);
    divide(yaxis, scaleY);
    divide(zaxis, scaleZ);

    // For a pure rotation, trace equals 4*w*w. The identity gives trace 4, s = 0.5/2 = 0.25 and w
    // = 0.25/0.25 = 1.
    float trace = xaxis.x + yaxis.y + zaxis.z + 1.0f;
    Quaternion q;
    if (trace > 1e-6f) {
        float s = static_cast<float>(0.5 / std::sqrt(static_cast<double>(trace)));
        q.w = 0.25f / s;
        q.x = (yaxis.z - zaxis.y) * s;
        q.y = (zaxis.x - xaxis.z) * s;
        q.z = (xaxis.y - yaxis.x) * s;
    } else if (xaxis.x > yaxis.y && xaxis.x > zaxis.z) {
        float s = static_cast<float>(0.5 / std::sqrt(1.0 + xaxis.x - yaxis.y - zaxis.z));
        q.x = 0.25f / s;
        q.y = (yaxis.x + xaxis.y) * s;
        q.z = (zaxis.x + xaxis.z) * s;
        q.w = (yaxis.z - zaxis.y) * s;
    } else if (yaxis.y > zaxis.z) {
        float s = static_cast<float>(0.5 / std::sqrt(1.0 + yaxis.y - xaxis.x - zaxis.z));
        q.x = (yaxis.x + xaxis.y) * s;
        q.y = 0.25f / s;
        q.z = (zaxis.y + yaxis.z) * s;
        q.w = (zaxis.x - xaxis.z) * s;
    } else {
        float s = static_cast<float>(0.5 / std::sqrt(1.0 + zaxis.z - xaxis.x - yaxis.y));
        q.x = (zaxis.x + xaxis.z) * s;
        q.y = (zaxis.y + yaxis.z) * s;
        q.z = 0.25f / s;
        q.w = (xaxis.y - yaxis.x) * s;
    }
    *rotation = q;
    return true;
}

bool Mat4::getRotation(Quaternion* rotation) const {
    // Scale and translation are passed as null so that only the rotation is written. It fails for
    // a (near) zero scale.
    return decompose(nullptr, rotation, nullptr);
}

namespace {

// The 2x2 minors of the top two rows (a) and the bottom two rows (b), from
// which both the determinant and the adjugate are expanded.
struct Minors {
    // The a minors are taken from the first eight elements and the b minors from the last eight.
    float a0, a1, a2, a3, a4, a5;
    float b0, b1, b2, b3, b4, b5;

    explicit Minors(const float* m)
        : a0(m[0] * m[5] - m[1] * m[4]),
          a1(m[0] * m[6] - m[2] * m[4]),
          a2(m[0] * m[7] - m[3] * m[4]),
          a3(m[1] * m[6] - m[2] * m[5]),
          a4(m[1] * m[7] - m[3] * m[5]),
          a5(m[2] * m[7] - m[3] * m[6]),
          b0(m[8] * m[13] - m[9] * m[12]),
          b1(m[8] * m[14] - m[10] * m[12]),
          b2(m[8] * m[15] - m[11] * m[12]),
          b3(m[9] * m[14] - m[10] * m[13]),
          b4(m[9] * m[15] - m[11] * m[13]),
          b5(m[10] * m[15] - m[11] * m[14]) {}

    // Laplace expansion by complementary minors, which needs 12 two-by-two products in place of a
    // full cofactor expansion.
    float determinant() const { return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0; }
};

}  // namespace

float Mat4::determinant() const {
    return Minors(m).determinant();
}

bool Mat4::inverse() {
    const Minors k(m);
    float det = k.determinant();
    // The absolute value lets mirrored matrices with a negative determinant still invert. m is
    // untouched on failure because the adjugate is built aside.
    if (std::fabs(det) <= kMathTolerance) return false;

    // Each adjugate entry is a cofactor expanded from three of the shared minors and three
    // elements of m.
    float adj[16];
    adj[0] = m[5] * k.b5 - m[6] * k.b4 + m[7] * k.b3;
    adj[1] = -m[1] * k.b5 + m[2] * k.b4 - m[3] * k.b3;
    adj[2] = m[13] * k.a5 - m[14] * k.a4 + m[15] * k.a3;
    adj[3] = -m[9] * k.a5 + m[10] * k.a4 - m[11] * k.a3;
    adj[4] = -m[4] * k.b5 + m[6] * k.b2 - m[7] * k.b1;
    adj[5] = m[0] * k.b5 - m[2] * k.b2 + m[3] * k.b1;
    adj[6] = -m[12] * k.a5 + m[14] * k.a2 - m[15] * k.a1;
    adj[7] = m[8] * k.a5 - m[10] * k.a2 + m[11] * k.a1;
    adj[8] = m[4] * k.b4 - m[5] * k.b2 + m[7] * k.b0;
    adj[9] = -m[0] * k.b4 + m[1] * k.b2 - m[3] * k.b0;
    adj[10] = m[12] * k.a4 - m[13] * k.a2 + m[15] * k.a0;
    adj[11] = -m[8] * k.a4 + m[9] * k.a2 - m[11] * k.a0;
    adj[12] = -m[4] * k.b3 + m[5] * k.b1 - m[6] * k.b0;
    adj[13] = m[0] * k.b3 - m[1] * k.b1 + m[2] * k.b0;
    adj[14] = -m[12] * k.a3 + m[13] * k.a1 - m[14] * k.a0;
    adj[15] = m[8] * k.a3 - m[9] * k.a1 + m[10] * k.a0;

    // Multiplies by one reciprocal instead of performing 16 divisions.
    float inv = 1.0f / det;
    for (int i = 0; i < 16; ++i)
        m[i] = adj[i] * inv;
    return true;
}

Mat4 Mat4::getInversed() const {
    Mat4 copy(*this);
    copy.inverse();
    return copy;
}

void Mat4::multiply(const Mat4& mat) {
    // Passing this as both an input and the destination relies on the scratch array in the static
    // multiply.
    multiply(*this, mat, this);
}

namespace {

// No rotation, scale, skew or projection: at most a translation.
bool isTranslation(const float* m) {
    // The comparisons are exact, so any tiny rotation, scale or rounding residue sends the product
    // down the general path.
    return m[0] == 1.0f && m[5] == 1.0f && m[10] == 1.0f && m[15] == 1.0f && m[1] == 0.0f && m[2] == 0.0f &&
           m[3] == 0.0f && m[4] == 0.0f && m[6] == 0.0f && m[7] == 0.0f && m[8] == 0.0f && m[9] == 0.0f &&
           m[11] == 0.0f;
}

}  // namespace

void Mat4::multiply(const Mat4& m1, const Mat4& m2, Mat4* dst) {
    ENGINE_ASSERT(dst);
    // Built aside so that dst may be m1 or m2.
    float product[16];
    if (isTranslation(m2.m)) {
        // Most nodes only move: the sums of the full product below, less
        // their terms with a factor 0, and in the same order, so the result
        // is the same to the bit (0 + x keeps x, and makes a zero +0 as the
        // full sum does).
        const float tx = m2.m[12], ty = m2.m[13], tz = m2.m[14];
        // Columns 0 to 2 of m2 are identity columns, so the product's first three columns are m1's
        // own.
        for (int i = 0; i < 12; ++i)
            product[i] = 0.0f + m1.m[i];
        // Column 3 is m1 times (tx, ty, tz, 1). For example, translations of (5,0,0) in m1 and
        // (2,0,0) in m2 give m[12] = 2 + 5 = 7.
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            sum += m1.m[r] * tx;
            sum += m1.m[4 + r] * ty;
            sum += m1.m[8 + r] * tz;
            sum += m1.m[12 + r];
            product[12 + r] = sum;
        }
        std::memcpy(dst->m, product, sizeof(product));
        return;
    }
    // The element in row r, column c is row r of m1 dotted with column c of m2. k runs in the same
    // order as the fast path, so both round alike.
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += m1.m[k * 4 + r] * m2.m[c * 4 + k];
            product[c * 4 + r] = sum;
        }
    }
    // The copy happens only after every element is computed, which is what makes aliasing dst with
    // m1 or m2 work.
    std::memcpy(dst->m, product, sizeof(product));
}

void Mat4::transformVector(float x, float y, float z, float w, Vec3* dst) const {
    ENGINE_ASSERT(dst);
    *dst = Vec3(x * m[0] + y * m[4] + z * m[8] + w * m[12], x * m[1] + y * m[5] + z * m[9] + w * m[13],
                x * m[2] + y * m[6] + z * m[10] + w * m[14]);
}

void Mat4::transformVector(const Vec4& v, Vec4* dst) const {
    ENGINE_ASSERT(dst);
    *dst = Vec4(v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12],
                v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13],
                v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14],
                v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15]);
}

// Post-multiplies, so the offset is applied in the matrix's local axes. It always takes multiply's
// fast translation path.
void Mat4::translate(float x, float y, float z) {
    Mat4 t;
    createTranslation(x, y, z, &t);
    multiply(*this, t, this);
}

void Mat4::transpose() {
    // Swaps each element below the diagonal with its mirror above it; the diagonal stays in place.
    for (int c = 0; c < 4; ++c) {
        for (int r = c + 1; r < 4; ++r) {
            float tmp = m[c * 4 + r];
            m[c * 4 + r] = m[r * 4 + c];
            m[r * 4 + c] = tmp;
        }
    }
}

}  // namespace engine
