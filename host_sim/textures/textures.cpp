// 2D textures: picture name, blending, mapping, shading amounts, crop window and U/V placement.
// See README: textures.
#include "content_calls.h"

using namespace zrsim;

namespace {

// Width and height assumed for a named picture that the scene's pictureExtents doesn't list.
constexpr std::pair<int32_t, int32_t> kDefaultPictureExtent{640, 480};

HostStatus resolveTexture(SceneHandle* scene, const ElementHandle* texture, Scene** s, Element** e)
{
    return resolveIn(scene, texture, kChapterTexture, s, e);
}

// The calls that store one float of the texture differ only in the field they write.
HostStatus setFloatField(const char* name, SceneHandle* scene, const ElementHandle* texture, float Element::*field,
                         float value)
{
    // The name passed in is that of the exported call, so the call log and failCall see the public
    // call rather than this helper.
    return hostCall(name, [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveTexture(scene, texture, &s, &e);
        if (st != 0) return st;
        e->*field = value;
        return HostStatus(0);
    });
}

// Takes the two members of one corner as pointers, so the min and max setters share a body. Both
// are written after the texture resolves, so a failed call changes neither.
HostStatus setCropCorner(const char* name, SceneHandle* scene, const ElementHandle* texture, int32_t Element::*x,
                         int32_t Element::*y, int32_t xValue, int32_t yValue)
{
    return hostCall(name, [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveTexture(scene, texture, &s, &e);
        if (st != 0) return st;
        // Stored as passed and independently of the other corner, so the min and max calls can
        // come in either order.
        e->*x = xValue;
        e->*y = yValue;
        return HostStatus(0);
    });
}

}  // namespace

extern "C" HostStatus SAA_texture2DCreate(SceneHandle* scene, ElementHandle* texture)
{
    return hostCall("SAA_texture2DCreate", [&] {
        Scene* s = nullptr;
        HostStatus st = resolveScene(scene, &s);
        if (st != 0) return st;
        // Tested before newElement runs, so a call without a place for the handle adds no element
        // to the scene.
        if (missing(texture)) return HostStatus(kBadCount);
        *texture = handleOf(*s, newElement(*s, kChapterTexture, ""));
        return HostStatus(0);
    });
}

// Naming a picture also resets the crop window to the whole picture, even when the same name is
// set again. A caller that wants its own window must therefore set the corners after the name.
extern "C" HostStatus SAA_texture2DSetPicName(SceneHandle* scene, const ElementHandle* texture, const char* name)
{
    // The detail string at the end is built before the body runs, hence its own null test:
    // constructing a std::string from a null pointer is undefined.
    return hostCall(
        "SAA_texture2DSetPicName",
        [&] {
            Scene* s = nullptr;
            Element* e = nullptr;
            HostStatus st = resolveTexture(scene, texture, &s, &e);
            if (st != 0) return st;
            if (missing(name)) return HostStatus(kBadCount);
            // See README: textures, the crop window follows the picture.
            e->pictureName = name;
            // An empty name is accepted, unlike a missing one, and leaves a 0 by 0 window.
            std::pair<int32_t, int32_t> extent{0, 0};
            if (!e->pictureName.empty()) {
                // With "wood" listed as (512, 256) the window becomes (0, 0) to (512, 256); an
                // unlisted name gives (640, 480). Using find keeps the lookup from adding an entry
                // to the map.
                auto it = s->pictureExtents.find(e->pictureName);
                extent = it != s->pictureExtents.end() ? it->second : kDefaultPictureExtent;
            }
            e->cropMinX = 0;
            e->cropMinY = 0;
            // The max corner is the extent itself, not the last pixel index.
            e->cropMaxX = extent.first;
            e->cropMaxY = extent.second;
            return HostStatus(0);
        },
        name ? std::string(name) : std::string());
}

extern "C" HostStatus SAA_texture2DSetMapping(SceneHandle* scene, const ElementHandle* texture, int32_t mapping)
{
    return hostCall("SAA_texture2DSetMapping", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveTexture(scene, texture, &s, &e);
        if (st != 0) return st;
        e->mapping = mapping;
        return HostStatus(0);
    });
}

// After SAA_texture2DSetPicName, and until a corner is set, this gives the picture's width and
// height as the scene knows them.
extern "C" HostStatus SAA_texture2DGetCropMax(SceneHandle* scene, const ElementHandle* texture, int32_t* x, int32_t* y)
{
    return hostCall("SAA_texture2DGetCropMax", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveTexture(scene, texture, &s, &e);
        if (st != 0) return st;
        // Both pointers are checked before either is written, so a refused call leaves the
        // caller's values alone.
        if (missing(x, y)) return HostStatus(kBadCount);
        *x = e->cropMaxX;
        *y = e->cropMaxY;
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_texture2DSetCropMin(SceneHandle* scene, const ElementHandle* texture, int32_t x, int32_t y)
{
    return setCropCorner("SAA_texture2DSetCropMin", scene, texture, &Element::cropMinX, &Element::cropMinY, x, y);
}

// The corner holds until the next SAA_texture2DSetPicName, which overwrites it.
extern "C" HostStatus SAA_texture2DSetCropMax(SceneHandle* scene, const ElementHandle* texture, int32_t x, int32_t y)
{
    return setCropCorner("SAA_texture2DSetCropMax", scene, texture, &Element::cropMaxX, &Element::cropMaxY, x, y);
}

// Turns an exported name and an Element member into a full function; #call makes the logged name
// from the same token, so the two can't drift apart. For uScale it passes "SAA_texture2DSetUScale"
// and &Element::uScale to setFloatField.
#define ZRSIM_TEXTURE_FLOAT_SETTER(call, field)                                           \
    extern "C" HostStatus call(SceneHandle* scene, const ElementHandle* texture, float v) \
    {                                                                                     \
        return setFloatField(#call, scene, texture, &Element::field, v);                  \
    }

// These lines take no semicolon, since each expansion ends with the closing brace of a function.
ZRSIM_TEXTURE_FLOAT_SETTER(SAA_texture2DSetBlending, blending)
ZRSIM_TEXTURE_FLOAT_SETTER(SAA_texture2DSetTransparency, transparency)
ZRSIM_TEXTURE_FLOAT_SETTER(SAA_texture2DSetReflection, reflection)
ZRSIM_TEXTURE_FLOAT_SETTER(SAA_texture2DSetRoughness, roughness)
ZRSIM_TEXTURE_FLOAT_SETTER(SAA_texture2DSetUScale, uScale)
ZRSIM_TEXTURE_FLOAT_SETTER(SAA_texture2DSetUOffset, uOffset)
ZRSIM_TEXTURE_FLOAT_SETTER(SAA_texture2DSetVScale, vScale)
ZRSIM_TEXTURE_FLOAT_SETTER(SAA_texture2DSetVOffset, vOffset)
