// The orthographic render's geometry: the framing rectangle on the model's bounding box, the rig
// of nulls that carries the camera, and the per-frame distances at which the rectangle fills a
// picture seen through a 0.006-degree field of view.
#include "keyframe_effects/ortho_render.h"

#include <float.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "curve_library/array_alloc.h"

namespace {

// 0.006 degrees in radians.
constexpr double kOrthoFieldOfView = 0.00010471975199999999;
// The near plane sits this fraction short of what it must show.
constexpr double kNearMargin = 0.9999997;

// Degenerate rectangles give distances beyond float; they are carried as the largest float
// rather than converted out of range.
float narrow(double value)
{
    // A NaN fails both comparisons and passes through as NaN. Only values past the float range,
    // infinities included, are clamped.
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return (float)value;
}

double length3(const double v[3]) { return sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Row-vector convention: the first three rows of m carry the axes and the fourth the translation.
// With unit axes and a fourth row of (10, 0, 0), the point (1, 2, 3) becomes (11, 2, 3).
// Coordinates are rounded to float first, then summed in double.
void worldPoint(const VertexRecord& p, const Matrix4f m, double out[3])
{
    double x = (float)p.x, y = (float)p.y, z = (float)p.z;
    for (int c = 0; c < 3; ++c) out[c] = x * m[0][c] + y * m[1][c] + z * m[2][c] + m[3][c];
}

// Gives zeroed memory, or null on failure, which each caller has to test.
float* allocateFrames(int32_t n) { return (float*)calloc((size_t)n, sizeof(float)); }

// The place is in world coordinates and is set before the null is hung under the frame rectangle.
// The null is created straight into the record's handle, so a failure in a later step still leaves
// it recorded there.
HostStatus placeNull(OrthoRenderInstance* record, ElementHandle* null, const float place[3])
{
    HostStatus st = SAA_nullCreate(&record->scene, null);
    if (st != 0) return st;
    st = SAA_modelSetTranslation(&record->scene, null, 1, 1, 1, place[0], place[1], place[2]);
    if (st != 0) return st;
    return SAA_modelSetParent(&record->scene, null, &record->frameRectangle);
}

// Needs keyTimes already filled, which solveFrames does. The record's keyHandles is shared scratch
// that every call overwrites, so afterwards it holds the handles of the last curve keyed and no
// other; setOrthoCurveKeys fetches them afresh for that reason.
HostStatus keyCurve(OrthoRenderInstance* record, const ElementHandle* curve, const float* values)
{
    SceneHandle* scene = &record->scene;
    int32_t n = record->frameCount;
    HostStatus st = SAA_fcurveKeyCreate(scene, curve, n, record->keyHandles);
    if (st != 0) return st;
    st = SAA_fcurveKeySetTime(scene, curve, n, record->keyHandles, record->keyTimes);
    if (st != 0) return st;
    return SAA_fcurveKeySetValue(scene, curve, n, record->keyHandles, values);
}

// Frame by frame, from the model's global matrix at that frame. `candidates` holds 12 arrays of n.
HostStatus solveFrames(OrthoRenderInstance* record, float* candidates, const ElementHandle* path,
                       const ElementHandle* percentageCurve, int16_t pathAnimated, float pathLength,
                       const float centre[3])
{
    SceneHandle* scene = &record->scene;
    int32_t n = record->frameCount;
    for (int32_t j = 0; j < n; ++j) {
        int32_t frame = record->startFrame + j;
        HostStatus st = SAA_frame2Seconds(scene, frame, &record->keyTimes[j]);
        if (st != 0) return st;
        float t = record->keyTimes[j];
        // The evaluation has to come before the matrix is read, or m would describe the model at
        // some other time.
        st = SAA_updatelistEvalElement(scene, &record->model, t);
        if (st != 0) return st;
        Matrix4f m;
        st = SAA_modelGetMatrix(scene, &record->model, 1, m);
        if (st != 0) return st;
        // On an animated path the translation row is replaced by the path sample. The point starts
        // as the model's own position, so a sample that is not delivered changes nothing.
        if (pathAnimated) {
            VertexRecord point = {m[3][0], m[3][1], m[3][2], 1.0};
            st = samplePathPR(record, path, percentageCurve, pathLength, &point, t);
            if (st != 0) return st;
            m[3][0] = (float)point.x;
            m[3][1] = (float)point.y;
            m[3][2] = (float)point.z;
        }
        // Overwrites the world points each frame, so after the loop the record holds those of the
        // last frame, not those the nulls were placed from.
        setOrthoWorldPoints(record, m);
        OrthoFraming framing;
        solveFramingPR(record, &framing, j);

        // One run of n values per coordinate, so that each run can be keyed onto a curve as it
        // stands. With n = 10, candidate 2, y, frame index 4 lands at (2 * 3 + 1) * 10 + 4 = 74.
        for (int k = 0; k < 4; ++k)
            for (int c = 0; c < 3; ++c) candidates[(k * 3 + c) * n + j] = framing.candidates[k][c];
        // The frame the scene stands on also sets the nulls and the camera directly, using
        // candidate 0 with its own near and far. If currentFrame lies outside the range, this
        // block does not run and the camera keeps its position.
        if (frame == record->currentFrame) {
            for (int k = 0; k < 4; ++k) {
                const float* p = framing.candidates[k];
                st = SAA_modelSetTranslation(scene, &record->positionNulls[k], 1, 1, 1, p[0], p[1], p[2]);
                if (st != 0) return st;
            }
            const float* p0 = framing.candidates[0];
            st = SAA_cameraSetPosition(scene, &record->camera, p0[0], p0[1], p0[2]);
            if (st != 0) return st;
            // The interest is the centre bakeFramingPR worked out before the loop, not the centre
            // of this frame's rectangle.
            st = SAA_cameraSetInterest(scene, &record->camera, centre[0], centre[1], centre[2]);
            if (st != 0) return st;
            st = SAA_cameraSetNear(scene, &record->camera, framing.fit[kFitNear0]);
            if (st != 0) return st;
            st = SAA_cameraSetFar(scene, &record->camera, framing.fit[kFitFar0]);
            if (st != 0) return st;
        }
        for (int a = 0; a < 4; ++a) record->fitArrays[a][j] = framing.fit[a];
    }
    return 0;
}

// When the camera already has a curve on the channel, the host would hand it back as the rig's:
// its keys are kept aside and the curve removed, so that the rig's curve is a new, active one.
HostStatus takeOwnCurve(OrthoRenderInstance* record, int32_t which,
                        HostStatus (*getter)(SceneHandle*, const ElementHandle*, ElementHandle*))
{
    // A handle with -1 in words[2] is the empty one that isMadeHandle tests for.
    ElementHandle own;
    memset(&own, 0, sizeof own);
    own.words[2] = -1;
    HostStatus st = getter(&record->scene, &record->camera, &own);
    if (st != 0) return st;
    int16_t valid = 0;
    st = SAA_elementIsValid(&record->scene, &own, &valid);
    // No curve of the camera's own is a success: the taken flag stays clear and giveBackOwnCurve
    // will have nothing to do.
    if (st != 0 || !valid) return st;
    FcurveSnapshot* snapshot = &record->ownNearFar[which];
    fcurveSnapshotInit(snapshot);
    snapshot->curve = own;
    st = fcurveSnapshotCapture(&record->scene, snapshot);
    // Destroyed only once the capture has succeeded, since the snapshot is then the sole copy of
    // the keys.
    if (st == 0) st = SAA_fcurveDestroy(&record->scene, &own);
    if (st != 0) {
        fcurveSnapshotFree(snapshot);
        return st;
    }
    // Set last, so the flag means both that the snapshot is complete and that the curve is gone
    // from the camera.
    record->ownNearFarTaken[which] = 1;
    return 0;
}

}  // namespace

HostStatus giveBackOwnCurve(OrthoRenderInstance* record, int32_t which,
                            HostStatus (*creator)(SceneHandle*, const ElementHandle*, ElementHandle*))
{
    if (!record->ownNearFarTaken[which]) return 0;
    FcurveSnapshot* snapshot = &record->ownNearFar[which];
    // The handle in the snapshot named the destroyed curve; the creator writes the new curve's
    // handle over it, and the restore below works on that one.
    HostStatus st = creator(&record->scene, &record->camera, &snapshot->curve);
    if (st != 0) return st;
    // The activation curves went with the curve; they are made again so that the restore has
    // somewhere to put their keys.
    for (FcurveSnapshot* level = snapshot; level->activation; level = level->activation) {
        // Works from the outer curve inward, because each activation curve is created on the curve
        // one level above, whose handle must already be the new one.
        st = SAA_fcurveCreateActivation(&record->scene, &level->curve, &level->activation->curve);
        if (st != 0) return st;
    }
    st = fcurveSnapshotRestore(&record->scene, snapshot);
    if (st != 0) return st;
    // Reached only after a full restore. Clearing the flag makes a second call do nothing, while a
    // failure further up leaves both snapshot and flag in place.
    fcurveSnapshotFree(snapshot);
    record->ownNearFarTaken[which] = 0;
    return 0;
}

// A handle that is merely zeroed counts as made, because 0 is not -1. clearOrthoHandles therefore
// has to run on a new record before this test means anything.
bool isMadeHandle(const ElementHandle* handle) { return handle->words[2] != -1; }

void clearOrthoHandles(OrthoRenderInstance* record)
{
    // The camera's own near and far curves are not in this list; ownNearFarTaken tells whether
    // those are held.
    ElementHandle* handles[] = {&record->camera, &record->model, &record->frameRectangle, &record->savedSelection,
                                &record->centreNull, &record->farCurve, &record->nearCurve};
    for (ElementHandle* h : handles) {
        memset(h, 0, sizeof *h);
        h->words[2] = -1;
    }
    for (int k = 0; k < 4; ++k) {
        memset(&record->upNulls[k], 0, sizeof record->upNulls[k]);
        record->upNulls[k].words[2] = -1;
        memset(&record->positionNulls[k], 0, sizeof record->positionNulls[k]);
        record->positionNulls[k].words[2] = -1;
        for (int c = 0; c < 3; ++c) {
            memset(&record->positionCurves[k][c], 0, sizeof record->positionCurves[k][c]);
            record->positionCurves[k][c].words[2] = -1;
        }
    }
}

void setOrthoWorldPoints(OrthoRenderInstance* record, const Matrix4f m)
{
    // Reads the corners and the depth point that buildFrameRectPR chose, so that has to run first.
    for (int k = 0; k < 4; ++k) worldPoint(record->rectanglePoints[k], m, record->worldPoints[k]);
    worldPoint(record->depthPoint, m, record->worldDepthPoint);
}

void orthoEdgeLengths(const OrthoRenderInstance* record, double* e, double* f)
{
    const double(*w)[3] = record->worldPoints;
    // e is the edge from corner 0 to corner 1 and f the edge from corner 0 to corner 3, the same
    // pair solveFramingPR measures.
    double a[3] = {w[1][0] - w[0][0], w[1][1] - w[0][1], w[1][2] - w[0][2]};
    double b[3] = {w[3][0] - w[0][0], w[3][1] - w[0][1], w[3][2] - w[0][2]};
    *e = length3(a);
    *f = length3(b);
}

HostStatus buildFrameRectPR(OrthoRenderInstance* record)
{
    SceneHandle* scene = &record->scene;
    float mnx = 0, mny = 0, mnz = 0, mxx = 0, mxy = 0, mxz = 0;
    HostStatus st = SAA_modelGetBoundingBox(scene, &record->model, &mnx, &mny, &mnz, &mxx, &mxy, &mxz);
    if (st != 0) return st;
    float sx = 1, sy = 1, sz = 1;
    st = SAA_modelGetScaling(scene, &record->model, 1, &sx, &sy, &sz);
    if (st != 0) return st;
    // Extents are compared after scaling, because the thinnest axis as seen in the scene decides
    // the face; the absolute value covers a negative scale. A box of 10 by 2 by 5 has y thinnest
    // and gets its rectangle on the maximum y face.
    double dx = fabs((double)(float)(mxx * sx) - (double)(float)(mnx * sx));
    double dy = fabs((double)(float)(mxy * sy) - (double)(float)(mny * sy));
    double dz = fabs((double)(float)(mxz * sz) - (double)(float)(mnz * sz));

    VertexRecord* p = record->rectanglePoints;
    // Ties go to x first, then y, so a cube uses the x face. In each case the corners are ordered
    // so that edge 0-1 crossed with edge 0-3 points along the positive thin axis, out of the box.
    // solveFramingPR relies on this to tell the front from behind; reordering the corners would
    // swap the two sides or the roles of e and f.
    if (dx <= dy && dx <= dz) {
        p[0] = {mxx, mny, mnz, 0.0};
        p[1] = {mxx, mxy, mnz, 0.0};
        p[2] = {mxx, mxy, mxz, 0.0};
        p[3] = {mxx, mny, mxz, 0.0};
        // Lies straight across the box from corner 0, so the step between them is exactly the
        // box's extent along the thin axis. The other two cases keep this too.
        record->depthPoint = {mnx, mny, mnz, 0.0};
    } else if (dy <= dz) {
        p[0] = {mnx, mxy, mnz, 0.0};
        p[1] = {mnx, mxy, mxz, 0.0};
        p[2] = {mxx, mxy, mxz, 0.0};
        p[3] = {mxx, mxy, mnz, 0.0};
        record->depthPoint = {mnx, mny, mnz, 0.0};
    } else {
        p[0] = {mnx, mny, mxz, 0.0};
        p[1] = {mxx, mny, mxz, 0.0};
        p[2] = {mxx, mxy, mxz, 0.0};
        p[3] = {mnx, mxy, mxz, 0.0};
        record->depthPoint = {mnx, mny, mnz, 0.0};
    }

    st = SAA_splineCreate(scene, 0, 1, 4, record->rectanglePoints, &record->frameRectangle);
    if (st != 0) return st;
    Matrix4f m;
    // The corners are unscaled model coordinates, so the rectangle needs the model's own matrix to
    // lie on the box. It is parented after that, to follow the model.
    st = SAA_modelGetMatrix(scene, &record->model, 1, m);
    if (st != 0) return st;
    st = SAA_modelSetMatrix(scene, &record->frameRectangle, 1, 1, 1, m);
    if (st != 0) return st;
    return SAA_modelSetParent(scene, &record->frameRectangle, &record->model);
}

HostStatus bakeFramingPR(OrthoRenderInstance* record)
{
    SceneHandle* scene = &record->scene;
    // A play range that ends before it starts has no frame to frame.
    int64_t frames = (int64_t)record->endFrame - (int64_t)record->startFrame + 1;
    // The upper bound keeps 12 * n within int32_t for the candidate array below, and the 64-bit
    // count keeps the subtraction from overflowing. Frames 1 to 100 give 100; 5 to 4 gives 0 and
    // is refused.
    if (frames < 1 || frames > INT32_MAX / 12) return 95;
    int32_t n = (int32_t)frames;
    record->frameCount = n;

    // These arrays belong to the record, so an early return leaves them there rather than freeing
    // them here.
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c)
            if (!(record->exactPositions[k][c] = allocateFrames(n))) return 95;
    for (int a = 0; a < 4; ++a)
        if (!(record->exactNearFar[a] = allocateFrames(n))) return 95;
    ScratchArray<float> candidates(12 * n);
    if (!candidates) return 95;
    for (int a = 0; a < 4; ++a)
        if (!(record->fitArrays[a] = allocateFrames(n))) return 95;
    if (!(record->keyTimes = allocateFrames(n))) return 95;
    if (!(record->keyHandles = (KeyHandle*)calloc((size_t)n, sizeof(KeyHandle)))) return 95;

