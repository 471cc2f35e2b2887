// The channels of the animation file: per element kind, the names written in the file and the
// function-curve identifiers they stand for, in the order the file lists them.
#ifndef ZR_KEYFRAME_EFFECTS_ANIM_CHANNELS_H
#define ZR_KEYFRAME_EFFECTS_ANIM_CHANNELS_H

#include <stdint.h>

#include "saa_types.h"

// A name list and the identifier list paired with it. Every consumer maps a name through the
// identifiers of its own list, so the two stay the same length by construction.
struct AnimChannelList {
    const char* const* names;
    const int32_t* types;
    int32_t count;
};

constexpr const char* kModelChannelNames[] = {
    "scalx", "scaly", "scalz", "rotx", "roty", "rotz", "etrnx", "etrny", "etrnz",
};
constexpr int32_t kModelChannelTypes[] = {
    kFcurveScalingX, kFcurveScalingY, kFcurveScalingZ,
    kFcurveRotationX, kFcurveRotationY, kFcurveRotationZ,
    kFcurveTranslationX, kFcurveTranslationY, kFcurveTranslationZ,
};

constexpr const char* kCameraChannelNames[] = {
    "cmetnx", "cmetny", "cmetnz", "cmietx", "cmiety", "cmietz",
};
constexpr int32_t kCameraChannelTypes[] = {
    kFcurveCameraPositionX, kFcurveCameraPositionY, kFcurveCameraPositionZ,
    kFcurveCameraInterestX, kFcurveCameraInterestY, kFcurveCameraInterestZ,
};

constexpr const char* kLightPositionChannelNames[] = {
    "lgetnx", "lgetny", "lgetnz",
};
constexpr int32_t kLightPositionChannelTypes[] = {
    kFcurveLightPositionX, kFcurveLightPositionY, kFcurveLightPositionZ,
};

// Only spot lights carry these; the light's type decides whether they are written or read.
constexpr const char* kSpotInterestChannelNames[] = {
    "lgietx", "lgiety", "lgietz",
};
constexpr int32_t kSpotInterestChannelTypes[] = {
    kFcurveSpotInterestX, kFcurveSpotInterestY, kFcurveSpotInterestZ,
};

template <typename T, int32_t N>
constexpr int32_t animCountOf(const T (&)[N])
{
    return N;
}

static_assert(animCountOf(kModelChannelNames) == animCountOf(kModelChannelTypes), "model channels");
static_assert(animCountOf(kCameraChannelNames) == animCountOf(kCameraChannelTypes), "camera channels");
static_assert(animCountOf(kLightPositionChannelNames) == animCountOf(kLightPositionChannelTypes),
              "light position channels");
static_assert(animCountOf(kSpotInterestChannelNames) == animCountOf(kSpotInterestChannelTypes),
              "spot interest channels");

constexpr AnimChannelList kModelChannels = {kModelChannelNames, kModelChannelTypes,
                                            animCountOf(kModelChannelNames)};
constexpr AnimChannelList kCameraChannels = {kCameraChannelNames, kCameraChannelTypes,
                                             animCountOf(kCameraChannelNames)};
constexpr AnimChannelList kLightPositionChannels = {kLightPositionChannelNames, kLightPositionChannelTypes,
                                                    animCountOf(kLightPositionChannelNames)};
constexpr AnimChannelList kSpotInterestChannels = {kSpotInterestChannelNames, kSpotInterestChannelTypes,
                                                   animCountOf(kSpotInterestChannelNames)};
constexpr AnimChannelList kNoChannels = {nullptr, nullptr, 0};

// The light type whose interest point is a channel of its own.
constexpr int32_t kSpotLightType = 2;

#endif  // ZR_KEYFRAME_EFFECTS_ANIM_CHANNELS_H
