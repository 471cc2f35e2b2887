// The camera-cut operations: storing the camera into a cut and back, the proxies in the scene, the
// play-mode splice, the cut list kept as user data, and the list itself.
#ifndef ZR_CAMERA_CUTS_SHOT_SPLICE_H
#define ZR_CAMERA_CUTS_SHOT_SPLICE_H

#include <stdint.h>

#include "saa_types.h"
#include "camera_cuts/cut_records.h"

// ---- Storing and loading camera animation --------------------------------------------------
// Rows are rows of cameraChannels; values and activations point at the row's first channel.

HostStatus storeCameraInCut(ShotSpliceInstance* instance, CutEntry* cut);
HostStatus storeRelations(ShotSpliceInstance* instance, RelationList* list, int32_t relationType);
HostStatus storeChannel(ShotSpliceInstance* instance, KeyCurve* values, KeyCurve* activations,
                        const CameraChannel* row);
// activation may be null: the value curve's keys alone.
HostStatus storeCurveWithActivation(SceneHandle* scene, const ElementHandle* curve, KeyCurve* value,
                                    KeyCurve* activation);
// *valid receives whether the handle names a curve; the record must hold no arrays.
HostStatus copyFcurveKeys(SceneHandle* scene, const ElementHandle* curve, KeyCurve* record, int16_t* valid);

HostStatus loadCutIntoCamera(ShotSpliceInstance* instance, CutEntry* cut);
HostStatus loadRelations(ShotSpliceInstance* instance, const ElementHandle* target, RelationList* list,
                         int32_t relationType);
HostStatus loadChannel(ShotSpliceInstance* instance, KeyCurve* values, KeyCurve* activations,
                       const CameraChannel* row);
HostStatus applyKeyCurveWithActivation(SceneHandle* scene, const ElementHandle* curve, const KeyCurve* record,
                                       const KeyCurve* activation, int32_t dropDuplicate);
HostStatus applyKeyCurve(SceneHandle* scene, const ElementHandle* curve, const KeyCurve* record,
                         int32_t dropDuplicate);
// Creates n keys on the curve from the source's keys first to first + n - 1, setting each array
// the source holds (slopes only when it holds both).
HostStatus createKeysFrom(SceneHandle* scene, const ElementHandle* curve, const KeyCurve* source, int32_t first,
                          int32_t n);
// Drops the working copy's first key when the curve's own first key lies within 0.0001 s of it.
void dropDuplicateFirstKey(SceneHandle* scene, const ElementHandle* curve, KeyCurve* workingCopy);

HostStatus clearCameraAnimation(ShotSpliceInstance* instance);
HostStatus destroyChannelCurves(ShotSpliceInstance* instance, const CameraChannel* row);
HostStatus destroyRelations(ShotSpliceInstance* instance, const ElementHandle* element, int32_t relationType);
HostStatus destroyFcurveIfValid(SceneHandle* scene, const ElementHandle* curve);

// relationType is 111 at every call. The proxy handles are a cut's three (icon, interest, group).
HostStatus mirrorCutOnProxy(ShotSpliceInstance* instance, CutEntry* cut, int32_t relationType);
HostStatus mirrorChannelOnModel(ShotSpliceInstance* instance, const ElementHandle* model, int32_t relationType,
                                const KeyCurve values[3], const KeyCurve activations[3], RelationList* relations);
HostStatus clearProxyAnimation(ShotSpliceInstance* instance, const ElementHandle proxy[kProxyParts],
                               int32_t relationType);
HostStatus clearModelAnimation(ShotSpliceInstance* instance, const ElementHandle* model, int32_t relationType);

// ---- Play-mode splice ----------------------------------------------------------------------

struct PlayRange {
    int32_t start;
    int32_t end;
    int32_t current;
};

HostStatus buildPlayAnimation(ShotSpliceInstance* instance);
// The play control's start, end and current frame, and the current frame in seconds into *time.
HostStatus getPlayRange(SceneHandle* scene, PlayRange* range, float* time);
// The cuts that are on, by start frame, one per start frame; null-terminated, or none.
CutEntry** sortActiveCuts(ShotSpliceInstance* instance);
// Whether sortActiveCuts has anything to sort: none from it otherwise means short memory.
int32_t anyCutOn(const ShotSpliceInstance* instance);
// qsort comparison of two CutEntry* entries; never equal for two different cuts.
int compareCutStart(const void* a, const void* b);
CutEntry* activeCutAt(CutEntry* const* sorted, int32_t frame);
// activeCutAt on the instance's sorted cuts, by their kept count: what every evaluation asks.
CutEntry* playingCutAt(const ShotSpliceInstance* instance, int32_t frame);
// Replaces the instance's sorted cuts (freeing the old array) and keeps their count.
void keepSortedCuts(ShotSpliceInstance* instance, CutEntry** sorted);
int32_t channelVaries(CutEntry* const* sorted, int32_t channel);
int32_t activationVaries(CutEntry* const* sorted, int32_t channel);

