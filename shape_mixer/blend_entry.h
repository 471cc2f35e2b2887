// The shape mixer's entry points and the mixer dialog's binding table.
#ifndef ZR_SHAPE_MIXER_BLEND_ENTRY_H
#define ZR_SHAPE_MIXER_BLEND_ENTRY_H

#include "shape_mixer/blend_instance.h"

#ifndef ZR_EXPORT
#define ZR_EXPORT
#endif

// The mixer dialog's rows: 17, then the row with no callback that ends the table.
constexpr int32_t kBlendBindingRows = 17;
extern const CallbackBinding blendBindings[kBlendBindingRows + 1];

// Registers every item of every row of the table, in table order, with the instance.
HostStatus registerBindings(CustomContext context, const CallbackBinding* table, BlendInstance* instance);

extern "C" {
ZR_EXPORT HostStatus setupBdk(CustomContext context);
ZR_EXPORT HostStatus initBdk(CustomContext context);
ZR_EXPORT HostStatus updateBdk(CustomContext context);
ZR_EXPORT HostStatus editBdk(CustomContext context);
ZR_EXPORT HostStatus saveBdk(CustomContext context);
ZR_EXPORT HostStatus cleanupBdk(CustomContext context);
ZR_EXPORT HostStatus setupBdkEditList(CustomContext context);
}

#endif  // ZR_SHAPE_MIXER_BLEND_ENTRY_H
