// The tagged-vertex operator: a red "TagCube" on every tagged vertex of the watched models, all
// children of one "TagNull" that is the operator's result. The cubes are saved with the scene but
// not trusted after a reload: init destroys them and the next update builds them from the tags.
#include "pin_mark.h"

#include <stdlib.h>
#include <string.h>

#include "curve_library/array_alloc.h"

namespace {

constexpr HostStatus kAllocationFailed = 95;

constexpr const char kCubeName[] = "TagCube";
constexpr int32_t kCubeNameLength = static_cast<int32_t>(sizeof kCubeName) - 1;

// Kinds of model whose vertices the host can give.
constexpr int32_t kVertexKinds[] = {kModelPatch, kModelFace, kModelPolygonMesh, kModelCurve,
                                    kModelCurveAlternate, kModelNurbsSurface};

// One cube of side 0.4 centred on its own origin, shared by every cube made.
constexpr int32_t kCubeCorners = 8;
constexpr int32_t kCubeFaces = 6;
constexpr VertexRecord kCubePoints[kCubeCorners] = {
    {-0.2, -0.2, -0.2, 0.0}, {-0.2, -0.2, 0.2, 0.0}, {-0.2, 0.2, -0.2, 0.0}, {-0.2, 0.2, 0.2, 0.0},
    {0.2, -0.2, -0.2, 0.0},  {0.2, -0.2, 0.2, 0.0},  {0.2, 0.2, -0.2, 0.0},  {0.2, 0.2, 0.2, 0.0},
};
constexpr int32_t kCubeFaceSizes[kCubeFaces] = {4, 4, 4, 4, 4, 4};
constexpr int32_t kCubeFaceCorners[kCubeFaces * 4] = {0, 1, 3, 2, 1, 5, 7, 3, 5, 4, 6, 7,
                                                      4, 0, 2, 6, 4, 5, 1, 0, 2, 3, 7, 6};

// The cube's transform setters: the host's own leading values, then global space.
constexpr int32_t kSetterA = 1;
constexpr int32_t kSetterFlag = 0;

// The host's vertex kind for SAA_modelGetVertices.
constexpr int32_t kVertexKindA = 2;
constexpr int32_t kVertexKindB = 0;

constexpr int32_t kShadingModel = 1;
constexpr int32_t kRelationCountFlag = 0;

bool isVertexKind(int32_t type)
{
    for (int32_t kind : kVertexKinds)
        if (kind == type) return true;
    return false;
}

HostStatus fetchRecord(CustomContext context, PinMarkInstance** record)
{
    void* data = NULL;
    HostStatus st = SAA_customContextGetInstanceData(context, &data);
    if (st != 0) return st;
    *record = static_cast<PinMarkInstance*>(data);
    return 0;
}

bool isWatched(const PinMarkInstance* record, const ElementHandle* model)
{
    for (int32_t i = 0; i < record->entryCount; ++i)
        if (record->entries[i].model.words[2] == model->words[2]) return true;
    return false;
}

// Appends a cube-less entry for the model. The entry counts only once both arrays exist, so
// cleanup frees exactly what was made.
HostStatus addModelEntry(PinMarkInstance* record, const ElementHandle* model)
{
    PinMarkModelEntry* entry = &record->entries[record->entryCount];
    entry->model = *model;
    HostStatus st = SAA_modelGetNbVertices(&record->scene, model, &entry->vertexCount);
    if (st != 0) return st;
    entry->cubeCount = 0;
    // A model without vertices gets empty lists, which are no shortage of memory; a negative
    // count is refused as a failed allocation.
    ScratchArray<ElementHandle> cubes(entry->vertexCount);
    ScratchArray<int16_t> exists(entry->vertexCount);
    if (!cubes || !exists) return kAllocationFailed;
    for (int32_t i = 0; i < entry->vertexCount; ++i) exists[i] = 0;
    entry->cubes = cubes.release();
    entry->cubeExists = exists.release();
    ++record->entryCount;
    return 0;
}

// One entry per argument that is a model of a vertex kind, a model given twice counting once.
HostStatus watchArguments(PinMarkInstance* record, const ElementHandle* arguments, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        int32_t chapter = 0;
        HostStatus st = SAA_elementGetChapter(&record->scene, &arguments[i], &chapter);
        if (st != 0) return st;
        if (chapter != kChapterModel) continue;
        int32_t type = 0;
        st = SAA_modelGetType(&record->scene, &arguments[i], &type);
        if (st != 0) return st;
        if (!isVertexKind(type) || isWatched(record, &arguments[i])) continue;
        st = addModelEntry(record, &arguments[i]);
        if (st != 0) return st;
    }
    return 0;
}

