// The depth-of-field rig's instance record, with its allocator and free.
#ifndef ZR_KEYFRAME_EFFECTS_DOF_RIG_H
#define ZR_KEYFRAME_EFFECTS_DOF_RIG_H

#include "saa_types.h"

// Each handle is allocated on its own just before its element is looked up or created, and stays
// null until then, so a record left by a failed init says exactly what must be freed.
struct DofCtrlInstance {
    SceneHandle scene;
    ElementHandle* nearFocus;     // spline "Near_Focus"
    ElementHandle* farFocus;      // spline "Far_Focus"
    ElementHandle* outOfFocus;    // spline "Max_Out_Focus"
    ElementHandle* focus;         // null "Focus"
    ElementHandle* parentFocus;   // null "Parent_Focus"
    ElementHandle* camera;        // the element related to the scene camera by 1110
    ElementHandle* sceneCamera;   // the first camera of the scene
};

// Zero-filled; null when memory is short.
DofCtrlInstance* allocateDofCtrlInstance();
// Frees every handle that is set, then the record; a null record is ignored.
void freeDofCtrlInstance(DofCtrlInstance* record);

#endif  // ZR_KEYFRAME_EFFECTS_DOF_RIG_H
