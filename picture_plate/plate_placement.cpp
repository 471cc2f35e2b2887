// The plate's pose and size in front of its camera, and the fitting of its picture to the
// camera's aspect ratio.
#include "picture_plate/plate_hold.h"

#include <math.h>

namespace {

constexpr double kDegreesToRadians = 0.017453292;

struct Vector3 {
    double x, y, z;
};

Vector3 difference(PlateVector a, PlateVector b) { return {(double)a.x - b.x, (double)a.y - b.y, (double)a.z - b.z}; }
double dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Any length above zero is normalised: a near-zero view line scaled by its own square would send
// the plate millions of units away.
Vector3 normalised(Vector3 v)
{
    float length = (float)sqrt(dot(v, v));
    if (length > 0.0f) return {v.x / length, v.y / length, v.z / length};
    return v;
}

bool finite3(float x, float y, float z) { return isfinite(x) && isfinite(y) && isfinite(z); }

// A crop or scale quotient cut toward zero; false when it has no int32 value.
bool cutToInt32(float quotient, int32_t* value)
{
    if (!(quotient > -2147483648.0f && quotient < 2147483648.0f)) return false;
    *value = (int32_t)quotient;
    return true;
}

typedef HostStatus (*TextureFloatSetter)(SceneHandle*, const ElementHandle*, float);

struct TextureFloat {
    TextureFloatSetter set;
    float value;
};

HostStatus setTextureFloats(PlateHoldInstance* record, const TextureFloat (&calls)[4])
{
    for (const TextureFloat& call : calls) {
        HostStatus st = call.set(&record->scene, &record->texture, call.value);
        if (st != 0) return st;
    }
    return 0;
}

// The picture is wider (or taller) than the view: its window is cut down by `excess` rows or
// columns, the odd one taken off the upper side, and the picture fills the plate.
HostStatus cropExcess(PlateHoldInstance* record, int32_t cx, int32_t cy, int64_t excess, bool alongX)
{
    int64_t lower = excess / 2;
    int64_t upper = excess - lower;
    int32_t minX = 0, minY = 0, maxX = cx, maxY = cy;
    if (alongX) {
        minY = (int32_t)lower;
        maxY = (int32_t)(cy - upper);
    } else {
        minX = (int32_t)lower;
        maxX = (int32_t)(cx - upper);
    }
    HostStatus st = SAA_texture2DSetCropMin(&record->scene, &record->texture, minX, minY);
    if (st != 0) return st;
    st = SAA_texture2DSetCropMax(&record->scene, &record->texture, maxX, maxY);
    if (st != 0) return st;
    const TextureFloat full[4] = {{SAA_texture2DSetUScale, 1.0f}, {SAA_texture2DSetUOffset, 0.0f},
                                  {SAA_texture2DSetVScale, 1.0f}, {SAA_texture2DSetVOffset, 0.0f}};
    return setTextureFloats(record, full);
}

// The picture is narrower (or shorter) than the view: it is shrunk along that axis and centred,
// the shrunk axis set first.
HostStatus shrinkToView(PlateHoldInstance* record, float t, bool alongV)
{
    if (!isfinite(t)) return 0;
    float offset = (1.0f - t) / 2.0f;
    if (alongV) {
        const TextureFloat calls[4] = {{SAA_texture2DSetVScale, t}, {SAA_texture2DSetVOffset, offset},
                                       {SAA_texture2DSetUScale, 1.0f}, {SAA_texture2DSetUOffset, 0.0f}};
        return setTextureFloats(record, calls);
    }
    const TextureFloat calls[4] = {{SAA_texture2DSetUScale, t}, {SAA_texture2DSetUOffset, offset},
                                   {SAA_texture2DSetVScale, 1.0f}, {SAA_texture2DSetVOffset, 0.0f}};
    return setTextureFloats(record, calls);
}

}  // namespace

