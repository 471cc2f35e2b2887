// Stubs for every SAA_ call that the simulated host does not implement yet: each returns
// notSimulated (status 9999, which fails the test). Delete a stub when you implement its call.
// Sorted by family in the order of saa.h.
#include "sim_call.h"

// ---- Custom context, custom values, custom operators
extern "C" HostStatus SAA_cusOperatorGetNbInstances(SceneHandle*, const char*, const char*, int32_t*) { return zrsim::notSimulated("SAA_cusOperatorGetNbInstances"); }
extern "C" HostStatus SAA_cusOperatorGetInstances(SceneHandle*, const char*, const char*, int32_t, ElementHandle*) { return zrsim::notSimulated("SAA_cusOperatorGetInstances"); }

// ---- Dialog items, text lists, pulldowns, popups

// ---- Status bar, error filter, interface revision

// ---- Scene, play and render control, frames, update lists, selection
extern "C" HostStatus SAA_sceneCreate(SceneHandle*) { return zrsim::notSimulated("SAA_sceneCreate"); }
extern "C" HostStatus SAA_sceneLoad(DatabaseHandle, const char*, SceneHandle*) { return zrsim::notSimulated("SAA_sceneLoad"); }
extern "C" HostStatus SAA_sceneSetCurrent(SceneHandle*) { return zrsim::notSimulated("SAA_sceneSetCurrent"); }
extern "C" HostStatus SAA_updatelistEvalScene(SceneHandle*, float) { return zrsim::notSimulated("SAA_updatelistEvalScene"); }

// ---- Elements and user data
extern "C" HostStatus SAA_elementLoad(DatabaseHandle, SceneHandle*, const char*, ElementHandle*) { return zrsim::notSimulated("SAA_elementLoad"); }

// ---- Models, nulls, splines, curves, meshes, patches, NURBS, faces, polygons, vertices
extern "C" HostStatus SAA_modelGetNbShapes(SceneHandle*, const ElementHandle*, int32_t*) { return zrsim::notSimulated("SAA_modelGetNbShapes"); }
extern "C" HostStatus SAA_modelAddShape(SceneHandle*, const ElementHandle*, float, int32_t, const VertexRecord*, int32_t*) { return zrsim::notSimulated("SAA_modelAddShape"); }
extern "C" HostStatus SAA_modelSetShapeAnimMode(SceneHandle*, const ElementHandle*, int32_t) { return zrsim::notSimulated("SAA_modelSetShapeAnimMode"); }
extern "C" HostStatus SAA_modelSetShapeInterpolation(SceneHandle*, const ElementHandle*, int32_t) { return zrsim::notSimulated("SAA_modelSetShapeInterpolation"); }
extern "C" HostStatus SAA_modelFcurveGetShapeWeights(SceneHandle*, const ElementHandle*, int32_t, ElementHandle*) { return zrsim::notSimulated("SAA_modelFcurveGetShapeWeights"); }
extern "C" HostStatus SAA_meshGetNbPolygons(SceneHandle*, const ElementHandle*, int32_t*) { return zrsim::notSimulated("SAA_meshGetNbPolygons"); }
extern "C" HostStatus SAA_meshGetPolygons(SceneHandle*, const ElementHandle*, int32_t, int32_t, int32_t, KeyHandle*) { return zrsim::notSimulated("SAA_meshGetPolygons"); }
extern "C" HostStatus SAA_polygonGetNbCtrlVertices(SceneHandle*, const ElementHandle*, int32_t, const KeyHandle*, int32_t*) { return zrsim::notSimulated("SAA_polygonGetNbCtrlVertices"); }
extern "C" HostStatus SAA_faceGetNbHoles(SceneHandle*, const ElementHandle*, int32_t*) { return zrsim::notSimulated("SAA_faceGetNbHoles"); }
extern "C" HostStatus SAA_faceGetHoles(SceneHandle*, const ElementHandle*, int32_t, int32_t, int32_t, KeyHandle*) { return zrsim::notSimulated("SAA_faceGetHoles"); }
extern "C" HostStatus SAA_holeGetNbVertices(SceneHandle*, const ElementHandle*, int32_t, const KeyHandle*, int32_t*) { return zrsim::notSimulated("SAA_holeGetNbVertices"); }
extern "C" HostStatus SAA_patchGetNbVertices(SceneHandle*, const ElementHandle*, int32_t*, int32_t*) { return zrsim::notSimulated("SAA_patchGetNbVertices"); }
extern "C" HostStatus SAA_nurbsSurfaceGetNbVertices(SceneHandle*, const ElementHandle*, int32_t*, int32_t*) { return zrsim::notSimulated("SAA_nurbsSurfaceGetNbVertices"); }

// ---- Cameras

// ---- Lights

// ---- Materials and textures
extern "C" HostStatus SAA_texture2DCreate(SceneHandle*, ElementHandle*) { return zrsim::notSimulated("SAA_texture2DCreate"); }
extern "C" HostStatus SAA_texture2DSetPicName(SceneHandle*, const ElementHandle*, const char*) { return zrsim::notSimulated("SAA_texture2DSetPicName"); }
extern "C" HostStatus SAA_texture2DSetBlending(SceneHandle*, const ElementHandle*, float) { return zrsim::notSimulated("SAA_texture2DSetBlending"); }
extern "C" HostStatus SAA_texture2DSetMapping(SceneHandle*, const ElementHandle*, int32_t) { return zrsim::notSimulated("SAA_texture2DSetMapping"); }
extern "C" HostStatus SAA_texture2DSetTransparency(SceneHandle*, const ElementHandle*, float) { return zrsim::notSimulated("SAA_texture2DSetTransparency"); }
extern "C" HostStatus SAA_texture2DSetReflection(SceneHandle*, const ElementHandle*, float) { return zrsim::notSimulated("SAA_texture2DSetReflection"); }
extern "C" HostStatus SAA_texture2DSetRoughness(SceneHandle*, const ElementHandle*, float) { return zrsim::notSimulated("SAA_texture2DSetRoughness"); }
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

