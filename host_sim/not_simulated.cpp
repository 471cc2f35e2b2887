// Stubs for every SAA_ call that the simulated host does not implement yet: each returns
// notSimulated (status 9999, which fails the test). Delete a stub when you implement its call.
// Sorted by family in the order of saa.h.
#include "sim_call.h"

// ---- Custom context, custom values, custom operators

// ---- Dialog items, text lists, pulldowns, popups

// ---- Status bar, error filter, interface revision

// ---- Scene, play and render control, frames, update lists, selection
extern "C" HostStatus SAA_sceneCreate(SceneHandle*) { return zrsim::notSimulated("SAA_sceneCreate"); }
extern "C" HostStatus SAA_sceneLoad(DatabaseHandle, const char*, SceneHandle*) { return zrsim::notSimulated("SAA_sceneLoad"); }
extern "C" HostStatus SAA_sceneSetCurrent(SceneHandle*) { return zrsim::notSimulated("SAA_sceneSetCurrent"); }

// ---- Elements and user data
extern "C" HostStatus SAA_elementLoad(DatabaseHandle, SceneHandle*, const char*, ElementHandle*) { return zrsim::notSimulated("SAA_elementLoad"); }

// ---- Models, nulls, splines, curves, meshes, patches, NURBS, faces, polygons, vertices

// ---- Cameras

// ---- Lights

// ---- Materials and textures

// ---- Function curves and keys

// ---- Relations

// ---- Expressions

// ---- Databases

// ---- Matrices

// ---- Chains

