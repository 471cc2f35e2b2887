// Cut proxies: the camera-shaped icon and the interest null under a group null below "CamData",
// their names, wire types, the selection that marks a cut, and the current proxy's place at the
// camera.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "saa.h"
#include "camera_cuts/shot_splice.h"
#include "curve_library/user_data.h"

namespace {

// The first sixteen points draw the box's twelve edges in one unbroken stroke, so three edges are
// run over twice: sixteen points make fifteen segments. The seventeenth point sits halfway along
// the upper front edge, from where the line drops to vertex 0 of the first lens section.
constexpr int32_t kBoxPointCount = 17;
constexpr double kBoxPoints[kBoxPointCount][3] = {
    {-1.210227, 0.469502, -0.242606}, {-1.210227, 0.469503, 0.249234},  {-1.210227, -0.470497, 0.249234},
    {-1.210227, -0.470498, -0.242606}, {-1.210227, 0.469502, -0.242606}, {0.014807, 0.469502, -0.242606},
    {0.014807, -0.470498, -0.242606},  {-1.210227, -0.470498, -0.242606}, {-1.210227, -0.470497, 0.249234},
    {0.014807, -0.470497, 0.249235},   {0.014807, -0.470498, -0.242606}, {0.014807, 0.469502, -0.242606},
    {0.014807, 0.469503, 0.249234},    {-1.210227, 0.469503, 0.249234},  {0.014807, 0.469503, 0.249234},
    {0.014807, -0.470497, 0.249235},   {0.013017, -0.001887, 0.250000},
};

// The lens's six decagonal sections along +x: (x, radius).
constexpr double kLensPlanes[6][2] = {
    {0.014790, 0.175}, {0.364790, 0.175}, {0.464790, 0.225},
    {0.664790, 0.225}, {0.714790, 0.275}, {0.814790, 0.275},
};
// Indexes into kLensPlanes, from the section at the box outwards, so the order must match that
// table.
enum : int32_t { kPlaneA, kPlaneB, kPlaneC, kPlaneD, kPlaneE, kPlaneF };
// The middle of the box's y extent: (0.469503 - 0.470497) / 2 = -0.000497.
constexpr double kLensCentreY = -0.000497;
constexpr double kLensCentreZ = 0.002087;

const char* const kGroupNumberTag = "CameraData03";

// A write cursor over the caller's array: n is both the number of points written and the next free
// index. Nothing checks it against the array's size, so the array must hold the whole path.
struct IconPath {
    VertexRecord* points;
    int32_t n;
};

// Vertex k of a section; k = 0 lies towards +z, k grows clockwise seen from +x.
void addLensVertex(IconPath* path, int32_t plane, int32_t k)
{
    // k = 0 gives 90 degrees, so cos is 0 and sin is 1 and the vertex lies straight up in z; k = 1
    // gives 54 degrees. Ten steps of 36 degrees close the ring.
    const double angle = (90.0 - 36.0 * k) * 3.14159265358979323846 / 180.0;
    VertexRecord& point = path->points[path->n++];
    point.x = kLensPlanes[plane][0];
    point.y = kLensCentreY + kLensPlanes[plane][1] * cos(angle);
    point.z = kLensCentreZ + kLensPlanes[plane][1] * sin(angle);
    point.w = 0.0;
}

// From plane `from`, where the path stands at vertex 0, to plane `to`, zig-zagging between them.
void addBand(IconPath* path, int32_t from, int32_t to, bool rising)
{
    // `on` is the plane the line stands on. Each step runs along that plane's ring to vertex k,
    // then crosses to the other plane, so a band draws alternate edges of both its rings: five on
    // one, the other five positions on the other. The next band supplies the missing edges of the
    // shared ring.
    int32_t on = from;
    if (rising) {
        addLensVertex(path, to, 0);
        on = to;
    }
    for (int32_t step = 0; step < 10; ++step) {
        // Rising visits k = 1, 2 ... 9, 0 and falling visits 9, 8 ... 0, so both finish at vertex
        // 0.
        const int32_t k = rising ? (step + 1) % 10 : 9 - step;
        const int32_t other = on == from ? to : from;
        addLensVertex(path, on, k);
        addLensVertex(path, other, k);
        on = other;
    }
    // A falling band ends its loop on `from`, so it crosses once more to leave the path on `to`,
    // where the next band starts. Either direction adds 21 points.
    if (!rising) addLensVertex(path, to, 0);
}

// Word 2 equal to -1 is the mark of an empty handle. A handle that is merely zeroed does not count
// as empty.
bool handleIsEmpty(const ElementHandle* handle)
{
    return handle->words[2] == -1;
}

// An empty handle counts as success, so a cut with a lost proxy does not stop the caller's
// remaining selection steps.
HostStatus selectElement(SceneHandle* scene, int32_t flag, const ElementHandle* element)
{
    if (handleIsEmpty(element)) return 0;
    return SAA_selectlistSetElements(scene, flag, 1, element);
}

}  // namespace

