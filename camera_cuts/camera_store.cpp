// Storing the scene camera into a cut and rebuilding the camera from one, stripping the camera of
// its channel curves and relations, and showing a cut's stored path on its proxy.
#include <stdlib.h>
#include <string.h>

#include "saa.h"
#include "curve_library/array_alloc.h"
#include "camera_cuts/key_arrays.h"
#include "camera_cuts/shot_splice.h"

namespace {

// Moves animation between the host's scene and the key arrays held in a cut. Storing copies the
// camera's relations and channel curves into the cut and then repeats the position and interest on
// the cut's proxy models; loading strips the camera first and then rebuilds relations and channels
// from the cut. Both directions walk the same relation categories and channel rows, so an index
// means the same thing in the cut and in the tables. Where a host status is passed on, the first
// nonzero one ends the work, and steps already done are not undone. Loading evaluates keyed
// channels at the instance's current time, which has to be set beforehand.
ElementHandle emptyHandle()
{
    ElementHandle handle = {{0, 0, -1, 0, 0}};
    return handle;
}

// Only the third word decides, and it must be -1, as emptyHandle() sets it. A handle whose words
// are all zero therefore does not count as empty.
bool handleIsEmpty(const ElementHandle* handle)
{
    return handle->words[2] == -1;
}

// The flag starts at "not valid" so that a failed query never reads as a curve.
int16_t handleIsValid(SceneHandle* scene, const ElementHandle* handle)
{
    int16_t valid = 0;
    if (SAA_elementIsValid(scene, handle, &valid) != 0) return 0;
    return valid;
}

// A key count above zero is the sole sign of animation; the arrays and the constant are not looked
// at.
bool anyComponentHasKeys(const KeyCurve* values, int32_t components)
{
    for (int32_t c = 0; c < components; ++c)
        if (values[c].keyCount > 0) return true;
    return false;
}

}  // namespace

// Copies one host curve into a record. An invalid curve is no error: the result is 0 with the
// valid flag at 0 and the record untouched, so callers have to look at the flag to tell the two
// apart.
HostStatus copyFcurveKeys(SceneHandle* scene, const ElementHandle* curve, KeyCurve* record, int16_t* valid)
{
    *valid = 0;
    HostStatus st = SAA_elementIsValid(scene, curve, valid);
    if (st != 0) return st;
    if (!*valid) return 0;
    int32_t interpolation = 0;
    int32_t pre = 0;
    int32_t post = 0;
    int32_t n = 0;
    st = SAA_fcurveGetInterpolation(scene, curve, &interpolation);
    if (st != 0) return st;
    st = SAA_fcurveGetPreExtrapolation(scene, curve, &pre);
    if (st != 0) return st;
    st = SAA_fcurveGetPostExtrapolation(scene, curve, &post);
    if (st != 0) return st;
    st = SAA_fcurveGetNbKeys(scene, curve, &n);
    if (st != 0) return st;
    // The settings are written only after all four queries have succeeded, so a failed query
    // leaves the record as it was.
    record->interpolation = interpolation;
    record->preExtrapolation = pre;
    record->postExtrapolation = post;
    // A curve without keys still passes on its settings. The key count is not written on this
    // path, so the record must come in with a count of zero.
    if (n <= 0) return 0;

    // The count is set only once every array is filled: a record never claims keys it lacks, so a
    // later save cannot write keys from absent arrays.
    ScratchArray<KeyHandle> keys(n);
    // The arrays belong to this local object until the handover at the end; an error return before
    // that leaves the record without them.
    KeyArrays arrays(n);
    if (!keys || arrays.failed()) return kShotSpliceFailure;
    st = SAA_fcurveGetKeys(scene, curve, n, keys.data);
    if (st != 0) return st;
    st = SAA_fcurveKeyGetTime(scene, curve, n, keys.data, arrays.times.data);
    if (st != 0) return st;
    st = SAA_fcurveKeyGetValue(scene, curve, n, keys.data, arrays.values.data);
    if (st != 0) return st;
    st = SAA_fcurveKeyGetType(scene, curve, n, keys.data, arrays.keyTypes.data);
    if (st != 0) return st;
    st = SAA_fcurveKeyGetSlopeType(scene, curve, n, keys.data, arrays.slopeTypes.data);
    if (st != 0) return st;
    st = SAA_fcurveKeyGetSlope(scene, curve, n, keys.data, arrays.inSlopes.data, arrays.outSlopes.data);
    if (st != 0) return st;
    st = SAA_fcurveKeyGetInterpolation(scene, curve, n, keys.data, arrays.keyInterpolations.data);
    if (st != 0) return st;
    arrays.handOver(record, n);
    return 0;
}