bool pointAlongView(PlateVector position, PlateVector interest, PlateVector direction, float nearPlane,
                    float farPlane, float distance, int32_t depthMode, PlateVector* point, float* tenthDepth)
{
    float depth = distance;
    if (depthMode == kDepthNearPlane) depth = nearPlane + 0.1f;
    else if (depthMode == kDepthNearFar) depth = nearPlane + (farPlane - nearPlane) * 0.9f;
    float tenth = depth * 0.1f;

    Vector3 toInterest = difference(interest, position);
    Vector3 v = normalised(difference(direction, position));
    Vector3 w = normalised(toInterest);
    float f = (float)(depth / fabs(dot(v, w)));
    float t = (float)(f / sqrt(dot(toInterest, toInterest)));
    PlateVector q = {(float)(position.x + toInterest.x * t), (float)(position.y + toInterest.y * t),
                     (float)(position.z + toInterest.z * t)};
    // A camera on its interest has no view line; the plate is then left where it was.
    if (!finite3(q.x, q.y, q.z) || !isfinite(tenth)) return false;
    *point = q;
    *tenthDepth = tenth;
    return true;
}

HostStatus placePlate(PlateHoldInstance* record)
{
    SceneHandle* scene = &record->scene;
    const ElementHandle* camera = &record->camera;
    HostStatus st = SAA_cameraGetMatrix(scene, camera, record->cameraMatrix);
    if (st != 0) return st;
    PlateVector position = {0.0f, 0.0f, 0.0f}, interest = {0.0f, 0.0f, 0.0f};
    float nearPlane = 0.0f, farPlane = 0.0f;
    st = SAA_cameraGetPosition(scene, camera, &position.x, &position.y, &position.z);
    if (st != 0) return st;
    st = SAA_cameraGetNear(scene, camera, &nearPlane);
    if (st != 0) return st;
    st = SAA_cameraGetFar(scene, camera, &farPlane);
    if (st != 0) return st;
    st = SAA_cameraGetInterest(scene, camera, &interest.x, &interest.y, &interest.z);
    if (st != 0) return st;
    st = SAA_cameraGetFieldOfView(scene, camera, &record->fieldOfView);
    if (st != 0) return st;

    PlateVector point;
    float tenthDepth = 0.0f;
    if (!pointAlongView(position, interest, interest, nearPlane, farPlane, record->distance, record->depthMode,
                        &point, &tenthDepth))
        return 0;
    // The ratio's status is not looked at; a failed read leaves the square default.
    float aspect = 1.0f;
    (void)SAA_cameraGetAspectRatio(scene, camera, &aspect);
    float size = (float)(tan(record->fieldOfView * 0.5 * kDegreesToRadians) * 20.0 * tenthDepth);
    float width = size * aspect;
    if (!finite3(size, width, size)) return 0;

    const ElementHandle* plate = &record->plate;
    st = SAA_modelSetMatrix(scene, plate, 1, 1, kSpaceGlobal, record->cameraMatrix);
    if (st != 0) return st;
    st = SAA_modelSetTranslation(scene, plate, 1, 1, kSpaceGlobal, point.x, point.y, point.z);
    if (st != 0) return st;
    st = SAA_modelSetScaling(scene, plate, 1, 1, kSpaceGlobal, width, size, size);
    if (st != 0) return st;
    if (record->ghost) return SAA_elementSetWireType(scene, plate, 1);
    return 0;
}

HostStatus fitPictureToCamera(PlateHoldInstance* record)
{
    int32_t cx = 0, cy = 0;
    HostStatus st = SAA_texture2DGetCropMax(&record->scene, &record->texture, &cx, &cy);
    if (st != 0) return st;
    float aspect = 1.0f;
    st = SAA_cameraGetAspectRatio(&record->scene, &record->camera, &aspect);
    if (st != 0) return st;
    if (record->fitMode != kFitAlongX && record->fitMode != kFitAlongY) return 0;
    if (!isfinite(aspect) || aspect <= 0.0f) return 0;

    // Each quotient is held as a float before it is cut, so that every build cuts the same value
    // (extended precision would cut 640 / (4/3) to 479).
    if (record->fitMode == kFitAlongX) {
        float quotient = (float)cx / aspect;
        int32_t h = 0;
        if (!cutToInt32(quotient, &h)) return 0;
        if (cy > h) return cropExcess(record, cx, cy, (int64_t)cy - h, true);
        if (cy < h) return shrinkToView(record, 1.0f / ((float)h / (float)cy), true);
        return 0;
    }
    float quotient = (float)cy * aspect;
    int32_t w = 0;
    if (!cutToInt32(quotient, &w)) return 0;
    if (cx > w) return cropExcess(record, cx, cy, (int64_t)cx - w, false);
    if (cx < w) return shrinkToView(record, 1.0f / ((float)w / (float)cx), false);
    return 0;
}
