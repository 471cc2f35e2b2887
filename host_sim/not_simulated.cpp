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
extern "C" HostStatus SAA_texture2DCreate(SceneHandle*, ElementHandle*) { return zrsim::notSimulated("SAA_texture2DCreate"); }
// The setters in this group discard their value. The texture element is const in the signature
// because it is a handle, which does not mean that the call leaves the texture unchanged once
// implemented.
extern "C" HostStatus SAA_texture2DSetPicName(SceneHandle*, const ElementHandle*, const char*) { return zrsim::notSimulated("SAA_texture2DSetPicName"); }
extern "C" HostStatus SAA_texture2DSetBlending(SceneHandle*, const ElementHandle*, float) { return zrsim::notSimulated("SAA_texture2DSetBlending"); }
extern "C" HostStatus SAA_texture2DSetMapping(SceneHandle*, const ElementHandle*, int32_t) { return zrsim::notSimulated("SAA_texture2DSetMapping"); }
extern "C" HostStatus SAA_texture2DSetTransparency(SceneHandle*, const ElementHandle*, float) { return zrsim::notSimulated("SAA_texture2DSetTransparency"); }
extern "C" HostStatus SAA_texture2DSetReflection(SceneHandle*, const ElementHandle*, float) { return zrsim::notSimulated("SAA_texture2DSetReflection"); }
extern "C" HostStatus SAA_texture2DSetRoughness(SceneHandle*, const ElementHandle*, float) { return zrsim::notSimulated("SAA_texture2DSetRoughness"); }
// Getter and setter of the maximum crop are both stubs. A test that sets the value and reads it
// back needs both implemented over the same stored field.
extern "C" HostStatus SAA_texture2DGetCropMax(SceneHandle*, const ElementHandle*, int32_t*, int32_t*) { return zrsim::notSimulated("SAA_texture2DGetCropMax"); }
extern "C" HostStatus SAA_texture2DSetCropMin(SceneHandle*, const ElementHandle*, int32_t, int32_t) { return zrsim::notSimulated("SAA_texture2DSetCropMin"); }
extern "C" HostStatus SAA_texture2DSetCropMax(SceneHandle*, const ElementHandle*, int32_t, int32_t) { return zrsim::notSimulated("SAA_texture2DSetCropMax"); }
extern "C" HostStatus SAA_texture2DSetUScale(SceneHandle*, const ElementHandle*, float) { return zrsim::notSimulated("SAA_texture2DSetUScale"); }
extern "C" HostStatus SAA_texture2DSetUOffset(SceneHandle*, const ElementHandle*, float) { return zrsim::notSimulated("SAA_texture2DSetUOffset"); }
extern "C" HostStatus SAA_texture2DSetVScale(SceneHandle*, const ElementHandle*, float) { return zrsim::notSimulated("SAA_texture2DSetVScale"); }
extern "C" HostStatus SAA_texture2DSetVOffset(SceneHandle*, const ElementHandle*, float) { return zrsim::notSimulated("SAA_texture2DSetVOffset"); }

// ---- Function curves and keys

// ---- Relations

// ---- Expressions

// ---- Databases

// ---- Matrices

// ---- Chains

