// Material keyer: keys, at the current frame, the chosen parameters of the selected materials and
// of the materials of the selected models, each with its present static value. A selected model
// without a material is given a new one first. The effect keeps no instance record.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "saa.h"
#include "curve_library/status_bar.h"
#include "curve_library/anim_param.h"
#include "curve_library/array_alloc.h"

namespace {

constexpr HostStatus kAllocationFailed = 95;
constexpr HostStatus kRefusal = 95;
constexpr float kKeyTolerance = 0.0001f;   // seconds: a key this close to the time is replaced
constexpr int kParameterCount = 9;

struct MaterialParameter {
    const char* keyword;   // the custom value (a state) that switches the parameter on
    AnimParam parameter;
    bool needsStaticBlur;  // used only when the material's static-blur flag is also set
};

// In the order in which they are processed.
constexpr MaterialParameter kMaterialParameters[kParameterCount] = {
    {"Ambient", kParamMaterialAmbient, false},
    {"Diffuse", kParamMaterialDiffuse, false},
    {"Specular", kParamMaterialSpecular, false},
    {"Specular_Decay", kParamMaterialSpecularDecay, false},
    {"Reflectivity", kParamMaterialReflection, false},
    {"Transparency", kParamMaterialTransparency, false},
    {"Refractive_Index", kParamMaterialRefractiveIndex, false},
    {"Blur_Decay", kParamMaterialBlurDecay, true},
    {"Blur_Width", kParamMaterialBlurWidth, true},
};

// The parameters each shading model uses, columns in the order of kMaterialParameters.
struct ShadingModelUse {
    int32_t shadingModel;
    uint8_t uses[kParameterCount];
};

constexpr ShadingModelUse kShadingModelUses[] = {
    {1, {0, 1, 0, 0, 1, 1, 1, 1, 1}},
    {3, {1, 1, 0, 0, 1, 1, 1, 1, 1}},
    {4, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {5, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {6, {0, 0, 0, 0, 0, 1, 0, 1, 1}},
};

// Any shading model outside the table uses no parameter.
bool shadingModelUses(int32_t shadingModel, int parameterIndex)
{
    for (const ShadingModelUse& row : kShadingModelUses)
        if (row.shadingModel == shadingModel) return row.uses[parameterIndex] != 0;
    return false;
}

// Shows the refusal; a status bar that fails reports its own status instead.
HostStatus refuse(const char* text)
{
    HostStatus st = SAA_statusBarSet(text, kStatusError);
    return st != 0 ? st : kRefusal;
}

// How many materials one selected element brings to the list: its materials, or the one it will
// be given, or one for a material itself.
HostStatus countMaterialsOf(SceneHandle* scene, const ElementHandle* element, int32_t* count)
{
    *count = 0;
    int32_t chapter = 0;
    HostStatus st = SAA_elementGetChapter(scene, element, &chapter);
    if (st != 0) return st;
    if (chapter == kChapterMaterial) {
        *count = 1;
    } else if (chapter == kChapterModel) {
        int32_t cursor = 0;
        int32_t n = 0;
        st = SAA_relationGetNbElementsExtended(scene, element, 0, kRelationMaterial, 0, 0, &cursor, &n);
        if (st != 0) return st;
        *count = n > 0 ? n : 1;
    }
    return 0;
}

// Appends a model's materials, at most `room` of them, so that the list the count pass sized is
// never overrun whatever the host answers the second time.
HostStatus appendModelMaterials(SceneHandle* scene, const ElementHandle* model, ElementHandle* list,
                                int32_t room, int32_t* used)
{
    int32_t cursor = 0;
    int32_t n = 0;
    HostStatus st = SAA_relationGetNbElementsExtended(scene, model, 0, kRelationMaterial, 0, 0, &cursor, &n);
    if (st != 0) return st;
    if (n > room) n = room;
    if (n < 1) {
        if (room < 1) return 0;
        st = SAA_materialCreate(scene, &list[*used]);
        if (st != 0) return st;
        st = SAA_modelRelationCreateMat(scene, model, &list[*used]);
        if (st != 0) return st;
        ++*used;
        return 0;
    }
    ElementHandle* materials = static_cast<ElementHandle*>(allocArray(n, sizeof(ElementHandle)));
    if (!materials) return kAllocationFailed;
    st = SAA_relationGetElementsExtended(scene, model, kRelationMaterial, 0, 0, cursor, n, materials);
    if (st == 0) {
        for (int32_t i = 0; i < n; ++i) list[*used + i] = materials[i];
        *used += n;
    }
    free(materials);
    return st;
}

HostStatus collectMaterials(SceneHandle* scene, const ElementHandle* selection, int32_t selected,
                            ElementHandle* list, int32_t total, int32_t* used)
{
    for (int32_t i = 0; i < selected; ++i) {
        int32_t chapter = 0;
        HostStatus st = SAA_elementGetChapter(scene, &selection[i], &chapter);
        if (st != 0) return st;
        if (chapter == kChapterModel) {
            st = appendModelMaterials(scene, &selection[i], list, total - *used, used);
            if (st != 0) return st;
        } else if (chapter == kChapterMaterial && *used < total) {
            list[(*used)++] = selection[i];
        }
    }
    return 0;
}

// Builds the material list from the selection. On success *list is the caller's to free.
HostStatus buildMaterialList(SceneHandle* scene, const ElementHandle* selection, int32_t selected,
                             ElementHandle** list, int32_t* count)
{
    int32_t total = 0;
    for (int32_t i = 0; i < selected; ++i) {
        int32_t n = 0;
        HostStatus st = countMaterialsOf(scene, &selection[i], &n);
        if (st != 0) return st;
        // A sum beyond int32 is a list no block could hold: the allocation failure it would be.
        if (n > 0 && total > INT32_MAX - n) return kAllocationFailed;
        if (n > 0) total += n;
    }
    if (total < 1) return refuse("Select an object or material");

    ElementHandle* materials = static_cast<ElementHandle*>(allocArray(total, sizeof(ElementHandle)));
    if (!materials) return kAllocationFailed;
    int32_t used = 0;
    HostStatus st = collectMaterials(scene, selection, selected, materials, total, &used);
    if (st != 0) {
        free(materials);
        return st;
    }
    *list = materials;
    *count = used;
    return 0;
}

HostStatus keyParameter(SceneHandle* scene, const ElementHandle* material, int parameterIndex, float time)
{
    const MaterialParameter& p = kMaterialParameters[parameterIndex];
    int32_t shadingModel = 0;
    HostStatus st = SAA_materialGetShadingModel(scene, material, &shadingModel);
    if (st != 0) return st;
    bool applies = true;
    if (p.needsStaticBlur) {
        int16_t staticBlur = 0;
        st = SAA_materialGetStaticBlur(scene, material, &staticBlur);
        if (st != 0) return st;
        applies = staticBlur != 0;
    }
    if (!applies || !shadingModelUses(shadingModel, parameterIndex)) return 0;

    float values[3] = {0.0f, 0.0f, 0.0f};
    st = paramGetValue(scene, material, 0, 0, time, values, p.parameter);
    if (st != 0) return st;
    return paramSetKey(scene, material, time, values, kKeyTolerance, p.parameter);
}

HostStatus keyMaterials(CustomContext context, SceneHandle* scene, const ElementHandle* materials, int32_t count)
{
    int32_t frame = 0;
    HostStatus st = SAA_sceneGetPlayCtrlCurrentFrame(scene, &frame);
    if (st != 0) return st;
    float time = 0.0f;
    st = SAA_frame2Seconds(scene, frame, &time);
    if (st != 0) return st;
    CustomValueList values = nullptr;
    st = SAA_customContextGetCustomValueList(context, &values);
    if (st != 0) return st;

    for (int p = 0; p < kParameterCount; ++p) {
        int16_t on = 0;
        st = SAA_cusvalGetStateValue(values, kMaterialParameters[p].keyword, &on);
        if (st != 0) return st;
        if (!on) continue;
        for (int32_t m = 0; m < count; ++m) {
            st = keyParameter(scene, &materials[m], p, time);
            if (st != 0) return st;
        }
    }
    return 0;
}

}  // namespace

extern "C" ZR_EXPORT HostStatus initSKM(CustomContext context)
{
    HostStatus st = showBanner("ZR_Material", "Motion", "1.00");
    if (st != 0) return st;
    st = SAA_sceneInitInternal("SDKv1.82.1");
    if (st != 0) return st;
    SceneHandle scene;
    st = SAA_sceneGetCurrent(&scene);
    if (st != 0) return st;

    int32_t selected = 0;
    st = SAA_selectlistGetNbElements(&scene, &selected);
    if (st != 0) return st;
    if (selected < 1) return refuse("Select an object or material");

    ElementHandle* selection = static_cast<ElementHandle*>(allocArray(selected, sizeof(ElementHandle)));
    if (!selection) return kAllocationFailed;
    ElementHandle* materials = nullptr;
    int32_t count = 0;
    st = SAA_selectlistGetElements(&scene, selected, selection);
    if (st == 0) st = buildMaterialList(&scene, selection, selected, &materials, &count);
    free(selection);
    if (st != 0) return st;

    st = keyMaterials(context, &scene, materials, count);
    free(materials);
    return st;
}

extern "C" ZR_EXPORT HostStatus cleanupSKM(CustomContext context)
{
    (void)context;
    return 0;
}
