// Relation pairs as the host's evaluation sees them: what active pairs copy from their A element
// at the evaluation time. The relation calls themselves are in relations.cpp. See README: relations.
#ifndef ZR_HOST_SIM_RELATIONS_H
#define ZR_HOST_SIM_RELATIONS_H

#include "sim.h"
#include "transform_math.h"

namespace zrsim {

// True when the pair acts at the time: its active flag is set and its activation curve, if that
// curve has keys, is above 0.0001 there.
ZRSIM_API bool relationActs(const Scene& scene, const Relation& relation, double time);

// The model's global matrix once its active 111 (translation), 114 (rotation) and 115 (scaling)
// pairs have copied their A element's global values, the last-created pair winning per component.
// Gives `unconstrained` back when no pair acts, and cuts a cycle of relations where it closes.
// For the model calls' global matrix.
ZRSIM_API Mat4 applyModelRelations(const Scene& scene, const Element& model, const Mat4& unconstrained);

// The global position of the A element of the camera's last-created active pair of the type
// (1111 position, 1116 interest, 1117 up target); false when none acts. For the camera calls.
ZRSIM_API bool relatedCameraTarget(const Scene& scene, const Element& camera, int32_t type, Vec3* target);

// Records that the scene was evaluated at the time (a frame gone to, an update list's time): the
// switched-on pairs of that moment have since acted. See README: relations (switching a pair off).
ZRSIM_API void noteEvaluation(Scene& scene, float time);

}  // namespace zrsim

#endif  // ZR_HOST_SIM_RELATIONS_H
