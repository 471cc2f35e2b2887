// Cameras: eye, interest and roll, the lens and focus attributes, visibility, the look-at matrix
// and the one-slot snapshot of the static attributes. See README: cameras.
#include "camera_follow.h"
#include "content_calls.h"
#include "host_state.h"
#include "transforms.h"

#include <cmath>

namespace zrsim {

namespace {

// Each Triple lists its channels in x, y, z order, and writeVector hands it to writeTriple with
// the values in that same order, so swapping entries here would swap axes in the setter.
constexpr Triple kPositionChannels{kFcurveCameraPositionX, kFcurveCameraPositionY, kFcurveCameraPositionZ};
constexpr Triple kInterestChannels{kFcurveCameraInterestX, kFcurveCameraInterestY, kFcurveCameraInterestZ};

// The operand order sets the sign: (0,1,0) crossed with (0,0,1) gives (1,0,0), which is how up and
// back yield a right vector in SAA_cameraGetMatrix.
Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Vec3 scaled(const Vec3& v, double k) { return {v.x * k, v.y * k, v.z * k}; }

// A vector shorter than 1e-12 is left untouched and reported as false, so nothing is divided by a
// vanishing length and the caller must choose a direction of its own.
bool normalise(Vec3* v)
{
    double l = length(*v);
    if (l < 1e-12) return false;
    *v = scaled(*v, 1.0 / l);
    return true;
}

// The handle is resolved before the output pointer is tested, so a bad camera handle decides the
// status even when value is missing too. On failure, value is not written.
HostStatus readChannel(SceneHandle* scene, const ElementHandle* camera, int32_t channel, float* value)
{
    Scene* s = nullptr;
    Element* e = nullptr;
    HostStatus st = resolveIn(scene, camera, kChapterCamera, &s, &e);
    if (st != 0) return st;
    if (missing(value)) return HostStatus(kBadCount);
    *value = channelValue(*s, *e, channel);
    return HostStatus(0);
}

HostStatus writeChannel(SceneHandle* scene, const ElementHandle* camera, int32_t channel, float value)
{
    Scene* s = nullptr;
    Element* e = nullptr;
    HostStatus st = resolveIn(scene, camera, kChapterCamera, &s, &e);
    if (st != 0) return st;
    // The value goes in as given, with no range check here.
    setStatic(*e, channel, value);
    return HostStatus(0);
}

HostStatus writeVector(SceneHandle* scene, const ElementHandle* camera, Triple channels, float x, float y, float z)
{
    Scene* s = nullptr;
    Element* e = nullptr;
    HostStatus st = resolveIn(scene, camera, kChapterCamera, &s, &e);
    if (st != 0) return st;
    writeTriple(*e, channels, x, y, z);
    return HostStatus(0);
}

// The read callable runs only once the camera and all three pointers have passed, so it can rely
// on a valid scene and element. It works in doubles, and the narrowing to float happens only at
// the output.
template <class Read>
HostStatus readVector(SceneHandle* scene, const ElementHandle* camera, float* x, float* y, float* z, Read read)
{
    Scene* s = nullptr;
    Element* e = nullptr;
    HostStatus st = resolveIn(scene, camera, kChapterCamera, &s, &e);
    if (st != 0) return st;
    if (missing(x, y, z)) return HostStatus(kBadCount);
    Vec3 v = read(*s, *e);
    *x = static_cast<float>(v.x);
    *y = static_cast<float>(v.y);
    *z = static_cast<float>(v.z);
    return HostStatus(0);
}

}  // namespace

// Relations 1111, 1116 and 1117 act here. See README: camera relations.
Vec3 cameraInterest(const Scene& scene, const Element& camera) { return followedCameraInterest(scene, camera); }

// The vector need not have unit length: under relation 1117 it is the plain offset from eye to
// target, so an eye at the origin and a target at (0,5,0) give (0,5,0). Callers have to normalise
// what they derive from it.
Vec3 cameraUp(const Scene& scene, const Element& camera) { return followedCameraUp(scene, camera); }

}  // namespace zrsim

using namespace zrsim;

