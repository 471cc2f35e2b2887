// Materials: shading model, static-blur flag and the shading parameters. See README: materials.
#include "content_calls.h"
#include "host_state.h"

using namespace zrsim;

namespace {

// Serves the material calls from two kinds of storage: the shading model and static-blur flag are
// fields of the element, while colours and the other shading parameters are channels. Both kinds
// go through resolveMaterial first, so a handle to another kind of element is refused before data
// is touched. readOne and readThree carry the common getter sequence, and the entry points supply
// the channels. The channel triples are in r, g, b order, matching the arguments.
constexpr Triple kAmbientChannels{kChannelAmbientR, kChannelAmbientG, kChannelAmbientB};
constexpr Triple kDiffuseChannels{kChannelDiffuseR, kChannelDiffuseG, kChannelDiffuseB};
constexpr Triple kSpecularChannels{kChannelSpecularR, kChannelSpecularG, kChannelSpecularB};

// Fixes the expected chapter in one place, so the getters and setters below agree on what counts
// as a material.
HostStatus resolveMaterial(SceneHandle* scene, const ElementHandle* material, Scene** s, Element** e)
{
    return resolveIn(scene, material, kChapterMaterial, s, e);
}

// The handles are checked before the pointer, so when both are wrong the caller sees the handle's
// status.
HostStatus readOne(SceneHandle* scene, const ElementHandle* material, int32_t channel, float* value)
{
    Scene* s = nullptr;
    Element* e = nullptr;
    HostStatus st = resolveMaterial(scene, material, &s, &e);
    if (st != 0) return st;
    if (missing(value)) return HostStatus(kBadCount);
    *value = channelValue(*s, *e, channel);
    return HostStatus(0);
}

HostStatus readThree(SceneHandle* scene, const ElementHandle* material, Triple channels, float* r, float* g, float* b)
{
    Scene* s = nullptr;
    Element* e = nullptr;
    HostStatus st = resolveMaterial(scene, material, &s, &e);
    if (st != 0) return st;
    // Checked before reading starts, so a colour is delivered whole or not at all.
    if (missing(r, g, b)) return HostStatus(kBadCount);
    readTriple(*s, *e, channels, r, g, b);
    return HostStatus(0);
}

}  // namespace

// Needs a scene handle alone, so it goes through resolveScene; there is no element to resolve yet.
extern "C" HostStatus SAA_materialCreate(SceneHandle* scene, ElementHandle* material)
{
    return hostCall("SAA_materialCreate", [&] {
        Scene* s = nullptr;
        HostStatus st = resolveScene(scene, &s);
        if (st != 0) return st;
        // Must come before addMaterial, or a refused call would leave a material in the scene that
        // the caller has no handle to.
        if (missing(material)) return HostStatus(kBadCount);
        *material = handleOf(*s, addMaterial(*s, ""));
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_materialGetShadingModel(SceneHandle* scene, const ElementHandle* material, int32_t* model)
{
    return hostCall("SAA_materialGetShadingModel", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveMaterial(scene, material, &s, &e);
        if (st != 0) return st;
        if (missing(model)) return HostStatus(kBadCount);
        *model = e->shadingModel;
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_materialSetShadingModel(SceneHandle* scene, const ElementHandle* material, int32_t model)
{
    return hostCall("SAA_materialSetShadingModel", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveMaterial(scene, material, &s, &e);
        if (st != 0) return st;
        // Stored as given, with no check against known models; SAA_materialGetShadingModel returns
        // the same number.
        e->shadingModel = model;
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_materialGetStaticBlur(SceneHandle* scene, const ElementHandle* material, int16_t* flag)
{
    return hostCall("SAA_materialGetStaticBlur", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveMaterial(scene, material, &s, &e);
        if (st != 0) return st;
        // The flag is a 16-bit value in this interface, unlike the 32-bit shading model, so the
        // caller's variable must have that width.
        if (missing(flag)) return HostStatus(kBadCount);
        *flag = e->staticBlur;
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_materialSetDiffuse(SceneHandle* scene, const ElementHandle* material, float r, float g, float b)
{
    return hostCall("SAA_materialSetDiffuse", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveMaterial(scene, material, &s, &e);
        if (st != 0) return st;
        // Writes the channels that SAA_materialGetDiffuse reads; ambient and specular have their
        // own and are not affected.
        writeTriple(*e, kDiffuseChannels, r, g, b);
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_materialGetSpecularDecay(SceneHandle* scene, const ElementHandle* material, float* value)
{
    // The single-value getters from here on differ in their channel alone; a new one needs just
    // its channel constant and readOne.
    return hostCall("SAA_materialGetSpecularDecay", [&] { return readOne(scene, material, kChannelSpecularDecay, value); });
}

extern "C" HostStatus SAA_materialGetAmbient(SceneHandle* scene, const ElementHandle* material, float* r, float* g, float* b)
{
    return hostCall("SAA_materialGetAmbient", [&] { return readThree(scene, material, kAmbientChannels, r, g, b); });
}

extern "C" HostStatus SAA_materialGetDiffuse(SceneHandle* scene, const ElementHandle* material, float* r, float* g, float* b)
{
    return hostCall("SAA_materialGetDiffuse", [&] { return readThree(scene, material, kDiffuseChannels, r, g, b); });
}

extern "C" HostStatus SAA_materialGetSpecular(SceneHandle* scene, const ElementHandle* material, float* r, float* g, float* b)
{
    // Colour components come back as the channels hold them; nothing here clamps them to a range.
    return hostCall("SAA_materialGetSpecular", [&] { return readThree(scene, material, kSpecularChannels, r, g, b); });
}

extern "C" HostStatus SAA_materialGetReflection(SceneHandle* scene, const ElementHandle* material, float* value)
{
    return hostCall("SAA_materialGetReflection", [&] { return readOne(scene, material, kChannelReflection, value); });
}

extern "C" HostStatus SAA_materialGetTransparency(SceneHandle* scene, const ElementHandle* material, float* value)
{
    return hostCall("SAA_materialGetTransparency", [&] { return readOne(scene, material, kChannelTransparency, value); });
}

extern "C" HostStatus SAA_materialGetRefractiveIndex(SceneHandle* scene, const ElementHandle* material, float* value)
{
    return hostCall("SAA_materialGetRefractiveIndex", [&] { return readOne(scene, material, kChannelRefractiveIndex, value); });
}

extern "C" HostStatus SAA_materialGetBlurDecay(SceneHandle* scene, const ElementHandle* material, float* value)
{
    return hostCall("SAA_materialGetBlurDecay", [&] { return readOne(scene, material, kChannelBlurDecay, value); });
}

extern "C" HostStatus SAA_materialGetBlurWidth(SceneHandle* scene, const ElementHandle* material, float* value)
{
    return hostCall("SAA_materialGetBlurWidth", [&] { return readOne(scene, material, kChannelBlurWidth, value); });
}
