// The mixer dialog: filling and reading its rows, its callbacks and the expressions, named weight
// combinations that give each shape a weight from their shares and intensities.
#ifndef ZR_SHAPE_MIXER_MIXER_DIALOG_H
#define ZR_SHAPE_MIXER_MIXER_DIALOG_H

#include "shape_mixer/blend_instance.h"

// Shapes 1 up to, not including, this index have a dialog row: shapes past 30 take no part in
// the dialog, while their records and keys stay.
int32_t dialogShapeEnd(const BlendInstance* instance);

// A new copy of the text from malloc, or NULL.
char* duplicateText(const char* text);

// Dialog callbacks (context, item, instance).
HostStatus onShapeWeightSlider(CustomContext context, int32_t item, void* instance);
HostStatus onExpressionIntensitySlider(CustomContext context, int32_t item, void* instance);
HostStatus onExpressionSetKeys(CustomContext context, int32_t item, void* instance);
HostStatus onExpressionCreate(CustomContext context, int32_t item, void* instance);
HostStatus onExpressionDelete(CustomContext context, int32_t item, void* instance);
HostStatus onAllShapesButton(CustomContext context, int32_t item, void* instance);
HostStatus onCurrentShapeRadio(CustomContext context, int32_t item, void* instance);
HostStatus onNormalsToggle(CustomContext context, int32_t item, void* instance);
HostStatus closeBlendDialog(CustomContext context, int32_t item, void* instance);
// Uses no instance: setupBdk and editBdk call it with none.
HostStatus onPageToggle(CustomContext context, int32_t item, void* instance);

// Operations on the open dialog.
HostStatus clearMixerDialog(CustomContext context, BlendInstance* instance);
HostStatus updateDialogEnabling(CustomContext context, BlendInstance* instance);
HostStatus fillDialogNames(CustomContext context, BlendInstance* instance);
HostStatus refreshWeightSliders(CustomContext context, BlendInstance* instance);
HostStatus readDialogNames(CustomContext context, BlendInstance* instance);
HostStatus readExpressionIntensities(CustomContext context, BlendInstance* instance);
HostStatus openEditDialog(CustomContext context, BlendInstance* instance);
HostStatus resetAllWeights(CustomContext context, BlendInstance* instance);

// One shape's weight from the active expressions' shares and intensities, in 32-bit floats.
HostStatus expressionWeight(const BlendInstance* instance, int32_t shape, float* weight);

#endif  // ZR_SHAPE_MIXER_MIXER_DIALOG_H
