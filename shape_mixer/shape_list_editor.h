// The shape list editor: a popup over the mixer dialog listing the reference model's shapes and
// the scene's models that could become shapes, adding a chosen one; and the re-synchronisation of
// the shape records with the shapes the reference model really has.
#ifndef ZR_SHAPE_MIXER_SHAPE_LIST_EDITOR_H
#define ZR_SHAPE_MIXER_SHAPE_LIST_EDITOR_H

#include "shape_mixer/blend_instance.h"

#define MIXER_LIST_EDITOR_POPUP "ZR_BlendDeck Shape List Editor"

// Popup items.
enum ListEditorItem : int32_t {
    kListCandidates = 12,
    kListShapes = 14,
    kListColourFilter = 16,
    kListAdd = 19,
    kListUnused = 20
};

// List entries show at most this many characters of a name.
constexpr int32_t kListEntryLength = 49;

// Mixer dialog callback of item 435: closes the dialog, runs the popup, re-synchronises the
// records and opens the dialog again in mode 2.
HostStatus openShapeListEditor(CustomContext context, int32_t item, void* instance);
HostStatus prepareShapeListEditor(CustomContext context, BlendInstance* instance);
HostStatus fillShapeNameList(CustomContext context, BlendInstance* instance);
HostStatus fillCandidateList(CustomContext context, BlendInstance* instance);
HostStatus onListEditorItem(CustomContext context, int32_t item, void* instance);

HostStatus syncShapeChannels(BlendInstance* instance);
HostStatus removeShapeChannel(BlendInstance* instance, int32_t index);
HostStatus appendShapeChannel(BlendInstance* instance, const ElementHandle* weightCurve, int32_t curveIndex);

// N when the name is "shape" followed by a decimal integer N from 1 to 30 (blanks before the
// digits skipped, anything after them ignored), else 0: the names that follow their shape's place.
int32_t defaultShapeNumber(const char* name);

#endif  // ZR_SHAPE_MIXER_SHAPE_LIST_EDITOR_H
