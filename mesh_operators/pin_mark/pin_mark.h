// The tagged-vertex operator's records: one instance per operator, one entry per watched model.
#ifndef ZR_MESH_OPERATORS_PIN_MARK_H
#define ZR_MESH_OPERATORS_PIN_MARK_H

#include <stdint.h>

#include "saa.h"

struct PinMarkModelEntry {
    ElementHandle model;
    ElementHandle* cubes;    // slot i holds vertex i's cube while cubeExists[i] is 1
    int16_t* cubeExists;
    int32_t vertexCount;     // the model's vertex count when init ran
    int32_t cubeCount;
};

struct PinMarkInstance {
    SceneHandle scene;
    ElementHandle material;  // the red marker material
    ElementHandle tagNull;   // the operator's result and the cubes' parent
    PinMarkModelEntry* entries;   // room for one per argument
    int32_t entryCount;
};

// Brings one model's cubes up to date with its tags and places every tagged vertex's cube.
HostStatus updateModelMarks(PinMarkInstance* record, PinMarkModelEntry* entry);

// Creates the red marker material into *material.
HostStatus createMarkMaterial(PinMarkInstance* record, ElementHandle* material);

#endif  // ZR_MESH_OPERATORS_PIN_MARK_H