// The TagNull of a loaded scene: the context's first result, or an empty handle.
HostStatus findSavedTagNull(CustomContext context, ElementHandle* result)
{
    result->words[2] = -1;
    int32_t lines = 0;
    HostStatus st = SAA_customContextGetNbResultLines(context, &lines);
    if (st != 0 || lines < 1) return st;
    ScratchArray<int32_t> occurrences(lines);
    if (!occurrences) return kAllocationFailed;
    st = SAA_customContextGetResultOccurrences(context, lines, occurrences.data);
    if (st != 0) return st;
    if (occurrences[0] > 0) st = SAA_customContextGetResults(context, 1, result);
    return st;
}

// The first material related to the TagNull, or a new red one when the relation was removed.
HostStatus adoptSavedMaterial(PinMarkInstance* record)
{
    int32_t cursor = 0;
    int32_t count = 0;
    HostStatus st = SAA_relationGetNbElementsExtended(&record->scene, &record->tagNull, kRelationCountFlag,
                                                      kRelationMaterial, 0, 0, &cursor, &count);
    if (st != 0) return st;
    if (count > 0) {
        ScratchArray<ElementHandle> related(count);
        if (!related) return kAllocationFailed;
        st = SAA_relationGetElementsExtended(&record->scene, &record->tagNull, kRelationMaterial, 0, 0, cursor,
                                             count, related.data);
        if (st == 0) record->material = related[0];
        return st;
    }
    st = createMarkMaterial(record, &record->material);
    if (st != 0) return st;
    return SAA_modelRelationCreateMat(&record->scene, &record->tagNull, &record->material);
}

// A saved cube is a polygon mesh named exactly "TagCube"; anything else the user put under the
// TagNull stays.
HostStatus isSavedCube(SceneHandle* scene, const ElementHandle* child, bool* cube)
{
    *cube = false;
    int32_t type = 0;
    HostStatus st = SAA_modelGetType(scene, child, &type);
    if (st != 0 || type != kModelPolygonMesh) return st;
    int32_t length = 0;
    st = SAA_elementGetNameLength(scene, child, &length);
    if (st != 0 || length != kCubeNameLength) return st;
    char name[kCubeNameLength + 1];
    st = SAA_elementGetName(scene, child, static_cast<int32_t>(sizeof name), name);
    if (st != 0) return st;
    *cube = strcmp(name, kCubeName) == 0;
    return 0;
}

// The cubes saved with the scene, destroyed last child first; the next update makes new ones.
HostStatus destroySavedCubes(PinMarkInstance* record)
{
    int32_t n = 0;
    HostStatus st = SAA_modelGetNbChildren(&record->scene, &record->tagNull, &n);
    if (st != 0 || n < 1) return st;
    ScratchArray<ElementHandle> children(n);
    if (!children) return kAllocationFailed;
    st = SAA_modelGetChildren(&record->scene, &record->tagNull, n, children.data);
    if (st != 0) return st;
    for (int32_t i = n - 1; i >= 0; --i) {
        bool cube = false;
        st = isSavedCube(&record->scene, &children[i], &cube);
        if (st == 0 && cube) st = SAA_elementDestroy(&record->scene, &children[i]);
        if (st != 0) return st;
    }
    return 0;
}

HostStatus makeTagNull(CustomContext context, PinMarkInstance* record)
{
    HostStatus st = SAA_nullCreate(&record->scene, &record->tagNull);
    if (st != 0) return st;
    st = SAA_elementSetName(&record->scene, &record->tagNull, "TagNull");
    if (st != 0) return st;
    st = createMarkMaterial(record, &record->material);
    if (st != 0) return st;
    st = SAA_modelRelationCreateMat(&record->scene, &record->tagNull, &record->material);
    if (st != 0) return st;
    return SAA_customContextSetResult(context, 0, &record->tagNull);
}