// Stores a curve together with its on/off state. The state goes into the activation record: the
// flag as its constant, and the keys of the activation curve, if there is one, as its keys.
HostStatus storeCurveWithActivation(SceneHandle* scene, const ElementHandle* curve, KeyCurve* value,
                                    KeyCurve* activation)
{
    int16_t valid = 0;
    HostStatus st = copyFcurveKeys(scene, curve, value, &valid);
    if (st != 0) return st;
    // Callers pass no activation record when the curve is itself an activation curve, as
    // storeRelations() does. An invalid curve has no flag to ask for, so the activation record
    // then stays untouched.
    if (!activation || !valid) return 0;
    int16_t active = 0;
    st = SAA_fcurveGetActive(scene, curve, &active);
    if (st != 0) return st;
    // The flag is kept as a float, 1.0 or 0.0, and turned back into a flag on loading by comparing
    // it with kActiveThreshold.
    activation->constant = active ? 1.0f : 0.0f;
    ElementHandle activationCurve = emptyHandle();
    // A curve without an activation curve is stored with its flag and no activation keys.
    (void)SAA_fcurveGetActivation(scene, curve, &activationCurve);
    // If the query above found nothing, the handle is still empty and the copy ends at its
    // validity test without adding keys.
    return copyFcurveKeys(scene, &activationCurve, activation, &valid);
}

// Stores the camera's relations of one type. Elements and activations are parallel arrays: entry i
// of one belongs to entry i of the other, and loadRelations() relies on that.
HostStatus storeRelations(ShotSpliceInstance* instance, RelationList* list, int32_t relationType)
{
    SceneHandle* scene = &instance->scene;
    // Zeroed before the first query, so that an error or an empty relation leaves a list that
    // loads as nothing.
    list->count = 0;
    int32_t cursor = 0;
    int32_t count = 0;
    // The cursor filled in here has to go into the element query below along with the count.
    HostStatus st = SAA_relationGetNbElements(scene, &instance->camera, 0, relationType, &cursor, &count);
    if (st != 0) return st;
    if (count < 1) return 0;
    RelationArrays arrays(count);
    if (arrays.failed()) return kShotSpliceFailure;
    st = SAA_relationGetElements(scene, &instance->camera, relationType, cursor, count, arrays.elements.data);
    // The status in the loop condition also catches a failed element query, so no unfilled element
    // is used.
    for (int32_t i = 0; st == 0 && i < count; ++i) {
        const ElementHandle* element = &arrays.elements[i];
        ElementHandle curve = emptyHandle();
        (void)SAA_relationFcurveGetActivation(scene, 1, element, 1, &instance->camera, relationType, &curve);
        st = storeCurveWithActivation(scene, &curve, &arrays.activations[i], NULL);
        if (st != 0) break;
        int16_t active = 0;
        st = SAA_relationGetActive(scene, 1, element, 1, &instance->camera, relationType, &active);
        arrays.activations[i].constant = active ? 1.0f : 0.0f;
    }
    if (st != 0) return st;
    // The list receives its arrays only when each element has been read; a partial list is never
    // handed over.
    arrays.handOver(list);
    return 0;
}

// Stores one camera channel, component by component, with keys where there are curves and plain
// values where there are not.
HostStatus storeChannel(ShotSpliceInstance* instance, KeyCurve* values, KeyCurve* activations,
                        const CameraChannel* row)
{
    SceneHandle* scene = &instance->scene;
    const int32_t components = row->componentCount;
    ElementHandle curves[3] = {emptyHandle(), emptyHandle(), emptyHandle()};
    HostStatus st = channelGetCurves(row, scene, &instance->camera, curves);
    if (st != 0) return st;
    // One unkeyed component is enough to need the camera's present values. With x keyed and y and
    // z not, the flag turns false and all three constants are read; x gets one too, but loading
    // replaces it with the value of its curve.
    bool allKeyed = true;
    for (int32_t c = 0; c < components; ++c) {
        st = storeCurveWithActivation(scene, &curves[c], &values[c], &activations[c]);
        if (st != 0) return st;
        if (values[c].keyCount <= 0) allKeyed = false;
    }
    if (allKeyed) return 0;
    float current[3] = {0.0f, 0.0f, 0.0f};
    st = channelGetValues(row, scene, &instance->camera, current);
    if (st != 0) return st;
    for (int32_t c = 0; c < components; ++c) values[c].constant = current[c];
    return 0;
}