// One getter and one setter per static attribute, all through the attribute's channel.
#define ZR_CAMERA_ATTRIBUTE(Name, channel)                                                           \
    extern "C" HostStatus SAA_cameraGet##Name(SceneHandle* scene, const ElementHandle* camera, float* value) \
    {                                                                                                \
        return hostCall("SAA_cameraGet" #Name, [&] { return readChannel(scene, camera, channel, value); }); \
    }                                                                                                \
    extern "C" HostStatus SAA_cameraSet##Name(SceneHandle* scene, const ElementHandle* camera, float value) \
    {                                                                                                \
        return hostCall("SAA_cameraSet" #Name, [&] { return writeChannel(scene, camera, channel, value); }); \
    }

// Roll is kept in degrees; SAA_cameraGetMatrix converts it to radians before use.
ZR_CAMERA_ATTRIBUTE(Roll, kChannelRoll)
ZR_CAMERA_ATTRIBUTE(FieldOfView, kChannelFieldOfView)
ZR_CAMERA_ATTRIBUTE(Near, kChannelNear)
ZR_CAMERA_ATTRIBUTE(Far, kChannelFar)
ZR_CAMERA_ATTRIBUTE(FocalLength, kChannelFocalLength)
ZR_CAMERA_ATTRIBUTE(FStop, kChannelFStop)
ZR_CAMERA_ATTRIBUTE(NearFocus, kChannelNearFocus)
ZR_CAMERA_ATTRIBUTE(FarFocus, kChannelFarFocus)
ZR_CAMERA_ATTRIBUTE(OutOfFocus, kChannelOutOfFocus)
ZR_CAMERA_ATTRIBUTE(Coc, kChannelCoc)

#undef ZR_CAMERA_ATTRIBUTE

extern "C" HostStatus SAA_cameraGetAspectRatio(SceneHandle* scene, const ElementHandle* camera, float* ratio)
{
    return hostCall("SAA_cameraGetAspectRatio", [&] { return readChannel(scene, camera, kChannelAspectRatio, ratio); });
}

extern "C" HostStatus SAA_cameraGetVisible(SceneHandle* scene, const ElementHandle* camera, int16_t* visible)
{
    return hostCall("SAA_cameraGetVisible", [&] {
        // Channels hold floats while the caller's flag is an int16_t, so the value is read into a
        // local first and then reduced to 0 or 1.
        float v = 0.0f;
        HostStatus st = readChannel(scene, camera, kChannelVisible, &v);
        if (st != 0) return st;
        if (missing(visible)) return HostStatus(kBadCount);
        *visible = v != 0.0f ? 1 : 0;
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_cameraSetVisible(SceneHandle* scene, const ElementHandle* camera, int16_t visible)
{
    // Any nonzero argument is stored as 1, so setting -1 reads back as 1.
    return hostCall("SAA_cameraSetVisible", [&] { return writeChannel(scene, camera, kChannelVisible, visible ? 1.0f : 0.0f); });
}

extern "C" HostStatus SAA_cameraGetPosition(SceneHandle* scene, const ElementHandle* camera, float* x, float* y, float* z)
{
    return hostCall("SAA_cameraGetPosition", [&] {
        // The reading goes through the camera's relations, so while relation 1111 supplies a
        // target, this returns that target and not what SAA_cameraSetPosition stored.
        return readVector(scene, camera, x, y, z,
                          [](const Scene& s, const Element& e) { return followedCameraPosition(s, e); });
    });
}

extern "C" HostStatus SAA_cameraSetPosition(SceneHandle* scene, const ElementHandle* camera, float x, float y, float z)
{
    return hostCall("SAA_cameraSetPosition", [&] { return writeVector(scene, camera, kPositionChannels, x, y, z); });
}

extern "C" HostStatus SAA_cameraGetInterest(SceneHandle* scene, const ElementHandle* camera, float* x, float* y, float* z)
{
    return hostCall("SAA_cameraGetInterest", [&] {
        return readVector(scene, camera, x, y, z, [](const Scene& s, const Element& e) { return cameraInterest(s, e); });
    });
}

extern "C" HostStatus SAA_cameraSetInterest(SceneHandle* scene, const ElementHandle* camera, float x, float y, float z)
{
    return hostCall("SAA_cameraSetInterest", [&] { return writeVector(scene, camera, kInterestChannels, x, y, z); });
}

// Row 3 points from the interest to the eye (the camera looks down its own -Z), row 2 is the up
// direction turned by the roll about row 3, row 4 the eye. See README: cameras.
extern "C" HostStatus SAA_cameraGetMatrix(SceneHandle* scene, const ElementHandle* camera, Matrix4f matrix)
{
    return hostCall("SAA_cameraGetMatrix", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, camera, kChapterCamera, &s, &e);
        if (st != 0) return st;
        if (missing(matrix)) return HostStatus(kBadCount);
        // Eye, interest and up are taken after relations have acted, so the matrix agrees with the
        // position and interest getters.
        Vec3 eye = followedCameraPosition(*s, *e);
        Vec3 target = cameraInterest(*s, *e);
        Vec3 back{eye.x - target.x, eye.y - target.y, eye.z - target.z};
        // An eye lying on its interest has no view direction; the camera then looks down the
        // world's -Z.
        if (!normalise(&back)) back = {0.0, 0.0, 1.0};
        Vec3 up = cameraUp(*s, *e);
        Vec3 right = cross(up, back);
        // For an eye at (0,10,0) above an interest at the origin, back and up are both (0,1,0) and
        // their cross product vanishes. The fallback gives right (1,0,0) and, below, top (0,0,-1).
        if (!normalise(&right)) {
            // Looking along the up direction: the screen's top leans toward -Z instead.
            right = cross(Vec3{0.0, 0.0, -1.0}, back);
            // Reached when back lies along Z as well, which takes an up direction from relation
            // 1117 along the line of sight. World X is then still perpendicular to back.
            if (!normalise(&right)) right = {1.0, 0.0, 0.0};
        }
        // Back and right are perpendicular unit vectors here, so top needs no normalising, and any
        // tilt of up along the line of sight is gone.
        Vec3 top = cross(back, right);
        double roll = radians(channelValue(*s, *e, kChannelRoll));
        double c = std::cos(roll), sn = std::sin(roll);
        // With right (1,0,0), top (0,1,0) and a roll of 90, x becomes (0,1,0) and y becomes
        // (-1,0,0): a positive roll turns the axes counterclockwise as seen from behind the
        // camera.
        Vec3 x{right.x * c + top.x * sn, right.y * c + top.y * sn, right.z * c + top.z * sn};
        Vec3 y{-right.x * sn + top.x * c, -right.y * sn + top.y * c, -right.z * sn + top.z * c};
        // The loop fills only three columns; the identity supplies the fourth, 0, 0, 0, 1.
        Mat4 m = identityMatrix();
        const Vec3 rows[4] = {x, y, back, eye};
        for (int i = 0; i < 4; ++i) {
            m.m[i][0] = rows[i].x;
            m.m[i][1] = rows[i].y;
            m.m[i][2] = rows[i].z;
        }
        toMatrix4f(m, matrix);
        return HostStatus(0);
    });
}

// Recorded by the call log only: the view is not simulated. See README: cameras.
extern "C" HostStatus SAA_cameraFitElement(SceneHandle* scene, const ElementHandle* camera, const ElementHandle* element)
{
    return hostCall("SAA_cameraFitElement", [&] {
        Scene* s = nullptr;
        Element* c = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, camera, kChapterCamera, &s, &c);
        if (st != 0) return st;
        // The element may be of another chapter than camera, but it is resolved in the camera's
        // scene, and its status becomes the result of the call.
        return resolveElement(*s, element, &e);
    });
}

extern "C" HostStatus SAA_cameraSetDepthOfFieldType(SceneHandle* scene, const ElementHandle* camera, int32_t type)
{
    return hostCall("SAA_cameraSetDepthOfFieldType", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, camera, kChapterCamera, &s, &e);
        if (st != 0) return st;
        // This is a field of its own outside the statics, so storing and restoring attributes
        // leaves it alone.
        e->depthOfFieldType = type;
        return HostStatus(0);
    });
}

// The snapshot holds every static value of the camera, so a restore also forgets values set
// after the store. See README: cameras.
extern "C" HostStatus SAA_cameraStoreAttributes(SceneHandle* scene, const ElementHandle* camera)
{
    return hostCall("SAA_cameraStoreAttributes", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, camera, kChapterCamera, &s, &e);
        if (st != 0) return st;
        // A second store overwrites the first, as there is one slot per camera.
        e->storedAttributes = e->statics;
        e->attributesStored = true;
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_cameraRestoreAttributes(SceneHandle* scene, const ElementHandle* camera)
{
    return hostCall("SAA_cameraRestoreAttributes", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, camera, kChapterCamera, &s, &e);
        if (st != 0) return st;
        // Without an earlier store the call is refused and the current values stay as they are.
        if (!e->attributesStored) return HostStatus(kRefused);
        // The snapshot is copied and stays marked as stored, so it can be restored repeatedly:
        // store a roll of 10, set 30, restore to 10, set 50, and a further restore gives 10 again.
        e->statics = e->storedAttributes;
        return HostStatus(0);
    });
}
