// A camera's eye, interest and up direction once its relations have acted: 1111 carries the eye,
// 1116 the interest, and 1117 makes the up direction point toward its A element. The camera
// calls and the render read the camera through these. See README: camera relations.
#ifndef ZR_HOST_SIM_CAMERA_FOLLOW_H
#define ZR_HOST_SIM_CAMERA_FOLLOW_H

#include "sim.h"
#include "transform_math.h"

namespace zrsim {

Vec3 followedCameraPosition(const Scene& scene, const Element& camera);
Vec3 followedCameraInterest(const Scene& scene, const Element& camera);
// The world direction the camera's up row leans toward, before the roll.
Vec3 followedCameraUp(const Scene& scene, const Element& camera);

}  // namespace zrsim

#endif  // ZR_HOST_SIM_CAMERA_FOLLOW_H