HostStatus storeCameraInCut(ShotSpliceInstance* instance, CutEntry* cut)
{
    // The cut's previous animation has to go first, because the records are filled anew below and
    // a curve without keys does not reset its count.
    freeCutAnimation(instance, cut);
    for (int32_t category = 0; category < instance->categoryCount; ++category) {
        HostStatus st = storeRelations(instance, &cut->relations[category], kRelationCategories[category]);
        if (st != 0) return st;
    }
    // The row number indexes both the channel table and the first component's record. Component c
    // of a channel lies at values[row + c], so a three-component channel at row 4 uses records 4,
    // 5 and 6, and the walk must go through nextChannelRow().
    for (int32_t row = 0; !channelRowIsEnd(row); row = nextChannelRow(row)) {
        HostStatus st = storeChannel(instance, &cut->values[row], &cut->activations[row], &cameraChannels[row]);
        if (st != 0) return st;
    }
    // This comes last because the proxy is built from the records just stored, not from the
    // camera.
    return mirrorCutOnProxy(instance, cut, kRelationPosition);
}

// Takes the first key off a working copy when the host curve already starts with a key at the same
// time. The copy shares its arrays with the stored record and its pointers may be moved here, so
// they must not be freed through it.
void dropDuplicateFirstKey(SceneHandle* scene, const ElementHandle* curve, KeyCurve* workingCopy)
{
    if (workingCopy->keyCount < 1 || !workingCopy->times) return;
    if (!handleIsValid(scene, curve)) return;
    int32_t n = 0;
    if (SAA_fcurveGetNbKeys(scene, curve, &n) != 0 || n < 1) return;
    KeyHandle key;
    float time = 0.0f;
    // Only one key is asked for, since just the start of the host's curve is compared.
    if (SAA_fcurveGetKeys(scene, curve, 1, &key) != 0) return;
    if (SAA_fcurveKeyGetTime(scene, curve, 1, &key, &time) != 0) return;
    float distance = workingCopy->times[0] - time;
    if (distance < 0.0f) distance = -distance;
    // The activation threshold doubles as the time tolerance. A stored first key at 1.0 against a
    // host key at 1.0 gives distance 0 and is dropped; a copy of 5 keys then has 4, starting at
    // the former index 1.
    if (distance > kActiveThreshold) return;
    // The host's own key stays: the stored one at that time would only double it.
    workingCopy->keyCount -= 1;
    // Every array present must advance by one along with the count, or times, values and slopes
    // would belong to different keys.
    if (workingCopy->keyInterpolations) workingCopy->keyInterpolations += 1;
    if (workingCopy->keyTypes) workingCopy->keyTypes += 1;
    if (workingCopy->slopeTypes) workingCopy->slopeTypes += 1;
    workingCopy->times += 1;
    if (workingCopy->values) workingCopy->values += 1;
    if (workingCopy->inSlopes) workingCopy->inSlopes += 1;
    if (workingCopy->outSlopes) workingCopy->outSlopes += 1;
}

// Creates n keys on the curve and fills them from the source entries starting at first; first 2
// and n 3 use entries 2, 3 and 4. The source arrays must reach that far, as nothing here checks
// it. Absent arrays are skipped, leaving that property as the host created it.
HostStatus createKeysFrom(SceneHandle* scene, const ElementHandle* curve, const KeyCurve* source, int32_t first,
                          int32_t n)
{
    if (n < 1) return 0;
    ScratchArray<KeyHandle> keys(n);
    if (!keys) return kShotSpliceFailure;
    HostStatus st = SAA_fcurveKeyCreate(scene, curve, n, keys.data);
    if (st == 0 && source->times) st = SAA_fcurveKeySetTime(scene, curve, n, keys.data, source->times + first);
    if (st == 0 && source->values) st = SAA_fcurveKeySetValue(scene, curve, n, keys.data, source->values + first);
    if (st == 0 && source->keyTypes) st = SAA_fcurveKeySetType(scene, curve, n, keys.data, source->keyTypes + first);
    if (st == 0 && source->slopeTypes)
        st = SAA_fcurveKeySetSlopeType(scene, curve, n, keys.data, source->slopeTypes + first);
    // One call sets both slopes, so they are written only when both arrays exist.
    if (st == 0 && source->inSlopes && source->outSlopes)
        st = SAA_fcurveKeySetSlope(scene, curve, n, keys.data, source->inSlopes + first, source->outSlopes + first);
    if (st == 0 && source->keyInterpolations)
        st = SAA_fcurveKeySetInterpolation(scene, curve, n, keys.data, source->keyInterpolations + first);
    return st;
}

