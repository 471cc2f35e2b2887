// Whether a model can serve as a shape of the reference model, and adding a model's vertices as a
// new shape.
#ifndef ZR_SHAPE_MIXER_SHAPE_CANDIDATES_H
#define ZR_SHAPE_MIXER_SHAPE_CANDIDATES_H

#include "shape_mixer/blend_instance.h"

// The effect's presented name and module, as the host lists its instances.
#define MIXER_EFFECT_NAME "ZR_BlendDeck.v3"
#define MIXER_MODULE "Motion"

// *accepted := 1 when the candidate matches the reference's chapter, kind and topology and is no
// instance of this effect. Warnings 1 shows why a candidate is passed over; 0 shows nothing.
HostStatus checkShapeModel(BlendInstance* instance, const ElementHandle* reference, const ElementHandle* candidate,
                           int16_t warnings, int16_t* accepted);
// Adds the source's vertices as a new shape of the target at the first time the host accepts,
// leaving the target's earlier weight curves with the keys they had.
HostStatus addShapeFromModel(BlendInstance* instance, const ElementHandle* target, const ElementHandle* source);

#endif  // ZR_SHAPE_MIXER_SHAPE_CANDIDATES_H
