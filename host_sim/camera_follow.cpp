// Relations that drive a camera, applied whenever the camera is read, so that nothing evaluated
// is kept and every reading is at the evaluation time. See README: camera relations.
#include "camera_follow.h"

#include "relations.h"
#include "transforms.h"

#include <cmath>

namespace zrsim {

Vec3 followedCameraPosition(const Scene& scene, const Element& camera)
{
    Vec3 target;
    if (relatedCameraTarget(scene, camera, kRelationCameraPosition, &target)) return target;
    return globalPosition(scene, camera);
}

Vec3 followedCameraInterest(const Scene& scene, const Element& camera)
{
    Vec3 target;
    if (relatedCameraTarget(scene, camera, kRelationCameraInterest, &target)) return target;
    return {channelValue(scene, camera, kFcurveCameraInterestX), channelValue(scene, camera, kFcurveCameraInterestY),
            channelValue(scene, camera, kFcurveCameraInterestZ)};
}

Vec3 followedCameraUp(const Scene& scene, const Element& camera)
{
    Vec3 target;
    if (relatedCameraTarget(scene, camera, kRelationCameraUp, &target)) {
        Vec3 eye = followedCameraPosition(scene, camera);
        Vec3 toward{target.x - eye.x, target.y - eye.y, target.z - eye.z};
        // A target on the eye gives no direction; the world's up stands in.
        if (std::sqrt(toward.x * toward.x + toward.y * toward.y + toward.z * toward.z) > 1e-12) return toward;
    }
    return {0.0, 1.0, 0.0};
}

}  // namespace zrsim