HostStatus setUpTagNull(CustomContext context, PinMarkInstance* record)
{
    ElementHandle saved;
    HostStatus st = findSavedTagNull(context, &saved);
    if (st != 0) return st;
    if (saved.words[2] == -1) return makeTagNull(context, record);
    record->tagNull = saved;
    st = adoptSavedMaterial(record);
    if (st != 0) return st;
    return destroySavedCubes(record);
}

HostStatus initFromArguments(CustomContext context, PinMarkInstance* record)
{
    int32_t n = 0;
    HostStatus st = SAA_customContextGetNbArguments(context, &n);
    if (st != 0) return st;
    if (n < 1) return SAA_statusBarSet("No models selected", kStatusWarning);   // a refusal, not a failure

    ScratchArray<ElementHandle> arguments(n);
    ScratchArray<PinMarkModelEntry> entries(n);
    if (!arguments || !entries) return kAllocationFailed;
    record->entries = entries.release();
    st = SAA_customContextGetArguments(context, n, arguments.data);
    if (st != 0) return st;
    st = watchArguments(record, arguments.data, n);
    if (st != 0) return st;

    st = setUpTagNull(context, record);
    if (st != 0) return st;
    st = SAA_cusOperatorSetAutoUpdate(0);
    if (st != 0) return st;
    if (record->entryCount < 1) return SAA_statusBarSet("No models selected", kStatusWarning);
    return 0;
}

// A cube that could not be named, parented or related is taken back, so that the retry at the
// next update does not leave a second cube at the vertex.
void discardCube(SceneHandle* scene, const ElementHandle* cube)
{
    (void)SAA_elementDestroy(scene, cube);
}

// Makes vertex i's cube. A failure that leaves the vertex for the next update gives 0 with
// *made false; a refused name ends the update with its status.
HostStatus makeCube(PinMarkInstance* record, PinMarkModelEntry* entry, int32_t i, bool* made)
{
    *made = false;
    ElementHandle* cube = &entry->cubes[i];
    if (SAA_meshCreate(&record->scene, kCubeCorners, kCubePoints, kCubeFaces, kCubeFaceSizes, kCubeFaceCorners,
                       cube) != 0)
        return 0;
    HostStatus st = SAA_elementSetName(&record->scene, cube, kCubeName);
    if (st != 0) {
        discardCube(&record->scene, cube);
        return st;
    }
    if (SAA_modelSetParent(&record->scene, cube, &record->tagNull) != 0 ||
        SAA_modelRelationCreateMat(&record->scene, cube, &record->material) != 0) {
        discardCube(&record->scene, cube);
        return 0;
    }
    entry->cubeExists[i] = 1;
    ++entry->cubeCount;
    *made = true;
    return 0;
}

struct CubePlacement {
    Matrix4f model;            // the watched model's global matrix
    float rotation[3];         // its global rotation
    float scaling[3];          // the TagNull's local scaling
};

// The vertex in global space (row vector, translation in row 4), the model's rotation and the
// TagNull's scaling. A failed setter leaves the rest for the next update.
void placeCube(SceneHandle* scene, const ElementHandle* cube, const VertexRecord* point, const CubePlacement* p)
{
    const float x = static_cast<float>(point->x);
    const float y = static_cast<float>(point->y);
    const float z = static_cast<float>(point->z);
    const Matrix4f& m = p->model;
    const float wx = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
    const float wy = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
    const float wz = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
    if (SAA_modelSetTranslation(scene, cube, kSetterA, kSetterFlag, kSpaceGlobal, wx, wy, wz) != 0) return;
    if (SAA_modelSetRotation(scene, cube, kSetterA, kSetterFlag, kSpaceGlobal, p->rotation[0], p->rotation[1],
                             p->rotation[2]) != 0)
        return;
    (void)SAA_modelSetScaling(scene, cube, kSetterA, kSetterFlag, kSpaceGlobal, p->scaling[0], p->scaling[1],
                              p->scaling[2]);
}

