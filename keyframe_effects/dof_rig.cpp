// Depth-of-field rig: five scene elements whose positions drive the depth-of-field parameters of
// the camera related to the scene camera, through host expressions. The rig and its expressions
// stay in the scene; cleanup only releases the record.
#include "keyframe_effects/dof_rig.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "saa.h"
#include "curve_library/status_bar.h"

namespace {

// The first two give the host the same status and show no message. The third has its own value and
// follows a message already placed in the status bar.
constexpr HostStatus kAllocationFailed = 95;
constexpr HostStatus kNoDofCamera = 95;
constexpr HostStatus kRefusalShown = 124;

using HandleField = ElementHandle* DofCtrlInstance::*;

enum class RigShape { kSquare, kCircle, kNull };

// Recipe for one rig element: which handle of the record receives it, how it is created, and how
// it is named and coloured.
struct RigElement {
    HandleField field;
    RigShape shape;
    const char* name;
    int32_t wireColour;   // -1: no colour; the element is hidden instead
};

// The names are more than labels: the expressions in kRigExpressions refer to the elements by
// them, as in "Near_Focus.etrnx". Renaming one here means changing every expression that mentions
// it.
constexpr RigElement kRigElements[] = {
    {&DofCtrlInstance::nearFocus, RigShape::kSquare, "Near_Focus", 6},
    {&DofCtrlInstance::farFocus, RigShape::kSquare, "Far_Focus", 7},
    {&DofCtrlInstance::outOfFocus, RigShape::kCircle, "Max_Out_Focus", 7},
    {&DofCtrlInstance::focus, RigShape::kNull, "Focus", 7},
    {&DofCtrlInstance::parentFocus, RigShape::kNull, "Parent_Focus", -1},
};

// The three visible shapes that orientDofElements turns; the two nulls are left as created.
constexpr HandleField kMarkers[] = {
    &DofCtrlInstance::nearFocus, &DofCtrlInstance::farFocus, &DofCtrlInstance::outOfFocus};

struct RigParenting {
    HandleField child;
    HandleField parent;
};

// Builds a chain with Parent_Focus at the top, Focus below it and the three markers below Focus. A
// marker's local x is therefore its distance from Focus, which the placements in
// installDofExpressions depend on.
constexpr RigParenting kRigParenting[] = {
    {&DofCtrlInstance::nearFocus, &DofCtrlInstance::focus},
    {&DofCtrlInstance::farFocus, &DofCtrlInstance::focus},
    {&DofCtrlInstance::outOfFocus, &DofCtrlInstance::focus},
    {&DofCtrlInstance::focus, &DofCtrlInstance::parentFocus},
};

struct RigRelation {
    HandleField a;
    HandleField b;
    int32_t type;
};

// The fields camera and sceneCamera must already be filled by findDofCamera, and the rest by
// createDofElements, because relateDofElements dereferences all of them without a test.
constexpr RigRelation kRigRelations[] = {
    {&DofCtrlInstance::camera, &DofCtrlInstance::parentFocus, kRelationPosition},
    {&DofCtrlInstance::sceneCamera, &DofCtrlInstance::parentFocus, kRelationInterestNull},
    {&DofCtrlInstance::parentFocus, &DofCtrlInstance::focus, kRelationRotation},
    {&DofCtrlInstance::focus, &DofCtrlInstance::nearFocus, kRelationRotation},
    {&DofCtrlInstance::focus, &DofCtrlInstance::farFocus, kRelationRotation},
    {&DofCtrlInstance::focus, &DofCtrlInstance::outOfFocus, kRelationRotation},
};

// A variable's value names an element's parameter: either formatted "%s.%s" from the two names
// (element and parameter set) or passed as written (literal set).
struct ExpressionVariable {
    const char* element;
    const char* parameter;
    const char* literal;
};

constexpr ExpressionVariable kNoVariable = {nullptr, nullptr, nullptr};

// The local x translation a rig element is given once its expressions are in place.
enum class RigPlacement { kNone, kMid, kBeyondMid, kMinusHalf };

// One parameter of one element and the expression that drives it. Only the first variableCount
// entries of variables are used, and the list is worked through in order, with the placement made
// right after its own entry.
struct RigExpression {
    HandleField element;
    const char* parameter;
    int32_t variableCount;
    ExpressionVariable variables[2];
    // Several texts read the very parameter they drive and so act as limits. "cond((A > 0), A, 0
    // )" on Focus.etrnx keeps 4 but turns -3 into 0. For Near_Focus, with B the negated camera
    // distance of Focus, say -20, an A of 5 becomes 0, -30 becomes -20 and -10 stays.
    const char* text;
    RigPlacement placementAfter;
};

// The texts go to the host exactly as written, blanks included.
constexpr RigExpression kRigExpressions[] = {
    {&DofCtrlInstance::focus, "etrny", 0, {kNoVariable, kNoVariable}, "0", RigPlacement::kNone},
    {&DofCtrlInstance::focus, "etrnz", 0, {kNoVariable, kNoVariable}, "0", RigPlacement::kNone},
    {&DofCtrlInstance::focus, "etrnx", 1, {{"Focus", "etrnx", nullptr}, kNoVariable},
     "cond((A > 0), A, 0 )", RigPlacement::kMid},
    {&DofCtrlInstance::outOfFocus, "etrny", 0, {kNoVariable, kNoVariable}, "0", RigPlacement::kNone},
    {&DofCtrlInstance::outOfFocus, "etrnz", 0, {kNoVariable, kNoVariable}, "0", RigPlacement::kNone},
    {&DofCtrlInstance::outOfFocus, "etrnx", 2,
     {{nullptr, nullptr, "Far_Focus.etrnx"}, {nullptr, nullptr, "Max_Out_Focus.etrnx"}},
     "cond((A > B), A, B )", RigPlacement::kNone},
    {&DofCtrlInstance::outOfFocus, "scaly", 1, {{"Max_Out_Focus", "scaly", nullptr}, kNoVariable},
     "cond((A < 0), 0, A )", RigPlacement::kNone},
    {&DofCtrlInstance::outOfFocus, "scalz", 1, {{"Max_Out_Focus", "scalz", nullptr}, kNoVariable},
     "cond((A < 0), 0, A )", RigPlacement::kBeyondMid},
    {&DofCtrlInstance::nearFocus, "etrny", 0, {kNoVariable, kNoVariable}, "0", RigPlacement::kNone},
    {&DofCtrlInstance::nearFocus, "etrnz", 0, {kNoVariable, kNoVariable}, "0", RigPlacement::kNone},
    {&DofCtrlInstance::nearFocus, "etrnx", 2,
     {{nullptr, nullptr, "Near_Focus.etrnx"}, {nullptr, nullptr, "-ctr_dist_cam(Focus.)"}},
     "cond((A > 0), 0, cond(( A < B), B, A ))", RigPlacement::kMinusHalf},
    {&DofCtrlInstance::farFocus, "etrny", 0, {kNoVariable, kNoVariable}, "0", RigPlacement::kNone},
    {&DofCtrlInstance::farFocus, "etrnz", 0, {kNoVariable, kNoVariable}, "0", RigPlacement::kNone},
    {&DofCtrlInstance::farFocus, "scalx", 1, {{"Near_Focus", "scalx", nullptr}, kNoVariable}, "( A )",
     RigPlacement::kNone},
    {&DofCtrlInstance::farFocus, "scaly", 1, {{"Near_Focus", "scaly", nullptr}, kNoVariable}, "( A )",
     RigPlacement::kNone},
    {&DofCtrlInstance::farFocus, "scalz", 1, {{"Near_Focus", "scalz", nullptr}, kNoVariable}, "( A )",
     RigPlacement::kNone},
    {&DofCtrlInstance::farFocus, "etrnx", 1, {{"Near_Focus", "etrnx", nullptr}, kNoVariable}, " - A",
     RigPlacement::kNone},
    {&DofCtrlInstance::camera, "cmfnfc", 0, {kNoVariable, kNoVariable}, "ctr_dist_cam( Near_Focus. )",
     RigPlacement::kNone},
    {&DofCtrlInstance::camera, "cmfffc", 0, {kNoVariable, kNoVariable}, "ctr_dist_cam( Far_Focus. )",
     RigPlacement::kNone},
    {&DofCtrlInstance::camera, "cmfout", 0, {kNoVariable, kNoVariable}, "ctr_dist_cam( Max_Out_Focus. )",
     RigPlacement::kNone},
    {&DofCtrlInstance::camera, "cmfcoc", 2,
     {{nullptr, nullptr, "Max_Out_Focus.scaly"}, {nullptr, nullptr, "Max_Out_Focus.scalz"}}, "MAX( A, B )",
     RigPlacement::kNone},
};

// Matched to the variables by position: the first one is A in the expression text, the second is
// B.
const char* const kVariableNames[2] = {"A", "B"};

// The camera tracks that the rig's expressions drive; one of them already driven means the camera
// carries a rig.
constexpr const char* kDofTracks[] = {"cmfnfc", "cmfffc", "cmfout", "cmfcoc"};

// Allocates the record's handle for one element, zero-filled.
ElementHandle* allocateHandle(DofCtrlInstance* record, HandleField field)
{
    // The record owns the handle and freeDofCtrlInstance releases it. Each field may be allocated
    // only once per record, since a second call would overwrite the pointer and lose the first
    // block.
    ElementHandle* handle = static_cast<ElementHandle*>(calloc(1, sizeof(ElementHandle)));
    record->*field = handle;
    return handle;
}

// Any host failure or allocation failure reads as "no": the caller goes on to the next expression.
bool expressionDrivesDofParameter(SceneHandle* scene, const ElementHandle* expression)
{
    // Only expressions with exactly one element are looked at, because the buffers below have room
    // for one element and one track name.
    int32_t m = 0;
    if (SAA_expressionGetNbElements(scene, expression, 1, &m) != 0 || m != 1) return false;
    int32_t length = -1;
    if (SAA_expressionGetTracknameLengths(scene, expression, 1, 1, &length) != 0 || length < 0) return false;
    char* name = static_cast<char*>(calloc(static_cast<size_t>(length) + 1, 1));
    if (!name) return false;
    // The length is asked for first and does not count the terminator, so both the buffer and the
    // size passed to the host are one larger. The terminator is also written explicitly before the
    // name is compared.
    int32_t size = length + 1;
    ElementHandle element = {{0, 0, -1, 0, 0}};
    char* names[1] = {name};
    bool drives = false;
    if (SAA_expressionGetElements(scene, expression, 1, 1, &size, &element, names) == 0) {
        name[length] = '\0';
        for (const char* track : kDofTracks)
            if (strcmp(name, track) == 0) drives = true;
    }
    free(name);
    return drives;
}

HostStatus refuseCameraWithRig(SceneHandle* scene, const ElementHandle* expressions, int32_t k)
{
    // Stops at the first expression that drives one of the tracks. The result is then nonzero
    // whether or not the message could be shown, so findDofCamera fails and no second rig is
    // built. Other expressions on the camera are no obstacle.
    for (int32_t i = 0; i < k; ++i) {
        if (!expressionDrivesDofParameter(scene, &expressions[i])) continue;
        HostStatus st = SAA_statusBarSet("Camera has expression", kStatusWarning);
        return st != 0 ? st : kRefusalShown;
    }
    return 0;
}

// Fills sceneCamera and camera and decides whether a rig may be built at all. It runs before
// anything is created, so a refusal leaves the scene unchanged.
HostStatus findDofCamera(DofCtrlInstance* record)
{
    SceneHandle* scene = &record->scene;
    int32_t cameras = 0;
    HostStatus st = SAA_sceneGetNbCameras(scene, &cameras);
    if (st != 0) return st;
    ElementHandle* sceneCamera = allocateHandle(record, &DofCtrlInstance::sceneCamera);
    if (!sceneCamera) return kAllocationFailed;
    st = SAA_sceneGetCameras(scene, 1, sceneCamera);
    if (st != 0) return st;

    // The count's status is not looked at: a failed query leaves n at 0, which means no camera.
    int32_t cursor = 0;
    int32_t n = 0;
    (void)SAA_relationGetNbElements(scene, sceneCamera, 1, kRelationDepthOfFieldCamera, &cursor, &n);
    // Exactly one related camera is required, because the handle allocated next holds a single
    // element and n is passed on as the count to fetch.
    if (n != 1) return kNoDofCamera;
    ElementHandle* camera = allocateHandle(record, &DofCtrlInstance::camera);
    if (!camera) return kAllocationFailed;
    st = SAA_relationGetElements(scene, sceneCamera, kRelationDepthOfFieldCamera, cursor, n, camera);
    if (st != 0) return st;

    int32_t k = 0;
    st = SAA_elementGetNbExpressions(scene, camera, 0, 0, &k);
    if (st != 0) return st;
    if (k < 1) return 0;
    ElementHandle* expressions = static_cast<ElementHandle*>(calloc(static_cast<size_t>(k), sizeof(ElementHandle)));
    if (!expressions) return kAllocationFailed;
    st = SAA_elementGetExpressions(scene, camera, 0, 0, k, expressions);
    // The array is freed on the common path after both calls, so neither a failed fetch nor a
    // refusal leaks it.
    if (st == 0) st = refuseCameraWithRig(scene, expressions, k);
    free(expressions);
    return st;
}

HostStatus createRigElement(SceneHandle* scene, RigShape shape, ElementHandle* out)
{
    switch (shape) {
    case RigShape::kSquare: return SAA_splineCreateSquare(scene, 10.0f, out);
    case RigShape::kCircle: return SAA_splineCreateCircle(scene, 3, 0.1f, 8, out);
    case RigShape::kNull: break;
    }
    // Reached by kNull through its break; the other shapes have already returned.
    return SAA_nullCreate(scene, out);
}

HostStatus createDofElements(DofCtrlInstance* record)
{
    SceneHandle* scene = &record->scene;
    for (const RigElement& rig : kRigElements) {
        // The handle is stored in the record before the element is created, so a failure at any
        // later step still leaves it to be freed by cleanup. Elements already created stay in the
        // scene.
        ElementHandle* element = allocateHandle(record, rig.field);
        if (!element) return kAllocationFailed;
        HostStatus st = createRigElement(scene, rig.shape, element);
        if (st != 0) return st;
        st = SAA_elementSetName(scene, element, rig.name);
        if (st != 0) return st;
        // A colour of -1 selects the other branch: Near_Focus is coloured 6, while Parent_Focus
        // gets no colour and is made invisible.
        st = rig.wireColour >= 0 ? SAA_elementSetWireColor(scene, element, rig.wireColour)
                                  : SAA_modelSetNodeVisibility(scene, element, 0);
        if (st != 0) return st;
    }
    return 0;
}

// Runs before parentDofElements, so no transformation of Focus or Parent_Focus enters into the
// local and global values set here.
HostStatus orientDofElements(DofCtrlInstance* record)
{
    SceneHandle* scene = &record->scene;
    for (HandleField marker : kMarkers) {
        HostStatus st = SAA_modelSetRotation(scene, record->*marker, 0, 0, kSpaceLocal, 0.0f, 90.0f, 0.0f);
        if (st != 0) return st;
    }
    for (HandleField marker : kMarkers) {
        HostStatus st = SAA_modelSetRotation(scene, record->*marker, 1, 0, kSpaceGlobal, 0.0f, 0.0f, 0.0f);
        if (st != 0) return st;
    }
    HostStatus st = SAA_cameraSetDepthOfFieldType(scene, record->camera, 2);
    if (st != 0) return st;
    // The camera's present coc becomes the y and z scale of Max_Out_Focus. The last expression
    // later drives cmfcoc with the larger of those two scales, so a coc of 0.5 gives a scale of
    // 0.5 and comes back as 0.5. Reading it after the expressions were installed would be too
    // late.
    float coc = 0.0f;
    st = SAA_cameraGetCoc(scene, record->camera, &coc);
    if (st != 0) return st;
    return SAA_modelSetScaling(scene, record->outOfFocus, 1, 0, kSpaceGlobal, 0.0f, coc, coc);
}

HostStatus parentDofElements(DofCtrlInstance* record)
{
    for (const RigParenting& p : kRigParenting) {
        HostStatus st = SAA_modelSetParent(&record->scene, record->*p.child, record->*p.parent);
        if (st != 0) return st;
    }
    return 0;
}

// Links the two cameras and the rig elements pair by pair in table order. The first failure ends
// the work, and relations made before it remain.
HostStatus relateDofElements(DofCtrlInstance* record)
{
    for (const RigRelation& r : kRigRelations) {
        HostStatus st = SAA_relationCreate(&record->scene, 1, record->*r.a, 1, record->*r.b, r.type, 0);
        if (st != 0) return st;
    }
    return 0;
}

// Formats the variable values that name an element's parameter; literal values are used as they
// are. On success the formatted buffers in `owned` are the caller's to free.
HostStatus prepareVariableValues(const RigExpression& e, const char* values[2], char* owned[2])
{
    // Literals are passed by pointer and leave their owned slot null; formatted values fill both
    // arrays. The caller must pass owned filled with nulls, because it frees both slots even when
    // the second allocation fails after the first succeeded.
    for (int32_t i = 0; i < e.variableCount; ++i) {
        const ExpressionVariable& v = e.variables[i];
        if (v.literal) {
            values[i] = v.literal;
            continue;
        }
        // The extra 2 covers the dot and the terminator: "Focus" and "etrnx" need 5 + 5 + 2 = 12
        // bytes for "Focus.etrnx".
        size_t size = strlen(v.element) + strlen(v.parameter) + 2;
        owned[i] = static_cast<char*>(malloc(size));
        if (!owned[i]) return kAllocationFailed;
        snprintf(owned[i], size, "%s.%s", v.element, v.parameter);
        values[i] = owned[i];
    }
    return 0;
}

HostStatus createRigExpression(DofCtrlInstance* record, const RigExpression& e)
{
    const char* values[2] = {nullptr, nullptr};
    char* owned[2] = {nullptr, nullptr};
    HostStatus st = prepareVariableValues(e, values, owned);
    if (st == 0) {
        ElementHandle expression;
        // An expression without variables, such as the constant "0", is created with null for both
        // arrays instead of arrays of nulls.
        bool any = e.variableCount > 0;
        st = SAA_expressionCreate(&record->scene, record->*e.element, e.parameter, e.variableCount,
                                  any ? kVariableNames : nullptr, any ? values : nullptr, e.text, &expression);
    }
    // The formatted values have to live until the create call has returned. They are freed on
    // success and failure alike, and an unused slot is null, which free accepts. The expression's
    // handle is not kept, as nothing refers to it later.
    free(owned[0]);
    free(owned[1]);
    return st;
}

// Local y and z are set to 0, which agrees with the "0" expressions on etrny and etrnz of each
// element placed this way; only x carries a distance.
HostStatus placeRigElement(DofCtrlInstance* record, HandleField element, float x)
{
    return SAA_modelSetTranslation(&record->scene, record->*element, 1, 0, kSpaceLocal, x, 0.0f, 0.0f);
}

HostStatus installDofExpressions(DofCtrlInstance* record)
{
    SceneHandle* scene = &record->scene;
    float farFocus = 0.0f;
    float outOfFocus = 0.0f;
    float nearFocus = 0.0f;
    // All three distances are read before the first expression is made, because the expressions on
    // cmfnfc, cmfffc and cmfout later take over these camera values.
    HostStatus st = SAA_cameraGetFarFocus(scene, record->camera, &farFocus);
    if (st != 0) return st;
    st = SAA_cameraGetOutOfFocus(scene, record->camera, &outOfFocus);
    if (st != 0) return st;
    st = SAA_cameraGetNearFocus(scene, record->camera, &nearFocus);
    if (st != 0) return st;
    // With near 10 and far 30, half is 10 and mid is 20. Focus goes to x = 20 and Near_Focus to
    // -10 relative to it, and the expression " - A" puts Far_Focus at +10. Along the axis from
    // Parent_Focus this gives 10 and 30 again, the camera's own values.
    float half = (farFocus - nearFocus) / 2.0f;
    float mid = nearFocus + half;

    for (const RigExpression& e : kRigExpressions) {
        st = createRigExpression(record, e);
        if (st != 0) return st;
        switch (e.placementAfter) {
        case RigPlacement::kNone: break;
        case RigPlacement::kMid: st = placeRigElement(record, e.element, mid); break;
        case RigPlacement::kBeyondMid:
            // Max_Out_Focus is a child of Focus, so the distance of Focus is subtracted: with
            // out-of-focus 50 and mid 20 it is placed at 30, which is 50 from Parent_Focus.
            st = placeRigElement(record, e.element,
                                 static_cast<float>(static_cast<double>(outOfFocus) - fabs(static_cast<double>(mid))));
            break;
        case RigPlacement::kMinusHalf: st = placeRigElement(record, e.element, -half); break;
        }
        // Covers the placement of this entry; with kNone, st is still 0 from creating the
        // expression.
        if (st != 0) return st;
    }
    return 0;
}

}  // namespace

