// Rendering: no pictures are made; each render is recorded with the render settings and the
// first camera as it stands at every frame of the play range. See README: render.
#include "camera_follow.h"
#include "host_state.h"

#include <cmath>

namespace zrsim {

namespace {

Vec3 crossProduct(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Returns false and leaves the vector alone when it is too short to have a direction, which avoids
// dividing by zero. The caller then picks a substitute.
bool normalised(Vec3* v)
{
    double l = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    if (l < 1e-12) return false;
    v->x /= l;
    v->y /= l;
    v->z /= l;
    return true;
}

// The up row of the camera's look-at matrix, as SAA_cameraGetMatrix gives it.
Vec3 cameraUpRow(const Scene& scene, const Element& camera, const Vec3& eye, const Vec3& interest)
{
    Vec3 back{eye.x - interest.x, eye.y - interest.y, eye.z - interest.z};
    // With the eye at the interest there is no view direction, so +Z stands in.
    if (!normalised(&back)) back = {0.0, 0.0, 1.0};
    Vec3 right = crossProduct(followedCameraUp(scene, camera), back);
    if (!normalised(&right)) {
        // Reached when the up vector is parallel to the view. With the eye at (0, 5, 0), the
        // interest at the origin and up (0, 1, 0), this gives right (1, 0, 0) and so a top of (0,
        // 0, -1).
        right = crossProduct(Vec3{0.0, 0.0, -1.0}, back);
        if (!normalised(&right)) right = {1.0, 0.0, 0.0};
    }
    Vec3 top = crossProduct(back, right);
    double roll = radians(channelValue(scene, camera, kChannelRoll));
    double c = std::cos(roll), s = std::sin(roll);
    // Roll turns the up row within the plane of right and top: 0 degrees gives top, 90 gives minus
    // right.
    return {-right.x * s + top.x * c, -right.y * s + top.y * c, -right.z * s + top.z * c};
}

const Element* firstCamera(Scene& scene)
{
    for (const std::unique_ptr<Element>& e : scene.elements[kChapterCamera])
        if (e && e->alive) return e.get();
    return nullptr;
}

void put(float out[3], const Vec3& v)
{
    out[0] = static_cast<float>(v.x);
    out[1] = static_cast<float>(v.y);
    out[2] = static_cast<float>(v.z);
}

RenderRecord renderRecord(Scene& scene)
{
    RenderRecord record;
    record.settings = scene.render;
    const Element* camera = firstCamera(scene);
    // Without a live camera the render is still recorded, with its settings and no frames.
    if (!camera) return record;
    // The loop moves the scene's evaluation time, which the channel and relation reads depend on.
    // Both values are put back afterwards, so a time set by SAA_updatelistEvalElement survives a
    // render.
    const bool wasEvaluating = scene.evaluating;
    const float wasTime = scene.evalTime;
    scene.evaluating = true;
    // The 64-bit counter lets the loop end even when the last frame is the largest int32_t. A
    // start beyond the end records no frames.
    for (int64_t f = scene.play.start; f <= scene.play.end; ++f) {
        int32_t frame = static_cast<int32_t>(f);
        scene.evalTime = static_cast<float>(frameToSeconds(scene, frame));
        RenderRecord::Frame out{};
        out.frame = frame;
        Vec3 eye = followedCameraPosition(scene, *camera);
        Vec3 interest = followedCameraInterest(scene, *camera);
        put(out.position, eye);
        put(out.interest, interest);
        put(out.up, cameraUpRow(scene, *camera, eye, interest));
        out.fieldOfView = channelValue(scene, *camera, kChannelFieldOfView);
        out.nearPlane = channelValue(scene, *camera, kChannelNear);
        out.farPlane = channelValue(scene, *camera, kChannelFar);
        out.aspect = channelValue(scene, *camera, kChannelAspectRatio);
        record.frames.push_back(out);
    }
    scene.evaluating = wasEvaluating;
    scene.evalTime = wasTime;
    return record;
}

}  // namespace

}  // namespace zrsim

using namespace zrsim;

extern "C" HostStatus SAA_sceneRender(SceneHandle* scene)
{
    return hostCall("SAA_sceneRender", [&] {
        Scene* s = nullptr;
        HostStatus st = resolveScene(scene, &s);
        if (st != 0) return st;
        s->renders.push_back(renderRecord(*s));
        return HostStatus(0);
    });
}