// varies and activationVaries point at the row's first channel's flags.
HostStatus spliceChannel(ShotSpliceInstance* instance, int32_t rowIndex, CutEntry* const* sorted,
                         const CameraChannel* row, const int32_t* varies, const int32_t* activationVaries,
                         const PlayRange* range);
HostStatus createChannelCurves(ShotSpliceInstance* instance, const CameraChannel* row, const int32_t* varies,
                               const int32_t* activationVaries, ElementHandle valueCurves[3],
                               ElementHandle activationCurves[3], const KeyCurve* startActivations);
// The next cut's values at its own outgoing bridge, taken while its curve is played for the
// incoming one, so that each stored curve is played on a scratch curve once per splice.
struct BridgeCarry {
    const CutEntry* afterNext;    // the sorted cut after the segment's next cut, or null
    int32_t valid[3];
    float values[3][2];
};
// carry may be null: every bridge value is evaluated where it is needed.
HostStatus spliceSegment(ShotSpliceInstance* instance, int32_t rowIndex, const CameraChannel* row,
                         const int32_t* flags, const CutEntry* cut, const CutEntry* next,
                         const ElementHandle curves[3], int32_t activationPass, int32_t firstSegment,
                         const PlayRange* range, BridgeCarry* carry);
// The record itself, or a new unrolled copy that the caller frees (freeKeyCurves, then free).
const KeyCurve* unrollCycles(const KeyCurve* record, float segmentStart, float segmentEnd, float frameDuration);

HostStatus spliceRelations(ShotSpliceInstance* instance, CutEntry* const* sorted, const PlayRange* range);
// from points into the sorted array at the starting cut.
int32_t relationCountFrom(CutEntry* const* from, int32_t category);
// A new array of the distinct stored elements of the category (released by the caller), *total
// set to their number; none when the allocation fails.
ElementHandle* distinctRelationElements(SceneHandle* scene, CutEntry* const* from, int32_t* total,
                                        int32_t category);
HostStatus createSplicedRelations(SceneHandle* scene, const ElementHandle* elements, int32_t n,
                                  const ElementHandle* camera, ElementHandle* curves, int32_t relationType);
HostStatus spliceRelationElement(SceneHandle* scene, const ElementHandle* camData, int32_t category,
                                 CutEntry* const* from, const PlayRange* range, const ElementHandle* element,
                                 const ElementHandle* curve);
HostStatus spliceRelationSegment(SceneHandle* scene, const ElementHandle* camData, int32_t category,
                                 const CutEntry* cut, const CutEntry* next, const ElementHandle* element,
                                 const ElementHandle* curve);

// record may be null (inactive). element is the instance's CamData null, which carries the
// scratch curve of evaluations.
HostStatus addActivationKey(SceneHandle* scene, const ElementHandle* element, const KeyCurve* record,
                            const ElementHandle* curve, float time);
int32_t activationAt(SceneHandle* scene, const ElementHandle* element, const KeyCurve* record, float time);
HostStatus evalKeyCurve(SceneHandle* scene, const ElementHandle* element, const KeyCurve* record,
                        const float* times, float* values, int32_t n);

HostStatus settleCameraValues(ShotSpliceInstance* instance, const CutEntry* cut);
HostStatus settleChannelValue(ShotSpliceInstance* instance, const CutEntry* cut, int32_t rowIndex,
                              const CameraChannel* row);

// ---- Cut-list persistence ------------------------------------------------------------------

// The stored forms, told apart by their user-data names; form 3 is the one written.
constexpr int32_t kCutListForms = 4;
constexpr const char* kCutListTags[kCutListForms] = {"CameraData", "CameraData01", "CameraData02",
                                                     "CameraData03"};
constexpr int32_t kCurrentForm = 3;
constexpr int32_t kBlobHeaderSize = 16;
constexpr int32_t kCutRecordFixedSize = 23;       // number, start, on, the 11-byte name
constexpr int32_t kRelationSectionSize = 4;       // its element count
constexpr int32_t kElementRecordFixedSize = 16;   // chapter, P, N, revision
constexpr int32_t kKeyCurveFixedSize = 20;
constexpr int32_t kKeyCurveBytesPerKey = 28;
constexpr int32_t kGroupNumberSize = 4;
constexpr int32_t kLegacyExtraPairs = 6;          // forms 0 to 2 carry 6 more pairs per cut

// Where a reader stands in a blob: it never reads at or past end.
struct BlobCursor {
    unsigned char* at;            // the reader's own copy: names get their NUL forced in place
    const unsigned char* end;
    int16_t swap;                 // the host's byte-order flag
    int32_t form;
};

// The scene's models and lights, fetched once per load, with a name index built on first use so
// that each stored element is looked up without reading every name again.
struct SceneElementIndex;
struct SceneLists {
    ElementHandle* models;
    int32_t modelCount;
    ElementHandle* lights;
    int32_t lightCount;
    SceneElementIndex* modelIndex;   // null until a lookup needs it
    SceneElementIndex* lightIndex;
};

