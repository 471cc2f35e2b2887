#include "shape_mixer/blend_values.h"

HostStatus saveBlendValues(BlendInstance*, const ElementHandle*) { return 0; }
HostStatus loadBlendValues(BlendInstance*, const ElementHandle*) { return 0; }
