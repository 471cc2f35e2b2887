// Curve models read as paths: the polyline through their control points in global space, walked
// by arc length with u clamped to the path. See README: paths.
#include "content_calls.h"
#include "host_state.h"
#include "transforms.h"

#include <cmath>
#include <vector>

namespace zrsim {

namespace {

// Narrows resolveIn to curve models. The caller may use s and e when the result is 0; on
// kWrongKind they have already been passed to resolveIn, so the status must be tested first.
HostStatus resolvePath(SceneHandle* scene, const ElementHandle* curve, Scene** s, Element** e)
{
    HostStatus st = resolveIn(scene, curve, kChapterModel, s, e);
    if (st != 0) return st;
    if ((*e)->modelType != kModelCurve && (*e)->modelType != kModelCurveAlternate) return HostStatus(kWrongKind);
    return HostStatus(0);
}

// Gives one point per control vertex, in order. Vertices are row vectors, so translation sits in
// row 3 of the matrix: with no rotation or scale and a row 3 of 10, 0, 0, vertex (1, 2, 3) becomes
// (11, 2, 3).
std::vector<Vec3> globalPoints(const Scene& scene, const Element& curve)
{
    Mat4 g = globalMatrix(scene, curve);
    std::vector<Vec3> points;
    for (const VertexRecord& v : curve.vertices) {
        Vec3 p;
        p.x = v.x * g.m[0][0] + v.y * g.m[1][0] + v.z * g.m[2][0] + g.m[3][0];
        p.y = v.x * g.m[0][1] + v.y * g.m[1][1] + v.z * g.m[2][1] + g.m[3][1];
        p.z = v.x * g.m[0][2] + v.y * g.m[1][2] + v.z * g.m[2][2] + g.m[3][2];
        points.push_back(p);
    }
    return points;
}

double distance(const Vec3& a, const Vec3& b)
{
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
}

// Adds the straight segments without closing the path back to its start. Points (0,0,0), (3,4,0),
// (3,4,2) give 5 + 2 = 7; an empty or single-point path gives 0.
double pathLength(const std::vector<Vec3>& points)
{
    double total = 0.0;
    for (size_t i = 1; i < points.size(); ++i) total += distance(points[i - 1], points[i]);
    return total;
}

// The point at arc length u, clamped to the path; a path without points is the origin.
Vec3 pointAt(const std::vector<Vec3>& points, double u)
{
    if (points.empty()) return {};
    // Written as a negation so that NaN also lands on the first point.
    if (!(u > 0.0)) return points.front();
    for (size_t i = 1; i < points.size(); ++i) {
        double step = distance(points[i - 1], points[i]);
        // The step test keeps repeated points from causing a division by zero. On the path of
        // length 7 above, u = 6 passes the first segment, leaves 1, and stops halfway along the
        // second at (3,4,1).
        if (u <= step && step > 0.0) {
            double k = u / step;
            const Vec3& a = points[i - 1];
            const Vec3& b = points[i];
            return {a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.z + (b.z - a.z) * k};
        }
        u -= step;
    }
    // Reached when u exceeds the length, through rounding for instance, or when there is just one
    // point.
    return points.back();
}

}  // namespace

}  // namespace zrsim

using namespace zrsim;

extern "C" HostStatus SAA_curveGetLength(SceneHandle* scene, const ElementHandle* curve, int32_t a, int32_t b, float* length)
{
    (void)a;
    (void)b;
    return hostCall("SAA_curveGetLength", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolvePath(scene, curve, &s, &e);
        if (st != 0) return st;
        // Tested after the curve, so a bad curve is reported ahead of a bad output pointer.
        if (missing(length)) return HostStatus(kBadCount);
        *length = static_cast<float>(pathLength(globalPoints(*s, *e)));
        return HostStatus(0);
    });
}

// n samples evenly from u0 to u1 (one sample: u0); the two integers besides are recorded only.
extern "C" HostStatus SAA_curveGetSamples(SceneHandle* scene, const ElementHandle* curve, int32_t a, int32_t b,
                                          float u0, float u1, int32_t n_samples, int32_t c, VertexRecord* points,
                                          int32_t* count)
{
    (void)a;
    (void)b;
    (void)c;
    return hostCall("SAA_curveGetSamples", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolvePath(scene, curve, &s, &e);
        if (st != 0) return st;
        // Rejecting counts below 1 comes before any write. The caller must provide room for
        // n_samples records.
        if (n_samples < 1 || missing(points, count)) return HostStatus(kBadCount);
        std::vector<Vec3> path = globalPoints(*s, *e);
        double total = pathLength(path);
        for (int32_t i = 0; i < n_samples; ++i) {
            // u0 and u1 are lengths in global units, not fractions. From 0 to 6 with 4 samples
            // gives 0, 2, 4, 6; a single sample is handled apart because n_samples - 1 would be
            // zero.
            double u = n_samples == 1 ? u0 : u0 + (static_cast<double>(u1) - u0) * i / (n_samples - 1);
            // Caps the upper end; pointAt handles values below zero.
            if (u > total) u = total;
            Vec3 p = pointAt(path, u);
            points[i] = VertexRecord{p.x, p.y, p.z, 1.0};
        }
        *count = n_samples;
        return HostStatus(0);
    });
}