// Writes 17 box points, 11 for the closed first ring, 5 bands of 21 and 9 for the last ring: 142
// in all. A change to any of these tables or loops must keep kIconPointCount in step, because
// createCutProxy passes that count to the host.
void buildCutIconPoints(VertexRecord points[kIconPointCount])
{
    IconPath path = {points, 0};
    for (int32_t i = 0; i < kBoxPointCount; ++i) {
        VertexRecord& point = points[path.n++];
        point.x = kBoxPoints[i][0];
        point.y = kBoxPoints[i][1];
        point.z = kBoxPoints[i][2];
        point.w = 0.0;
    }
    for (int32_t k = 0; k < 10; ++k) addLensVertex(&path, kPlaneA, k);
    addLensVertex(&path, kPlaneA, 0);
    addBand(&path, kPlaneA, kPlaneB, true);
    addBand(&path, kPlaneB, kPlaneC, true);
    addBand(&path, kPlaneC, kPlaneD, false);
    addBand(&path, kPlaneD, kPlaneE, false);
    addBand(&path, kPlaneE, kPlaneF, false);
    // Stops at k = 1 because the last band has already drawn the edge between vertices 1 and 0.
    for (int32_t k = 9; k >= 1; --k) addLensVertex(&path, kPlaneF, k);
}

// Parts with an empty handle are skipped. The first host failure ends the loop, and the parts
// after it keep their wire type.
HostStatus setCutProxyWireType(SceneHandle* scene, const ElementHandle proxy[kProxyParts], int32_t wireType)
{
    for (int32_t part = 0; part < kProxyParts; ++part) {
        if (handleIsEmpty(&proxy[part])) continue;
        HostStatus st = SAA_elementSetWireType(scene, &proxy[part], wireType);
        if (st != 0) return st;
    }
    return 0;
}

// All three parts are created before anything links them, since the parenting and the relation
// need valid handles at both ends. A failure returns at once, with the handles of the parts made
// so far already in `proxy`.
HostStatus createCutProxy(SceneHandle* scene, ElementHandle proxy[kProxyParts], const ElementHandle* camData,
                          int32_t number)
{
    VertexRecord points[kIconPointCount];
    buildCutIconPoints(points);
    HostStatus st = SAA_splineCreate(scene, 0, 0, kIconPointCount, points, &proxy[kProxyIcon]);
    if (st != 0) return st;
    st = SAA_nullCreate(scene, &proxy[kProxyInterest]);
    if (st != 0) return st;
    st = SAA_nullCreate(scene, &proxy[kProxyGroup]);
    if (st != 0) return st;
    unsigned char stored[kGroupNumberSize];
    // The number is kept as user data on the group null, apart from the element names, which
    // setNameWithRetry may alter.
    userDataWriteField(stored, &number, kGroupNumberSize);
    st = SAA_modelSetUserData(scene, &proxy[kProxyGroup], kGroupNumberTag, kGroupNumberSize, 0, stored);
    if (st != 0) return st;
    st = setCutProxyWireType(scene, proxy, kWireTypeOther);
    if (st != 0) return st;
    st = SAA_modelSetParent(scene, &proxy[kProxyGroup], camData);
    if (st != 0) return st;
    st = SAA_modelSetParent(scene, &proxy[kProxyInterest], &proxy[kProxyGroup]);
    if (st != 0) return st;
    st = SAA_modelSetParent(scene, &proxy[kProxyIcon], &proxy[kProxyGroup]);
    if (st != 0) return st;
    // Ties the interest null to the icon as its interest, so this comes after both exist and hang
    // under the group.
    return SAA_relationCreate(scene, 1, &proxy[kProxyInterest], 1, &proxy[kProxyIcon], kRelationInterestNull, 0);
}