DofCtrlInstance* allocateDofCtrlInstance()
{
    return static_cast<DofCtrlInstance*>(calloc(1, sizeof(DofCtrlInstance)));
}

void freeDofCtrlInstance(DofCtrlInstance* record)
{
    // Works on a record filled only in part: the zero-filled allocation leaves unused handles
    // null, and free accepts those. The handles go before the record that points to them. Only
    // memory is released, not the scene elements behind the handles.
    if (!record) return;
    free(record->camera);
    free(record->sceneCamera);
    free(record->nearFocus);
    free(record->farFocus);
    free(record->outOfFocus);
    free(record->focus);
    free(record->parentFocus);
    free(record);
}

// Builds the whole rig in one pass, with no separate setup step. The order matters: the cameras
// must be found before anything is related to them, the elements must exist before they are turned
// and parented, and the expressions come last because they refer to the elements by name. A
// failure leaves what was built so far in the scene and the record to cleanup.
extern "C" ZR_EXPORT HostStatus initDoFCtrl(CustomContext context)
{
    HostStatus st = SAA_errorSetFilter(5);
    if (st != 0) return st;
    st = showBanner("ZR_DoFCtrl", "Model", "1.00");
    if (st != 0) return st;
    st = SAA_sceneInitInternal("SDKv1.82.1");
    if (st != 0) return st;
    DofCtrlInstance* record = allocateDofCtrlInstance();
    if (!record) return kAllocationFailed;
    st = SAA_customContextSetInstanceData(context, record);
    if (st != 0) {
        // Not attached, so no cleanup will ever see it.
        freeDofCtrlInstance(record);
        return st;
    }
    st = SAA_sceneGetCurrent(&record->scene);
    if (st != 0) return st;
    st = findDofCamera(record);
    if (st != 0) return st;
    st = createDofElements(record);
    if (st != 0) return st;
    st = orientDofElements(record);
    if (st != 0) return st;
    st = parentDofElements(record);
    if (st != 0) return st;
    st = relateDofElements(record);
    if (st != 0) return st;
    return installDofExpressions(record);
}

extern "C" ZR_EXPORT HostStatus cleanupDoFCtrl(CustomContext context)
{
    // The record is released even when the filter cannot be set: nothing else would free it.
    HostStatus filter = SAA_errorSetFilter(5);
    void* record = nullptr;
    HostStatus st = SAA_customContextGetInstanceData(context, &record);
    if (st != 0) return st;
    freeDofCtrlInstance(static_cast<DofCtrlInstance*>(record));
    // A filter failure is reported only after the record has been freed. If fetching the record
    // fails, that status is returned instead.
    return filter;
}