    HostStatus st = 0;
    // Unlike the up nulls, these get no parent: the values keyed onto them are world positions
    // that already contain the model's movement.
    for (int k = 0; k < 4; ++k) {
        st = SAA_nullCreate(scene, &record->positionNulls[k]);
        if (st != 0) return st;
        ElementHandle* curves = record->positionCurves[k];
        st = SAA_modelFcurveCreateTranslation(scene, &record->positionNulls[k], &curves[0], &curves[1], &curves[2]);
        if (st != 0) return st;
    }

    Matrix4f m;
    st = SAA_modelGetMatrix(scene, &record->model, 1, m);
    if (st != 0) return st;
    setOrthoWorldPoints(record, m);
    const double(*w)[3] = record->worldPoints;
    // One null at the middle of each rectangle edge. The remainder closes the loop, so the fourth
    // edge runs from corner 3 back to corner 0.
    for (int k = 0; k < 4; ++k) {
        const double* a = w[k];
        const double* b = w[(k + 1) % 4];
        float place[3] = {(float)((a[0] + b[0]) / 2), (float)((a[1] + b[1]) / 2), (float)((a[2] + b[2]) / 2)};
        st = placeNull(record, &record->upNulls[k], place);
        if (st != 0) return st;
    }
    // The midpoint of the diagonal from corner 0 to corner 2. It places the centre null and is
    // also the camera's interest in solveFrames.
    float centre[3] = {(float)((w[0][0] + w[2][0]) / 2), (float)((w[0][1] + w[2][1]) / 2),
                       (float)((w[0][2] + w[2][2]) / 2)};
    st = placeNull(record, &record->centreNull, centre);
    if (st != 0) return st;