HostStatus applyKeyCurve(SceneHandle* scene, const ElementHandle* curve, const KeyCurve* record,
                         int32_t dropDuplicate)
{
    // A shallow copy: dropping a key moves the pointers and count of this copy alone, and the
    // cut's record stays whole for the next load.
    KeyCurve work = *record;
    if (dropDuplicate) dropDuplicateFirstKey(scene, curve, &work);
    HostStatus st = SAA_fcurveSetInterpolation(scene, curve, record->interpolation);
    if (st != 0) return st;
    st = SAA_fcurveSetPreExtrapolation(scene, curve, record->preExtrapolation);
    if (st != 0) return st;
    st = SAA_fcurveSetPostExtrapolation(scene, curve, record->postExtrapolation);
    if (st != 0) return st;
    // The count comes from the working copy and may have fallen to zero, in which case no key is
    // created and the result is still success.
    return createKeysFrom(scene, curve, &work, 0, work.keyCount);
}

// Puts a record on a curve and, if an activation record is given, restores the on/off flag and the
// activation keys as well. Without one, the curve's flag is left alone.
HostStatus applyKeyCurveWithActivation(SceneHandle* scene, const ElementHandle* curve, const KeyCurve* record,
                                       const KeyCurve* activation, int32_t dropDuplicate)
{
    HostStatus st = applyKeyCurve(scene, curve, record, dropDuplicate);
    if (st != 0 || !activation) return st;
    st = SAA_fcurveSetActive(scene, curve, activation->constant > kActiveThreshold ? 1 : 0);
    if (st != 0) return st;
    if (activation->keyCount < 1) return 0;
    ElementHandle activationCurve = emptyHandle();
    st = SAA_fcurveCreateActivation(scene, curve, &activationCurve);
    if (st != 0) return st;
    // The activation curve has only just been created by the host, so a key it may already hold at
    // the first stored time is kept instead of being doubled.
    return applyKeyCurve(scene, &activationCurve, activation, 1);
}

// Rebuilds the stored relations of one type on a target, which may be the camera or a proxy model.
// The target should already be stripped of that type, as both callers do.
HostStatus loadRelations(ShotSpliceInstance* instance, const ElementHandle* target, RelationList* list,
                         int32_t relationType)
{
    SceneHandle* scene = &instance->scene;
    if (list->count < 1) return 0;
    // All elements are related in a single call; flags and activation curves can only follow once
    // the relations exist.
    HostStatus st = SAA_relationCreate(scene, list->count, list->elements, 1, target, relationType, 0);
    if (st != 0) return st;
    for (int32_t i = 0; i < list->count; ++i) {
        const ElementHandle* element = &list->elements[i];
        const KeyCurve* activation = &list->activations[i];
        int16_t flag = activation->constant > kActiveThreshold ? 1 : 0;
        st = SAA_relationSetActive(scene, 1, element, 1, target, relationType, &flag);
        if (st != 0) return st;
        if (activation->keyCount < 1) continue;
        ElementHandle curve = emptyHandle();
        st = SAA_relationFcurveCreateActivation(scene, 1, element, 1, target, relationType, &curve);
        if (st != 0) return st;
        // No activation record is passed, because a relation's activation curve has none of its
        // own stored.
        st = applyKeyCurveWithActivation(scene, &curve, activation, NULL, 1);
        if (st != 0) return st;
    }
    return 0;
}

