// Model topology: polygons of meshes, holes of faces, vertex counts of patches and NURBS
// surfaces. Polygons and holes are handed out as KeyHandles that name their model and position.
// See README: topology.
#include "content_calls.h"

namespace zrsim {

namespace {

// The kind word of a KeyHandle that names a polygon or a hole (keys use 1).
enum : int32_t { kPolygonHandleKind = 2, kHoleHandleKind = 3 };

// One family of parts: the model kind that has them, the handle kind and the part sizes.
struct PartFamily {
    int32_t modelType;
    int32_t handleKind;
    size_t (*count)(const Element&);
    int32_t (*size)(const Element&, size_t index);
};

size_t polygonCount(const Element& e) { return e.polygons.size(); }
int32_t polygonSize(const Element& e, size_t i) { return static_cast<int32_t>(e.polygons[i].indices.size()); }
size_t holeCount(const Element& e) { return e.holes.size(); }
int32_t holeSize(const Element& e, size_t i) { return e.holes[i]; }

constexpr PartFamily kPolygons{kModelPolygonMesh, kPolygonHandleKind, polygonCount, polygonSize};
constexpr PartFamily kHoles{kModelFace, kHoleHandleKind, holeCount, holeSize};

// The model, of the family's kind (another kind: 3).
HostStatus resolveModelOfType(SceneHandle* sceneHandle, const ElementHandle* model, int32_t type, Scene** scene,
                              Element** element)
{
    HostStatus st = resolveIn(sceneHandle, model, kChapterModel, scene, element);
    if (st != 0) return st;
    return (*element)->modelType == type ? HostStatus(0) : HostStatus(kWrongKind);
}

HostStatus partCount(const PartFamily& f, SceneHandle* sceneHandle, const ElementHandle* model, int32_t* n)
{
    Scene* s = nullptr;
    Element* e = nullptr;
    HostStatus st = resolveModelOfType(sceneHandle, model, f.modelType, &s, &e);
    if (st != 0) return st;
    if (missing(n)) return HostStatus(kBadCount);
    *n = static_cast<int32_t>(f.count(*e));
    return HostStatus(0);
}

HostStatus partList(const PartFamily& f, SceneHandle* sceneHandle, const ElementHandle* model, int32_t n, KeyHandle* parts)
{
    Scene* s = nullptr;
    Element* e = nullptr;
    HostStatus st = resolveModelOfType(sceneHandle, model, f.modelType, &s, &e);
    if (st != 0) return st;
    if (n < 0 || static_cast<size_t>(n) > f.count(*e) || (n > 0 && !parts)) return HostStatus(kBadCount);
    for (int32_t i = 0; i < n; ++i) parts[i] = keyHandleOf(*s, f.handleKind, e->id, i, i);
    return HostStatus(0);
}

// Every handle is checked before anything is written: one of another model, kind or scene fails
// the call with 2, as a key handle does.
HostStatus partSizes(const PartFamily& f, SceneHandle* sceneHandle, const ElementHandle* model, int32_t n,
                     const KeyHandle* parts, int32_t* counts)
{
    Scene* s = nullptr;
    Element* e = nullptr;
    HostStatus st = resolveModelOfType(sceneHandle, model, f.modelType, &s, &e);
    if (st != 0) return st;
    if (n < 0 || (n > 0 && (!parts || !counts))) return HostStatus(kBadCount);
    for (int32_t i = 0; i < n; ++i) {
        const KeyHandle& h = parts[i];
        if (!keyHandleCheck(h) || h.words[0] != s->id || h.words[1] != f.handleKind || h.words[2] != e->id ||
            h.words[3] < 0 || static_cast<size_t>(h.words[3]) >= f.count(*e))
            return HostStatus(kBadHandle);
    }
    for (int32_t i = 0; i < n; ++i) counts[i] = f.size(*e, static_cast<size_t>(parts[i].words[3]));
    return HostStatus(0);
}

// Patches and NURBS surfaces keep their vertex counts in u and v as the scene builder set them.
HostStatus gridCounts(int32_t type, SceneHandle* sceneHandle, const ElementHandle* model, int32_t* nu, int32_t* nv)
{
    Scene* s = nullptr;
    Element* e = nullptr;
    HostStatus st = resolveModelOfType(sceneHandle, model, type, &s, &e);
    if (st != 0) return st;
    if (missing(nu, nv)) return HostStatus(kBadCount);
    *nu = e->patchU;
    *nv = e->patchV;
    return HostStatus(0);
}

}  // namespace

}  // namespace zrsim

using namespace zrsim;

extern "C" HostStatus SAA_meshGetNbPolygons(SceneHandle* scene, const ElementHandle* mesh, int32_t* n)
{
    return hostCall("SAA_meshGetNbPolygons", [&] { return partCount(kPolygons, scene, mesh, n); });
}

extern "C" HostStatus SAA_meshGetPolygons(SceneHandle* scene, const ElementHandle* mesh, int32_t a, int32_t b, int32_t n, KeyHandle* polygons)
{
    return hostCall("SAA_meshGetPolygons", [&] { return partList(kPolygons, scene, mesh, n, polygons); },
                    std::to_string(a) + " " + std::to_string(b));
}

extern "C" HostStatus SAA_polygonGetNbCtrlVertices(SceneHandle* scene, const ElementHandle* mesh, int32_t n, const KeyHandle* polygons, int32_t* counts)
{
    return hostCall("SAA_polygonGetNbCtrlVertices", [&] { return partSizes(kPolygons, scene, mesh, n, polygons, counts); });
}

extern "C" HostStatus SAA_faceGetNbHoles(SceneHandle* scene, const ElementHandle* face, int32_t* n)
{
    return hostCall("SAA_faceGetNbHoles", [&] { return partCount(kHoles, scene, face, n); });
}

extern "C" HostStatus SAA_faceGetHoles(SceneHandle* scene, const ElementHandle* face, int32_t a, int32_t b, int32_t n, KeyHandle* holes)
{
    return hostCall("SAA_faceGetHoles", [&] { return partList(kHoles, scene, face, n, holes); },
                    std::to_string(a) + " " + std::to_string(b));
}

extern "C" HostStatus SAA_holeGetNbVertices(SceneHandle* scene, const ElementHandle* face, int32_t n, const KeyHandle* holes, int32_t* counts)
{
    return hostCall("SAA_holeGetNbVertices", [&] { return partSizes(kHoles, scene, face, n, holes, counts); });
}

extern "C" HostStatus SAA_patchGetNbVertices(SceneHandle* scene, const ElementHandle* patch, int32_t* nu, int32_t* nv)
{
    return hostCall("SAA_patchGetNbVertices", [&] { return gridCounts(kModelPatch, scene, patch, nu, nv); });
}

extern "C" HostStatus SAA_nurbsSurfaceGetNbVertices(SceneHandle* scene, const ElementHandle* surface, int32_t* nu, int32_t* nv)
{
    return hostCall("SAA_nurbsSurfaceGetNbVertices", [&] { return gridCounts(kModelNurbsSurface, scene, surface, nu, nv); });
}