    // Both of the camera's own curves must be off before the rig's are created. Slot 0 holds near
    // and slot 1 far, and giveBackOwnCurve has to be called with the same numbering.
    st = takeOwnCurve(record, 0, SAA_cameraFcurveGetNear);
    if (st != 0) return st;
    st = takeOwnCurve(record, 1, SAA_cameraFcurveGetFar);
    if (st != 0) return st;
    st = SAA_cameraFcurveCreateNear(scene, &record->camera, &record->nearCurve);
    if (st != 0) return st;
    st = SAA_cameraFcurveCreateFar(scene, &record->camera, &record->farCurve);
    if (st != 0) return st;

    ElementHandle path, percentageCurve;
    int16_t pathAnimated = 0;
    float pathLength = -1.0f;
    st = findPathPR(record, &record->model, &path, &percentageCurve, &pathAnimated, &pathLength);
    if (st != 0) return st;

    // The model is evaluated at each frame in turn; the scene's own time comes back after.
    st = SAA_updatelistGet(scene);
    if (st != 0) return st;
    st = solveFrames(record, candidates.data, &path, &percentageCurve, pathAnimated, pathLength, centre);
    // Cleared even when the solving failed, so the update list fetched above is not left behind;
    // the solver's error is reported ahead of the clearing's.
    HostStatus cleared = SAA_updatelistClear(scene);
    if (st != 0) return st;
    if (cleared != 0) return cleared;