// `text` is changed in place and keeps the character that was accepted, so names built on it later
// share it. The buffer needs room for one more character at retryPosition. If all 62 retries fail,
// the element keeps its name and the caller is not told.
void setNameWithRetry(SceneHandle* scene, const ElementHandle* element, char* text, int32_t retryPosition)
{
    // A cut whose proxy was lost has nothing to name; every retry would fail on the empty handle.
    if (handleIsEmpty(element)) return;
    if (SAA_elementSetName(scene, element, text) == 0) return;
    static const char kRetries[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // A retry at the end of the text appends its character; inside the text it replaces one.
    const bool appends = text[retryPosition] == '\0';
    for (const char* retry = kRetries; *retry; ++retry) {
        text[retryPosition] = *retry;
        if (appends) text[retryPosition + 1] = '\0';
        if (SAA_elementSetName(scene, element, text) == 0) return;
    }
}

// The icon is named first because its outcome sets the stem of the other two. "Intro", if refused,
// becomes "Introa", followed by "Introa_int" and "Introa_null".
HostStatus nameCutProxy(SceneHandle* scene, CutEntry* cut)
{
    // The cut name (10 characters at most), "_", a retry character, "_null" and the NUL.
    char text[kCutNameSize + 16];
    snprintf(text, sizeof text, "%s", cut->name);
    size_t length = strlen(text);
    const int32_t retryPosition = (int32_t)length;
    // A name ending in a digit gets an underscore, which is also the character a retry replaces:
    // "Cut1" is tried as "Cut1_", then "Cut1a". The length test keeps an empty name from reading
    // before the buffer.
    if (length > 0 && text[length - 1] >= '0' && text[length - 1] <= '9') {
        text[length] = '_';
        text[length + 1] = '\0';
    }
    setNameWithRetry(scene, &cut->proxy[kProxyIcon], text, retryPosition);
    // Measured after the icon is named, since a retry may have lengthened the text. Both suffixes
    // are written at this offset, so "_null" overwrites "_int".
    const size_t suffix = strlen(text);
    snprintf(text + suffix, sizeof text - suffix, "%s", "_int");
    setNameWithRetry(scene, &cut->proxy[kProxyInterest], text, retryPosition);
    snprintf(text + suffix, sizeof text - suffix, "%s", "_null");
    setNameWithRetry(scene, &cut->proxy[kProxyGroup], text, retryPosition);
    return 0;
}

// Leaves one of two things marked: the effect's own icon or the icon of `show`. Flag 0 goes to
// whatever gives up the mark and flag 1, sent last, to what receives it. Both cut pointers may be
// null.
HostStatus showCutSelection(ShotSpliceInstance* instance, int32_t effectIcon, CutEntry* unmark, CutEntry* show)
{
    SceneHandle* scene = &instance->scene;
    HostStatus st = 0;
    if (unmark) st = selectElement(scene, 0, &unmark->proxy[kProxyIcon]);
    if (st != 0) return st;
    if (effectIcon) {
        if (show) st = selectElement(scene, 0, &show->proxy[kProxyIcon]);
        if (st == 0) st = SAA_selectlistSetElements(scene, 1, 1, &instance->icon);
    } else {
        st = SAA_selectlistSetElements(scene, 0, 1, &instance->icon);
        if (st == 0 && show) st = selectElement(scene, 1, &show->proxy[kProxyIcon]);
    }
    if (st != 0) return st;
    // Reached only when the host calls succeeded, so after a failure shownCut still names the
    // previous cut. It records `show` even when the effect icon holds the mark, and becomes null
    // when there is no cut.
    instance->shownCut = show;
    return 0;
}

HostStatus followCameraIcon(ShotSpliceInstance* instance, const ElementHandle* icon)
{
    if (handleIsEmpty(icon)) return 0;
    Matrix4f camera;
    Matrix4f turn;
    Matrix4f placed;
    HostStatus st = SAA_cameraGetMatrix(&instance->scene, &instance->camera, camera);
    if (st != 0) return st;
    // The icon's lens points along +x; turned about its own Y first, it looks where the camera does.
    st = SAA_matrixCreateYRotation(90.0f, turn);
    if (st != 0) return st;
    st = SAA_matrixMultiply(turn, camera, placed);
    if (st != 0) return st;
    // Set in global space because the icon hangs under the group null and CamData, whose own
    // transforms would otherwise be added to the camera's.
    return SAA_modelSetMatrix(&instance->scene, icon, 1, 0, kSpaceGlobal, placed);
}

// interestRow has to be a three-component row: a one-component row would fill at[0] alone and
// leave y and z at zero.
HostStatus followCameraInterest(ShotSpliceInstance* instance, const ElementHandle* interest,
                                const CameraChannel* interestRow)
{
    if (handleIsEmpty(interest)) return 0;
    float at[3] = {0.0f, 0.0f, 0.0f};
    HostStatus st = channelGetValues(interestRow, &instance->scene, &instance->camera, at);
    if (st != 0) return st;
    return SAA_modelSetTranslation(&instance->scene, interest, 1, 0, kSpaceGlobal, at[0], at[1], at[2]);
}
