// Placement of scene elements as the host evaluates it: a model's local pose from its channels at
// the evaluation time, its global matrix through its parents, and the inverse problem of writing
// local statics that give a wanted pose. Shared by the model, camera, light and matrix calls.
// See README: transforms.
#ifndef ZR_HOST_SIM_TRANSFORMS_H
#define ZR_HOST_SIM_TRANSFORMS_H

#include "sim.h"
#include "transform_math.h"

namespace zrsim {

// The local scaling, rotation and translation channels of a model at tau.
Pose localPose(const Scene& scene, const Element& model);
Mat4 localMatrix(const Scene& scene, const Element& model);
// Local matrix times the parents' global matrix; for a camera or a light, its position alone.
Mat4 globalMatrix(const Scene& scene, const Element& element);
// The global matrix of the model's parent, identity for a root.
Mat4 parentGlobalMatrix(const Scene& scene, const Element& model);

// Writes the nine local statics of the model.
void setLocalPose(Element& model, const Pose& pose);
// Writes the local statics that give the model this global matrix under its present parent.
void setGlobalMatrix(Scene& scene, Element& model, const Mat4& global);

// Global position: a model's global translation, a camera's or a light's position.
Vec3 globalPosition(const Scene& scene, const Element& element);
// A camera's interest point and the world direction its up row leans toward (before the roll).
Vec3 cameraInterest(const Scene& scene, const Element& camera);
Vec3 cameraUp(const Scene& scene, const Element& camera);

}  // namespace zrsim

#endif  // ZR_HOST_SIM_TRANSFORMS_H