// Rebuilds one channel on the camera: curves where the cut has keys, then the values of the whole
// channel. It also writes to the cut, since a keyed component's constant becomes its curve's value
// at the current time.
HostStatus loadChannel(ShotSpliceInstance* instance, KeyCurve* values, KeyCurve* activations,
                       const CameraChannel* row)
{
    SceneHandle* scene = &instance->scene;
    const int32_t components = row->componentCount;
    if (anyComponentHasKeys(values, components)) {
        ElementHandle curves[3] = {emptyHandle(), emptyHandle(), emptyHandle()};
        HostStatus st = channelCreateCurves(row, scene, &instance->camera, curves);
        if (st != 0) return st;
        for (int32_t c = 0; c < components; ++c) {
            if (values[c].keyCount < 1) {
                // The creator makes every component; one the cut does not key keeps its value.
                st = destroyFcurveIfValid(scene, &curves[c]);
                if (st != 0) return st;
                continue;
            }
            st = applyKeyCurveWithActivation(scene, &curves[c], &values[c], &activations[c], 0);
            if (st != 0) return st;
            // The channel is set as a whole below, so a keyed component needs a value that agrees
            // with its curve. If x evaluates to 3.5 now and unkeyed y was stored as 2.0, the call
            // receives 3.5 and 2.0.
            st = SAA_fcurveEval(scene, &curves[c], instance->currentTime, &values[c].constant);
            if (st != 0) return st;
        }
    }
    // Sized for the largest channel; slots beyond the channel's components stay at zero.
    float constants[3] = {0.0f, 0.0f, 0.0f};
    for (int32_t c = 0; c < components; ++c) constants[c] = values[c].constant;
    return channelSetValues(row, scene, &instance->camera, constants);
}

// Replaces whatever animation the camera carries with that of the cut. What the camera held is
// lost unless it was stored before, so a cut that stops being current must be stored first.
HostStatus loadCutIntoCamera(ShotSpliceInstance* instance, CutEntry* cut)
{
    // Without this, relations and curves of the cut loaded before would remain beside the new
    // ones, also on channels this cut does not key.
    HostStatus st = clearCameraAnimation(instance);
    if (st != 0) return st;
    for (int32_t category = 0; category < instance->categoryCount; ++category) {
        st = loadRelations(instance, &instance->camera, &cut->relations[category], kRelationCategories[category]);
        if (st != 0) return st;
    }
    for (int32_t row = 0; !channelRowIsEnd(row); row = nextChannelRow(row)) {
        st = loadChannel(instance, &cut->values[row], &cut->activations[row], &cameraChannels[row]);
        if (st != 0) return st;
    }
    return 0;
}

HostStatus destroyFcurveIfValid(SceneHandle* scene, const ElementHandle* curve)
{
    int16_t valid = 0;
    HostStatus st = SAA_elementIsValid(scene, curve, &valid);
    // An invalid curve returns 0: having nothing to destroy counts as success, so callers can pass
    // handles that were never filled.
    if (st != 0 || !valid) return st;
    return SAA_fcurveDestroy(scene, curve);
}

// Breaks all relations of one type on an element. The related elements are collected first,
// because the destroy call needs them listed; they themselves are not deleted.
HostStatus destroyRelations(ShotSpliceInstance* instance, const ElementHandle* element, int32_t relationType)
{
    SceneHandle* scene = &instance->scene;
    int32_t cursor = 0;
    int32_t n = 0;
    HostStatus st = SAA_relationGetNbElements(scene, element, 0, relationType, &cursor, &n);
    if (st != 0 || n < 1) return st;
    ScratchArray<ElementHandle> list(n);
    if (!list) return kShotSpliceFailure;
    st = SAA_relationGetElements(scene, element, relationType, cursor, n, list.data);
    if (st != 0) return st;
    return SAA_relationDestroy(scene, n, list.data, 1, element, relationType);
}

HostStatus destroyChannelCurves(ShotSpliceInstance* instance, const CameraChannel* row)
{
    ElementHandle curves[3] = {emptyHandle(), emptyHandle(), emptyHandle()};
    HostStatus st = channelGetCurves(row, &instance->scene, &instance->camera, curves);
    if (st != 0) return st;
    // Handles are tested one by one, since a channel may have curves on some components only.
    for (int32_t c = 0; c < row->componentCount; ++c) {
        st = destroyFcurveIfValid(&instance->scene, &curves[c]);
        if (st != 0) return st;
    }
    return 0;
}

// Removes the relations of each category and the curves of each channel. No camera values are set
// here; a caller that wants a particular pose sets it afterwards, when no curve is left to
// override it.
HostStatus clearCameraAnimation(ShotSpliceInstance* instance)
{
    for (int32_t category = 0; category < instance->categoryCount; ++category) {
        HostStatus st = destroyRelations(instance, &instance->camera, kRelationCategories[category]);
        if (st != 0) return st;
    }
    for (int32_t row = 0; !channelRowIsEnd(row); row = nextChannelRow(row)) {
        HostStatus st = destroyChannelCurves(instance, &cameraChannels[row]);
        if (st != 0) return st;
    }
    return 0;
}

