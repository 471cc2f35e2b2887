#include "shape_mixer/shape_candidates.h"

HostStatus checkShapeModel(BlendInstance*, const ElementHandle*, const ElementHandle*, int16_t, int16_t* accepted)
{
    *accepted = 0;
    return 0;
}
HostStatus addShapeFromModel(BlendInstance*, const ElementHandle*, const ElementHandle*) { return 0; }
