// The picture plate's instance record and the operations its entry points share: the picture
// names and sequences (plate_sequence.cpp) and the placement and fitting of the plate in front
// of its camera (plate_placement.cpp).
#ifndef ZR_PICTURE_PLATE_PLATE_HOLD_H
#define ZR_PICTURE_PLATE_PLATE_HOLD_H

#include <stdint.h>

#include "saa.h"

// Every name the plate keeps or builds fits 1023 characters and a terminator.
constexpr int32_t kPlateNameSize = 1024;

constexpr HostStatus kPlateFailed = 95;

// The dialog's items, by number.
enum PlateItem : int32_t {
    kItemOk = 1,
    kItemCancel = 2,
    kItemPictureName = 13,
    kItemFirstPicture = 14,
    kItemLastPicture = 15,
    kItemStartFrame = 18,
    kItemLoop = 20,
    kItemStep = 22,
    kItemScan = 24,
    kItemNear = 27,
    kItemFar = 28,
    kItemDistance = 30,
    kItemGhost = 31,
    kItemFitX = 32,
    kItemFitY = 33,
    kItemKeepAspectRatio = 34,
    kItemNoPicture = 36,
};

enum PlateDepthMode : int32_t { kDepthNearPlane = 0, kDepthNearFar = 1, kDepthDistance = 2 };
enum PlateFitMode : int32_t { kFitNone = 0, kFitAlongX = 1, kFitAlongY = 2 };
enum PlateDialogMode : int32_t { kDialogClosed = 0, kDialogSetup = 1, kDialogEdit = 2 };

struct PlateHoldInstance {
    SceneHandle scene;
    ElementHandle plate;
    ElementHandle material;
    ElementHandle texture;
    ElementHandle camera;
    Matrix4f cameraMatrix;
    float fieldOfView;
    int32_t depthMode;
    float distance;
    int32_t fitMode;
    char baseName[kPlateNameSize];
    char lastScannedName[kPlateNameSize];
    char pictureName[kPlateNameSize];
    int32_t firstPicture;
    int32_t lastPicture;
    int32_t digitCountLessOne;
    int32_t step;
    int32_t startFrame;
    int16_t loop;
    int16_t ghost;
    int16_t keepAspectRatio;
    int16_t noPicture;
    int32_t dialogMode;
    int16_t singlePicture;
};

// What a scan finds: the record takes it only once the scan (and, on OK, the file check) has
// succeeded, so that a rejected name never reaches the plate.
struct PictureSequence {
    char baseName[kPlateNameSize];
    int16_t singlePicture;
    int32_t digitCountLessOne;
    int32_t smallest;
    int32_t largest;
    int16_t hasRange;   // a file with a number field was found
};

// A zero-filled record with the settings setup starts from; null when memory is short.
PlateHoldInstance* plateHoldCreate(void);
void plateHoldFree(PlateHoldInstance* record);

// Looks for the sequence the name belongs to. Shows "No picture filename selected" or "Need a
// .pic picture file" for names that cannot be one; a name of kPlateNameSize characters or more,
// a name holding a wildcard, a search that finds nothing, a base that leaves no room for a
// picture's number, and files none of which has a number field fail without a message.
bool findPictureSequence(const char* name, PictureSequence* found);
// Puts a found sequence into the record: base, single-picture flag, digit count and, when asked,
// the number range.
void commitPictureSequence(PlateHoldInstance* record, const PictureSequence* found, bool setRange);
// findPictureSequence, then commitPictureSequence on success.
bool scanPictureSequence(PlateHoldInstance* record, const char* name, bool setRange);

// Whether the pictures first, first + step, ... below last exist as readable files.
bool checkSequenceFiles(const char* baseName, int32_t digitCountLessOne, int32_t first, int32_t last, int32_t step);

// The name of picture `number`: base, '.', the number filled with zeros to the digit count,
// ".pic". False (and an empty name) when it does not fit kPlateNameSize.
bool sequencePictureName(const char* baseName, int32_t digitCountLessOne, int32_t number, char* name);
bool framePictureName(const PlateHoldInstance* record, int32_t number, char* name);

// The picture number shown at a frame, with the loop or hold at the range's ends.
int32_t framePictureNumber(const PlateHoldInstance* record, int32_t frame);
// The picture name of a frame: the still, or the sequence's picture of that frame.
bool framePicture(const PlateHoldInstance* record, int32_t frame, char* name);

struct PlateVector {
    float x, y, z;
};

// The point at the depth mode's depth along the view from P toward I (D gives the direction
// used for the depth), and a tenth of that depth. False, with nothing written, when the camera
// sits on its interest and no finite point exists.
bool pointAlongView(PlateVector position, PlateVector interest, PlateVector direction, float nearPlane,
                    float farPlane, float distance, int32_t depthMode, PlateVector* point, float* tenthDepth);

// Poses and sizes the plate in front of the camera; the first failing host status.
HostStatus placePlate(PlateHoldInstance* record);

// Fits the picture's crop window or its U/V placement to the camera's aspect ratio.
HostStatus fitPictureToCamera(PlateHoldInstance* record);

#endif  // ZR_PICTURE_PLATE_PLATE_HOLD_H