// The counterpart for a proxy model, limited to one relation type and the translation curves,
// which is all that mirroring puts there.
HostStatus clearModelAnimation(ShotSpliceInstance* instance, const ElementHandle* model, int32_t relationType)
{
    HostStatus st = destroyRelations(instance, model, relationType);
    if (st != 0) return st;
    ElementHandle curves[3] = {emptyHandle(), emptyHandle(), emptyHandle()};
    st = SAA_modelFcurveGetTranslation(&instance->scene, model, &curves[0], &curves[1], &curves[2]);
    if (st != 0) return st;
    for (int32_t c = 0; c < 3; ++c) {
        st = destroyFcurveIfValid(&instance->scene, &curves[c]);
        if (st != 0) return st;
    }
    return 0;
}

// Shows one stored channel as a model's translation. The sources have a fixed rank: relations
// first, then keys, then constants. The channel must have three components, as the records are
// read as x, y and z.
HostStatus mirrorChannelOnModel(ShotSpliceInstance* instance, const ElementHandle* model, int32_t relationType,
                                const KeyCurve values[3], const KeyCurve activations[3], RelationList* relations)
{
    SceneHandle* scene = &instance->scene;
    HostStatus st = clearModelAnimation(instance, model, relationType);
    if (st != 0) return st;
    // With a relation present, the stored keys and constants are not applied to the model.
    if (relations->count > 0) return loadRelations(instance, model, relations, relationType);
    if (anyComponentHasKeys(values, 3)) {
        ElementHandle curves[3] = {emptyHandle(), emptyHandle(), emptyHandle()};
        st = SAA_modelFcurveCreateTranslation(scene, model, &curves[0], &curves[1], &curves[2]);
        if (st != 0) return st;
        for (int32_t c = 0; c < 3; ++c) {
            st = values[c].keyCount > 0 ? applyKeyCurveWithActivation(scene, &curves[c], &values[c], &activations[c], 0)
                                        : destroyFcurveIfValid(scene, &curves[c]);
            if (st != 0) return st;
        }
        return 0;
    }
    // Reached only when there are neither relations nor keys; the stored constants are set as a
    // global position.
    return SAA_modelSetTranslation(scene, model, 1, 0, kSpaceGlobal, values[0].constant, values[1].constant,
                                   values[2].constant);
}

// A cut without a proxy (a stored cut whose proxy the scene no longer holds) has empty handles:
// there is nothing to mirror on, which is no failure.
HostStatus mirrorCutOnProxy(ShotSpliceInstance* instance, CutEntry* cut, int32_t relationType)
{
    // The icon shows the camera's position and the interest part its interest. Each takes its
    // channel row and its relation category from the instance, and these two must describe the
    // same channel.
    if (!handleIsEmpty(&cut->proxy[kProxyIcon])) {
        HostStatus st = mirrorChannelOnModel(instance, &cut->proxy[kProxyIcon], relationType,
                                             &cut->values[instance->positionRow],
                                             &cut->activations[instance->positionRow],
                                             &cut->relations[instance->positionCategory]);
        if (st != 0) return st;
    }
    if (handleIsEmpty(&cut->proxy[kProxyInterest])) return 0;
    return mirrorChannelOnModel(instance, &cut->proxy[kProxyInterest], relationType,
                                &cut->values[instance->interestRow], &cut->activations[instance->interestRow],
                                &cut->relations[instance->interestCategory]);
}

// Strips both proxy parts of their mirrored path. The cut dialog uses this when a cut becomes
// current, as its proxy then follows the camera and stored curves would hold it in place. Parts
// with empty handles are passed over, as in mirroring.
HostStatus clearProxyAnimation(ShotSpliceInstance* instance, const ElementHandle proxy[kProxyParts],
                               int32_t relationType)
{
    if (!handleIsEmpty(&proxy[kProxyIcon])) {
        HostStatus st = clearModelAnimation(instance, &proxy[kProxyIcon], relationType);
        if (st != 0) return st;
    }
    if (handleIsEmpty(&proxy[kProxyInterest])) return 0;
    return clearModelAnimation(instance, &proxy[kProxyInterest], relationType);
}
