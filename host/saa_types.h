/* Shared types and named constants of the host's plug-in interface.
 *
 * Every handle is a run of 32-bit words that the host fills and the plug-ins copy by value; the
 * layouts hold no pointer, so a handle stored in a record or a file means the same on every build.
 */
#ifndef ZR_HOST_SAA_TYPES_H
#define ZR_HOST_SAA_TYPES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The result of every host call, entry point and dialog callback; 0 is success. */
typedef int32_t HostStatus;

/* The host's 144-byte scene record, filled by SAA_sceneGetCurrent and passed by address. */
typedef struct SceneHandle {
    int32_t words[36];
} SceneHandle;

/* The host's 20-byte element reference. words[2] is the element's identity, -1 in an empty
 * handle; two handles name one element when that word and their chapters are equal. */
typedef struct ElementHandle {
    int32_t words[5];
} ElementHandle;

/* The host's 36-byte reference to one function-curve key, polygon or hole. */
typedef struct KeyHandle {
    int32_t words[9];
} KeyHandle;

/* One point as the host hands vertices over: x, y, z, w. */
typedef struct VertexRecord {
    double x;
    double y;
    double z;
    double w;
} VertexRecord;

/* A 4x4 matrix in the row-vector convention, translation in the fourth row. */
typedef float Matrix4f[4][4];

/* The host's per-instance context and custom-value list: opaque, only passed on. */
typedef struct CustomContextOpaque* CustomContext;
typedef struct CustomValueListOpaque* CustomValueList;

/* A host database, as SAA_databaseGetCurrent and SAA_databaseLoad give it. */
typedef int32_t DatabaseHandle;

/* A dialog-item callback: the context, the item number and the record given at registration. */
typedef HostStatus (*DialogCallback)(CustomContext context, int32_t item, void* record);

/* A function-curve callback: the context, the curve that changed and the registered record. */
typedef HostStatus (*FcurveCallback)(CustomContext context, ElementHandle* curve, void* record);

/* One row of a dialog binding table: a callback, then up to 39 item numbers ended by 0. A table
 * ends with a row whose callback is null. */
typedef struct CallbackBinding {
    DialogCallback callback;
    int32_t items[40];
} CallbackBinding;

/* The level of a status-bar message. */
enum StatusLevel {
    kStatusInformation = 1,
    kStatusWarning = 2,
    kStatusError = 3
};

/* The element class that SAA_elementGetChapter gives. */
enum Chapter {
    kChapterCamera = 2,
    kChapterLight = 6,
    kChapterMaterial = 7,
    kChapterModel = 8
};

/* The model kind that SAA_modelGetType gives. */
enum ModelType {
    kModelNull = 0,
    kModelPatch = 1,
    kModelFace = 2,
    kModelPolygonMesh = 4,
    kModelCurve = 6,
    kModelCurveAlternate = 9,
    kModelNurbsSurface = 10
};

/* The host's function-curve identifiers. */
enum FcurveType {
    kFcurveScalingX = 1,
    kFcurveScalingY = 2,
    kFcurveScalingZ = 3,
    kFcurveRotationX = 4,
    kFcurveRotationY = 5,
    kFcurveRotationZ = 6,
    kFcurveMultiKeyTranslation = 7,
    kFcurveMultiKeyShape = 8,
    kFcurvePathTranslationX = 9,
    kFcurvePathTranslationY = 10,
    kFcurveMultiKeyLattice = 66,
    kFcurveTranslationX = 139,
    kFcurveTranslationY = 140,
    kFcurveTranslationZ = 141,
    kFcurveCameraPositionX = 142,
    kFcurveCameraPositionY = 143,
    kFcurveCameraPositionZ = 144,
    kFcurveCameraInterestX = 145,
    kFcurveCameraInterestY = 146,
    kFcurveCameraInterestZ = 147,
    kFcurveLightPositionX = 148,
    kFcurveLightPositionY = 149,
    kFcurveLightPositionZ = 150,
    kFcurveSpotInterestX = 151,
    kFcurveSpotInterestY = 152,
    kFcurveSpotInterestZ = 153
};

/* The relation codes passed with an element list A and an element list B. */
enum RelationType {
    kRelationPosition = 111,        /* B's position follows A */
    kRelationPath = 112,            /* the second element is the path curve */
    kRelationRotation = 114,
    kRelationScaling = 115,
    kRelationInterestNull = 116,
    kRelationMaterial = 300,
    kRelationDepthOfFieldCamera = 1110,
    kRelationCameraPosition = 1111,
    kRelationCameraInterest = 1116,
    kRelationCameraUp = 1117
};

/* The value of SAA_customContextGetState. */
enum ContextState {
    kContextFirstInit = 0,
    kContextLoadedScene = 1,
    kContextUpdate = 2,
    kContextSave = 7,
    kContextUpdatePerResult = 14
};

/* The space argument of the model transform and matrix calls. */
enum TransformSpace {
    kSpaceLocal = 0,
    kSpaceGlobal = 1
};

/* The value given to SAA_textlistSetSelectionMode. */
enum ListSelectionMode {
    kListSelectOne = 0,
    kListSelectSeveral = 1
};

#ifdef __cplusplus
} /* extern "C" */

static_assert(sizeof(SceneHandle) == 144, "SceneHandle is the host's 144-byte record");
static_assert(sizeof(ElementHandle) == 20, "ElementHandle is 20 bytes");
static_assert(sizeof(KeyHandle) == 36, "KeyHandle is 36 bytes");
static_assert(sizeof(VertexRecord) == 32, "VertexRecord is four doubles");
static_assert(sizeof(Matrix4f) == 64, "Matrix4f is 16 floats");
static_assert(sizeof(CallbackBinding) == sizeof(DialogCallback) + 40 * sizeof(int32_t),
              "CallbackBinding is a callback and 40 item words");
#endif

#endif /* ZR_HOST_SAA_TYPES_H */