    // Keying waits until the loop is done, since both the key times and the values are complete
    // only then.
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c) {
            st = keyCurve(record, &record->positionCurves[k][c], &candidates.data[(k * 3 + c) * n]);
            if (st != 0) return st;
        }
    // The near and far curves start out matching candidate 0. The distances for the other
    // orientation stay in fitArrays.
    st = keyCurve(record, &record->nearCurve, record->fitArrays[kFitNear0]);
    if (st != 0) return st;
    return keyCurve(record, &record->farCurve, record->fitArrays[kFitFar0]);
}

HostStatus solveFramingPR(OrthoRenderInstance* record, OrthoFraming* framing, int32_t j)
{
    const double(*w)[3] = record->worldPoints;
    double c[3], a[3], b[3];
    // c is the rectangle's centre; a and b are the two edges leaving corner 0, whose cross product
    // gives the viewing direction.
    for (int i = 0; i < 3; ++i) {
        c[i] = (w[0][i] + w[2][i]) / 2;
        a[i] = w[1][i] - w[0][i];
        b[i] = w[3][i] - w[0][i];
    }
    double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    // This length is the rectangle's area. When it is 0.0001 or less, the normal is left
    // undivided, and unit stays false unless the next test replaces it.
    float normalLength = narrow(length3(n));
    bool unit = false;
    if (normalLength > 0.0001f) {
        for (double& v : n) v /= normalLength;
        unit = true;
    }
    // A nearly vertical normal is snapped to exactly up or down: (0.00001, -0.9999, 0.00002)
    // becomes (0, -1, 0). A rectangle with no area has a zero normal, which also lands here and
    // becomes (0, 1, 0).
    if (sqrt(n[2] * n[2] + n[0] * n[0]) < 0.00005) {
        n[0] = 0.0;
        n[1] = n[1] < 0 ? -1.0 : 1.0;
        n[2] = 0.0;
        unit = true;
    }

    double e = length3(a);
    double f = length3(b);
    double aspect = record->aspect;
    // g is the distance at which edge e fills the picture's width, h the one at which edge f fills
    // its height. The tiny angle makes them large: f = 10 gives h = 5 / tan(0.003 degrees), about
    // 95,493.
    double g = (e / 2) / tan(aspect * kOrthoFieldOfView / 2);
    double h = (f / 2) / tan(kOrthoFieldOfView / 2);
    double r = e / f;
    // The same two distances with the camera turned a quarter: at h1 edge e fills the height, at
    // g1 edge f fills the width.
    double h1 = h * r;
    double g1 = g / r;

    // From behind, the model lies between the camera and the rectangle, as deep as the box
    // reaches across its thin axis: near and far leave room for it on either side.
    double reach = 0.0;
    // The projection onto n is a true distance only when n has length 1; otherwise reach stays 0.
    if (unit) {
        double d[3] = {record->worldDepthPoint[0] - w[0][0], record->worldDepthPoint[1] - w[0][1],
                       record->worldDepthPoint[2] - w[0][2]};
        reach = fabs(d[0] * n[0] + d[1] * n[1] + d[2] * n[2]);
    }
    // The far plane must clear the whole box even when the requested depth is smaller than the box
    // is thick.
    double depth = record->depth > reach ? (double)record->depth : reach;
    auto nearAt = [&](double distance) {
        // With distance 95,493 and reach 2 this gives about 95,490.97. A model deeper than the
        // distance would make it negative, so it stops at 0.
        double v = (distance - reach) * kNearMargin;
        return narrow(v > 0 ? v : 0);
    };
    auto farAt = [&](double distance) { return narrow(distance + depth); };

    for (int i = 0; i < 3; ++i) {
        // Arrays 0 and 1 stand on the side the normal points to, 2 and 3 opposite; odd numbers are
        // the turned orientation. These use the height distance alone, without asking whether the
        // width fits too.
        record->exactPositions[0][i][j] = narrow(c[i] + h * n[i]);
        record->exactPositions[2][i][j] = narrow(c[i] - h * n[i]);
        record->exactPositions[1][i][j] = narrow(c[i] + h1 * n[i]);
        record->exactPositions[3][i][j] = narrow(c[i] - h1 * n[i]);
    }
    // The exact arrays alternate near and far, while the fit arrays hold both nears first, so the
    // two enums cannot stand in for each other.
    record->exactNearFar[kExactNear0][j] = nearAt(h);
    record->exactNearFar[kExactFar0][j] = farAt(h);
    record->exactNearFar[kExactNear1][j] = nearAt(h1);
    record->exactNearFar[kExactFar1][j] = farAt(h1);

    // Takes the larger distance, so that both edges fit. With aspect 1.5, e = 10 and f = 4, 6 < 10
    // selects g, about 63,662, over h, about 38,197. For the turned view 15 < 4 is false, so h1 is
    // used.
    double d0 = aspect * f < e ? g : h;
    double d1 = aspect * e < f ? g1 : h1;
    for (int i = 0; i < 3; ++i) {
        framing->candidates[0][i] = narrow(c[i] + d0 * n[i]);
        framing->candidates[2][i] = narrow(c[i] - d0 * n[i]);
        framing->candidates[1][i] = narrow(c[i] + d1 * n[i]);
        framing->candidates[3][i] = narrow(c[i] - d1 * n[i]);
    }
    // Near and far here come from the distance already rounded to float, whereas the exact arrays
    // use the unrounded one.
    double fit0 = narrow(d0);
    double fit1 = narrow(d1);
    framing->fit[kFitNear0] = nearAt(fit0);
    framing->fit[kFitFar0] = farAt(fit0);
    framing->fit[kFitNear1] = nearAt(fit1);
    framing->fit[kFitFar1] = farAt(fit1);
    return 0;
}