HostStatus saveCutList(ShotSpliceInstance* instance);
// The cut record's size in bytes, recording P and N of each stored element in the relation lists'
// temporaries; -1 when they cannot be allocated.
int64_t cutBlobSize(ShotSpliceInstance* instance, CutEntry* cut);
int64_t keyCurveBlobSize(const KeyCurve* curve);
// Append at the cursor and return the cursor after what was written.
unsigned char* writeCutEntry(unsigned char* cursor, ShotSpliceInstance* instance, CutEntry* cut);
unsigned char* writeKeyCurve(unsigned char* cursor, const KeyCurve* curve);

HostStatus loadCutList(ShotSpliceInstance* instance);
// Read one record at the cursor and move it past; 95 when the blob cannot hold what the record
// declares or an allocation fails, else a host call's status or 0.
HostStatus readCutEntry(BlobCursor* cursor, ShotSpliceInstance* instance, CutEntry* cut, SceneLists* lists);
HostStatus readKeyCurve(BlobCursor* cursor, KeyCurve* curve, int32_t activation);
// 0 with the match's handle copied into *found, else 95. Flags as elementMatchIdentity's; the
// name index is used when it is prepared and the flags test the name.
HostStatus findSceneElement(SceneHandle* scene, ElementHandle* found, int32_t chapter, int32_t prefixSize,
                            const char* prefix, int32_t nameSize, const char* name, int32_t revision,
                            SceneLists* lists, int32_t flags);
// The same answer as findSceneElement by a scan of every candidate, without the name index.
HostStatus findSceneElementByScan(SceneHandle* scene, ElementHandle* found, int32_t chapter, int32_t prefixSize,
                                  const char* prefix, int32_t nameSize, const char* name, int32_t revision,
                                  const SceneLists* lists, int32_t flags);
HostStatus fetchSceneLists(SceneHandle* scene, SceneLists* lists);
// Reads the names of the chapter's candidates once, so that findSceneElement tests only those
// that bear the stored name; 95 when memory is short. Names the host does not give are left out.
HostStatus prepareElementIndex(SceneHandle* scene, SceneLists* lists, int32_t chapter);
void releaseSceneLists(SceneLists* lists);

HostStatus resolveCutProxies(ShotSpliceInstance* instance);
HostStatus resolveProxyParts(SceneHandle* scene, ElementHandle proxy[kProxyParts]);

// ---- Cut proxies ---------------------------------------------------------------------------

constexpr int32_t kIconPointCount = 142;
constexpr int32_t kWireTypeMarked = 0;    // the current cut (edit mode), the shown cut (play mode)
constexpr int32_t kWireTypeOther = 1;

// The camera-shaped icon's control points in its own frame.
void buildCutIconPoints(VertexRecord points[kIconPointCount]);
HostStatus createCutProxy(SceneHandle* scene, ElementHandle proxy[kProxyParts], const ElementHandle* camData,
                          int32_t number);
HostStatus nameCutProxy(SceneHandle* scene, CutEntry* cut);
// text has room for one character at retryPosition and its NUL.
void setNameWithRetry(SceneHandle* scene, const ElementHandle* element, char* text, int32_t retryPosition);
HostStatus setCutProxyWireType(SceneHandle* scene, const ElementHandle proxy[kProxyParts], int32_t wireType);
HostStatus showCutSelection(ShotSpliceInstance* instance, int32_t effectIcon, CutEntry* unmark, CutEntry* show);
HostStatus followCameraIcon(ShotSpliceInstance* instance, const ElementHandle* icon);
HostStatus followCameraInterest(ShotSpliceInstance* instance, const ElementHandle* interest,
                                const CameraChannel* interestRow);

// ---- Cut list ------------------------------------------------------------------------------

// Appended to the list and counted, or none (nothing left in the list).
CutEntry* newCutEntry(ShotSpliceInstance* instance, int32_t named);
void wrapCutNumber(ShotSpliceInstance* instance);
// The cut leaves the list and is freed whatever the status, which is the proxy destroy's.
HostStatus removeCutEntry(ShotSpliceInstance* instance, CutEntry* cut, int32_t destroyProxy);
void formatCutLine(ShotSpliceInstance* instance, CutEntry* cut);
CutEntry* findCutAtPosition(ShotSpliceInstance* instance, int32_t position);
int16_t cutNameIsUnique(ShotSpliceInstance* instance, const char* name);
void renumberCutLines(CutEntry* first);
// Removes every cut (the scene keeps their proxies) and frees the sorted cuts and the record.
void freeInstance(ShotSpliceInstance* instance);

extern "C" {
// The exported cleanup entry point; also run by the dialog's cancel during setup.
HostStatus cleanupShotSplice(CustomContext context);
}

#endif  // ZR_CAMERA_CUTS_SHOT_SPLICE_H
