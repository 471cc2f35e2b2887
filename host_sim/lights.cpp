// Lights: type, position, interest and the lighting attributes. The spot-light calls answer for
// every light type. See README: lights.
#include "content_calls.h"
#include "host_state.h"
#include "transforms.h"

using namespace zrsim;

namespace {

// Answers the light calls by resolving the scene and light handles and then reading or writing
// animation channels of the element. The channel triples name the x, y, z or r, g, b channels in
// argument order, and readOne, readThree and writeThree hold the shared sequence: resolve, check
// the output pointers, transfer. The type is the exception, being a plain field of the element,
// and the position is read through globalPosition. A failed handle is reported before a missing
// pointer.
constexpr Triple kPositionChannels{kFcurveLightPositionX, kFcurveLightPositionY, kFcurveLightPositionZ};
constexpr Triple kInterestChannels{kFcurveSpotInterestX, kFcurveSpotInterestY, kFcurveSpotInterestZ};
constexpr Triple kColorChannels{kChannelLightColorR, kChannelLightColorG, kChannelLightColorB};

// Nothing is written to value unless the handles resolve and the pointer is present.
HostStatus readOne(SceneHandle* scene, const ElementHandle* light, int32_t channel, float* value)
{
    Scene* s = nullptr;
    Element* e = nullptr;
    HostStatus st = resolveIn(scene, light, kChapterLight, &s, &e);
    if (st != 0) return st;
    if (missing(value)) return HostStatus(kBadCount);
    *value = channelValue(*s, *e, channel);
    return HostStatus(0);
}

HostStatus readThree(SceneHandle* scene, const ElementHandle* light, Triple channels, float* x, float* y, float* z)
{
    Scene* s = nullptr;
    Element* e = nullptr;
    HostStatus st = resolveIn(scene, light, kChapterLight, &s, &e);
    if (st != 0) return st;
    // The three pointers are checked together before the first write, so a refusal leaves no
    // partly filled result.
    if (missing(x, y, z)) return HostStatus(kBadCount);
    readTriple(*s, *e, channels, x, y, z);
    return HostStatus(0);
}

// Takes values and not pointers, so a bad handle is the one refusal it makes itself; the numbers
// are passed on without a range check.
HostStatus writeThree(SceneHandle* scene, const ElementHandle* light, Triple channels, float x, float y, float z)
{
    Scene* s = nullptr;
    Element* e = nullptr;
    HostStatus st = resolveIn(scene, light, kChapterLight, &s, &e);
    if (st != 0) return st;
    writeTriple(*e, channels, x, y, z);
    return HostStatus(0);
}

}  // namespace

extern "C" HostStatus SAA_lightGetType(SceneHandle* scene, const ElementHandle* light, int32_t* type)
{
    return hostCall("SAA_lightGetType", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, light, kChapterLight, &s, &e);
        if (st != 0) return st;
        if (missing(type)) return HostStatus(kBadCount);
        *type = e->lightType;
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_lightGetPosition(SceneHandle* scene, const ElementHandle* light, float* x, float* y, float* z)
{
    return hostCall("SAA_lightGetPosition", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, light, kChapterLight, &s, &e);
        if (st != 0) return st;
        if (missing(x, y, z)) return HostStatus(kBadCount);
        // Uses the same routine that places lights for globalMatrix, so the two agree on where a
        // light is. For a light it reads the position channels directly and applies no parent.
        Vec3 p = globalPosition(*s, *e);
        *x = static_cast<float>(p.x);
        *y = static_cast<float>(p.y);
        *z = static_cast<float>(p.z);
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_lightSetPosition(SceneHandle* scene, const ElementHandle* light, float x, float y, float z)
{
    // Writes the same three channels that globalPosition reads for a light, so a set and a get
    // meet there.
    return hostCall("SAA_lightSetPosition", [&] { return writeThree(scene, light, kPositionChannels, x, y, z); });
}

extern "C" HostStatus SAA_spotLightGetInterest(SceneHandle* scene, const ElementHandle* light, float* x, float* y, float* z)
{
    return hostCall("SAA_spotLightGetInterest", [&] { return readThree(scene, light, kInterestChannels, x, y, z); });
}

extern "C" HostStatus SAA_spotLightSetInterest(SceneHandle* scene, const ElementHandle* light, float x, float y, float z)
{
    // The interest has its own channels, so moving the light leaves the interest point where it
    // was.
    return hostCall("SAA_spotLightSetInterest", [&] { return writeThree(scene, light, kInterestChannels, x, y, z); });
}

extern "C" HostStatus SAA_lightGetStart(SceneHandle* scene, const ElementHandle* light, float* value)
{
    return hostCall("SAA_lightGetStart", [&] { return readOne(scene, light, kChannelLightStart, value); });
}

extern "C" HostStatus SAA_lightGetEnd(SceneHandle* scene, const ElementHandle* light, float* value)
{
    return hostCall("SAA_lightGetEnd", [&] { return readOne(scene, light, kChannelLightEnd, value); });
}

extern "C" HostStatus SAA_lightGetColor(SceneHandle* scene, const ElementHandle* light, float* r, float* g, float* b)
{
    // Colour goes through readThree like the interest, with r, g and b taking the places of x, y
    // and z.
    return hostCall("SAA_lightGetColor", [&] { return readThree(scene, light, kColorChannels, r, g, b); });
}

extern "C" HostStatus SAA_spotLightGetCone(SceneHandle* scene, const ElementHandle* light, float* value)
{
    return hostCall("SAA_spotLightGetCone", [&] { return readOne(scene, light, kChannelLightCone, value); });
}

extern "C" HostStatus SAA_spotLightGetSpread(SceneHandle* scene, const ElementHandle* light, float* value)
{
    return hostCall("SAA_spotLightGetSpread", [&] { return readOne(scene, light, kChannelLightSpread, value); });
}