HostStatus findPathPR(OrthoRenderInstance* record, const ElementHandle* model, ElementHandle* path,
                      ElementHandle* percentageCurve, int16_t* pathFlag, float* length)
{
    SceneHandle* scene = &record->scene;
    *pathFlag = 0;
    // Both handles are emptied first, so every early return leaves them defined. With fewer than
    // two related elements, length is not written at all and keeps the caller's value.
    memset(path, 0, sizeof *path);
    path->words[2] = -1;
    memset(percentageCurve, 0, sizeof *percentageCurve);
    percentageCurve->words[2] = -1;

    int32_t cursor = 0;
    int32_t m = 0;
    HostStatus st = SAA_relationGetNbElements(scene, model, 0, 112, &cursor, &m);
    if (st != 0) return st;
    if (m < 2) return 0;
    ScratchArray<ElementHandle> list(m);
    if (!list) return 95;
    st = SAA_relationGetElements(scene, model, 112, cursor, m, list.data);
    if (st != 0) return st;
    *path = list[1];

    st = pathLengthPR(record, path, length);
    if (st != 0) return st;
    // No usable length still counts as success: path stays filled in, but the flag remains 0, and
    // solveFrames looks at the flag.
    if (*length < 0) return 0;
    st = SAA_modelFcurveGetPathPercentage(scene, model, percentageCurve);
    if (st != 0) return st;
    // The flag is set only when the percentage curve really exists; a path without one leaves the
    // model's own position in use.
    return SAA_elementIsValid(scene, percentageCurve, pathFlag);
}