HostStatus readPlacement(PinMarkInstance* record, PinMarkModelEntry* entry, CubePlacement* p)
{
    HostStatus st = SAA_modelGetMatrix(&record->scene, &entry->model, kSpaceGlobal, p->model);
    if (st != 0) return st;
    st = SAA_modelGetRotation(&record->scene, &entry->model, kSpaceGlobal, &p->rotation[0], &p->rotation[1],
                              &p->rotation[2]);
    if (st != 0) return st;
    return SAA_modelGetScaling(&record->scene, &record->tagNull, kSpaceLocal, &p->scaling[0], &p->scaling[1],
                               &p->scaling[2]);
}

}  // namespace

HostStatus createMarkMaterial(PinMarkInstance* record, ElementHandle* material)
{
    HostStatus st = SAA_materialCreate(&record->scene, material);
    if (st != 0) return st;
    st = SAA_materialSetDiffuse(&record->scene, material, 1.0f, 0.0f, 0.0f);
    if (st != 0) return st;
    return SAA_materialSetShadingModel(&record->scene, material, kShadingModel);
}

HostStatus updateModelMarks(PinMarkInstance* record, PinMarkModelEntry* entry)
{
    int32_t n = 0;
    HostStatus st = SAA_modelGetNbVertices(&record->scene, &entry->model, &n);
    if (st != 0) return st;
    if (n != entry->vertexCount) return SAA_statusBarSet("Number of vertices changed", kStatusWarning);

    ScratchArray<int16_t> tagged(n);
    ScratchArray<VertexRecord> points(n);
    if (!tagged || !points) return kAllocationFailed;
    st = SAA_modelGetVerticesTagged(&record->scene, &entry->model, n, tagged.data);
    if (st != 0) return st;
    st = SAA_modelGetVertices(&record->scene, &entry->model, kVertexKindA, kVertexKindB, n, points.data);
    if (st != 0) return st;
    CubePlacement placement;
    st = readPlacement(record, entry, &placement);
    if (st != 0) return st;

    // Failures here stay with their vertex: the loop goes on and the next update tries again.
    for (int32_t i = 0; i < n; ++i) {
        if (tagged[i] != 0) {
            if (entry->cubeExists[i] == 0) {
                bool made = false;
                st = makeCube(record, entry, i, &made);
                if (st != 0) return st;
                if (!made) continue;
            }
            placeCube(&record->scene, &entry->cubes[i], &points[i], &placement);
        } else if (entry->cubeExists[i] == 1) {
            if (SAA_elementDestroy(&record->scene, &entry->cubes[i]) == 0) {
                entry->cubeExists[i] = 0;
                --entry->cubeCount;
            }
        }
    }
    return 0;
}

extern "C" ZR_EXPORT HostStatus initPinMarked(CustomContext context)
{
    HostStatus st = SAA_errorSetFilter(5);
    if (st != 0) return st;
    st = SAA_sceneInitInternal("SDKv1.80.4");
    if (st != 0) return st;
    PinMarkInstance* record = static_cast<PinMarkInstance*>(calloc(1, sizeof(PinMarkInstance)));
    if (!record) return kAllocationFailed;
    record->entries = NULL;
    record->entryCount = 0;
    st = SAA_customContextSetInstanceData(context, record);
    if (st != 0) {
        // Nothing holds the record now, so no cleanup could free it.
        free(record);
        return st;
    }
    st = SAA_sceneGetCurrent(&record->scene);
    if (st != 0) return st;
    return initFromArguments(context, record);
}

extern "C" ZR_EXPORT HostStatus updatePinMarked(CustomContext context)
{
    PinMarkInstance* record = NULL;
    HostStatus st = fetchRecord(context, &record);
    if (st != 0) return st;
    if (!record) return kAllocationFailed;
    for (int32_t i = 0; i < record->entryCount; ++i) {
        st = updateModelMarks(record, &record->entries[i]);
        if (st != 0) return st;
    }
    return 0;
}

extern "C" ZR_EXPORT HostStatus cleanupPinMarked(CustomContext context)
{
    PinMarkInstance* record = NULL;
    HostStatus st = fetchRecord(context, &record);
    if (st != 0 || !record) return st;
    if (record->entries) {
        for (int32_t i = 0; i < record->entryCount; ++i) {
            free(record->entries[i].cubeExists);
            free(record->entries[i].cubes);
        }
        free(record->entries);
    }
    free(record);
    return 0;
}
