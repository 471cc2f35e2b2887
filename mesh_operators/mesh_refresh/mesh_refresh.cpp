// The normals operator: keeps the first polygon mesh of at least three vertices among its
// arguments and asks the host to recompute that mesh's normals at every evaluation. It creates
// nothing in the scene and never sets the error filter.
#include <stdint.h>
#include <stdlib.h>

#include "saa.h"
#include "curve_library/array_alloc.h"
#include "curve_library/status_bar.h"

namespace {

constexpr HostStatus kAllocationFailed = 95;
constexpr int32_t kMinimumVertices = 3;   // fewer cannot make a face with a normal

// The host's normals mode, passed through as the host defines it.
constexpr int32_t kNormalsModeA = 2;
constexpr int32_t kNormalsModeB = 0;

struct MeshRefreshInstance {
    SceneHandle scene;
    ElementHandle mesh;   // words[2] is -1 until a mesh is chosen
};

static_assert(sizeof(MeshRefreshInstance) == 144 + 20, "the record is the scene and one element handle");

// Attaches the new record; *attached receives the attach status, which init does not act on
// except to take the record back when the host could not hold it.
MeshRefreshInstance* newMeshRefreshInstance(CustomContext context, HostStatus* attached)
{
    MeshRefreshInstance* record = static_cast<MeshRefreshInstance*>(calloc(1, sizeof(MeshRefreshInstance)));
    if (!record) return NULL;
    *attached = SAA_customContextSetInstanceData(context, record);
    record->mesh.words[2] = -1;
    return record;
}

bool isUsableMesh(SceneHandle* scene, const ElementHandle* element, HostStatus* st)
{
    int32_t chapter = 0;
    if ((*st = SAA_elementGetChapter(scene, element, &chapter)) != 0 || chapter != kChapterModel) return false;
    int32_t type = 0;
    if ((*st = SAA_modelGetType(scene, element, &type)) != 0 || type != kModelPolygonMesh) return false;
    int32_t vertices = 0;
    if ((*st = SAA_modelGetNbVertices(scene, element, &vertices)) != 0) return false;
    return vertices >= kMinimumVertices;
}

// The first usable mesh in argument order becomes the record's mesh.
HostStatus chooseMesh(CustomContext context, MeshRefreshInstance* record)
{
    HostStatus st = SAA_sceneGetCurrent(&record->scene);
    if (st != 0) return st;
    int32_t n = 0;
    st = SAA_customContextGetNbArguments(context, &n);
    if (st != 0) return st;
    if (n < 1) {
        st = SAA_statusBarSet("A Polygon Mesh must be selected", kStatusWarning);
        return st != 0 ? st : kAllocationFailed;
    }
    ScratchArray<ElementHandle> arguments(n);
    if (!arguments) return kAllocationFailed;
    st = SAA_customContextGetArguments(context, n, arguments.data);
    if (st != 0) return st;
    for (int32_t i = 0; i < n; ++i) {
        if (isUsableMesh(&record->scene, &arguments[i], &st)) {
            record->mesh = arguments[i];
            break;
        }
        if (st != 0) return st;
    }
    if (record->mesh.words[2] == -1) {
        st = SAA_statusBarSet("A Polygon Mesh must be selected", kStatusError);
        return st != 0 ? st : kAllocationFailed;
    }
    return SAA_cusOperatorSetAutoUpdate(1);
}

HostStatus fetchRecord(CustomContext context, MeshRefreshInstance** record)
{
    void* data = NULL;
    HostStatus st = SAA_customContextGetInstanceData(context, &data);
    if (st != 0) return st;
    *record = static_cast<MeshRefreshInstance*>(data);
    return *record ? 0 : kAllocationFailed;
}

}  // namespace

extern "C" ZR_EXPORT HostStatus initMrf(CustomContext context)
{
    HostStatus st = showBanner("ZR_MeshRefresh", "Model", "1.00");
    if (st != 0) return st;
    st = SAA_sceneInitInternal("SDKv1.82.1");
    if (st != 0) return st;
    HostStatus attached = 0;
    MeshRefreshInstance* record = newMeshRefreshInstance(context, &attached);
    if (!record) return kAllocationFailed;
    st = chooseMesh(context, record);
    // A record the host does not hold would never reach cleanup; the later entries find none.
    if (attached != 0) free(record);
    return st;
}

extern "C" ZR_EXPORT HostStatus updateMrf(CustomContext context)
{
    MeshRefreshInstance* record = NULL;
    HostStatus st = fetchRecord(context, &record);
    if (st != 0) return st;
    return SAA_meshComputeNormals(&record->scene, &record->mesh, kNormalsModeA, kNormalsModeB);
}

extern "C" ZR_EXPORT HostStatus cleanupMrf(CustomContext context)
{
    MeshRefreshInstance* record = NULL;
    HostStatus st = fetchRecord(context, &record);
    if (st != 0) return st;
    free(record);
    return 0;
}