HostStatus pathLengthPR(OrthoRenderInstance* record, const ElementHandle* path, float* length)
{
    int32_t type = -1;
    HostStatus st = SAA_modelGetType(&record->scene, path, &type);
    if (st != 0) return st;
    // A length the host does not give means no path to follow.
    *length = -1.0f;
    if (type == 6 || type == 9) SAA_curveGetLength(&record->scene, path, 2, 0, length);
    return 0;
}

HostStatus samplePathPR(OrthoRenderInstance* record, const ElementHandle* path, const ElementHandle* percentageCurve,
                        float length, VertexRecord* point, float time)
{
    float percentage = 0.0f;
    HostStatus st = SAA_fcurveEval(&record->scene, percentageCurve, time, &percentage);
    if (st != 0) return st;
    // Turns a percentage into a distance along the path: 40 on a length of 250 gives 40 * 2.5 =
    // 100. The sample is then asked for with u as both start and end, as point has room for one.
    float u = percentage * (length / 100);
    int32_t count = 0;
    // A sample the host does not give leaves the model's own position in the point.
    SAA_curveGetSamples(&record->scene, path, 2, 0, u, u, 1, 1, point, &count);
    return 0;
}

HostStatus setOrthoCurveKeys(OrthoRenderInstance* record, const ElementHandle* curve, const float* values)
{
    // Expects the curve to carry frameCount keys already, as keyCurve leaves it. Only the values
    // change; the key times stay as they were.
    HostStatus st = SAA_fcurveGetKeys(&record->scene, curve, record->frameCount, record->keyHandles);
    if (st != 0) return st;
    return SAA_fcurveKeySetValue(&record->scene, curve, record->frameCount, record->keyHandles, values);
}
