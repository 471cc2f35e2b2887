// The record that the animation save and load effects share, its element list, and the steps
// both effects take to create it and to find their file.
#ifndef ZR_KEYFRAME_EFFECTS_ANIM_INSTANCE_H
#define ZR_KEYFRAME_EFFECTS_ANIM_INSTANCE_H

#include <stdint.h>

#include "saa.h"

#ifndef ZR_EXPORT
#define ZR_EXPORT
#endif

// The path buffer, terminator included, and the slot of one channel or element name read back.
constexpr int32_t kAnimPathSize = 1024;
constexpr int32_t kAnimNameSize = 512;

constexpr HostStatus kAnimFailed = 95;

enum AnimMode : int32_t {
    kAnimModeLoad = 0,
    kAnimModeSave = 1
};

struct AnimElement {
    ElementHandle element;
    int32_t chapter;     // Chapter: camera, light or model
    char* name;          // owned; null until the writer or the name matching fetches it
};

struct AnimInstance {
    SceneHandle scene;
    int16_t reset;                       // load: replace existing curves instead of merging
    int16_t loadStatic;                  // load: also set channels the file holds as a value
    int16_t match;                       // load: match file elements by name prefix
    AnimElement* elements;
    char (*chosenChannels)[kAnimNameSize];  // load: null when none is chosen
    int32_t elementCount;
    int32_t chosenCount;
    int32_t mode;                        // AnimMode
    int32_t prefixMinimum;               // load: shortest accepted prefix, never below 0 once matched
    float windowStart;                   // load: seconds, widened so keys on the first frame load
    float windowEnd;                     // load: seconds, widened so keys on the last frame load
};

AnimInstance* animInstanceCreate(CustomContext context, int32_t mode);
HostStatus animInstanceFree(AnimInstance* record);
HostStatus collectAnimElements(AnimInstance* record);
HostStatus buildAnimFilePath(CustomValueList list, char* path, int32_t mode);

// The first steps of both setups: banner, error filter, interface revision, the record attached
// to the context and its scene filled. On failure *record may already be attached to the context,
// which then releases it through cleanup.
HostStatus startAnimInstance(CustomContext context, int32_t mode, AnimInstance** record);
HostStatus registerAnimBindings(CustomContext context, const CallbackBinding* table, AnimInstance* record);
// Shared by both cleanups, which release the instance in exactly the same way.
HostStatus releaseAnimInstance(CustomContext context);
// The instance attached to the context by setup; 95 when there is none.
HostStatus fetchAnimInstance(CustomContext context, AnimInstance** record);
// The opening both inits share, up to the file's full path in path (kAnimPathSize), so that a
// failing step ends either effect with the same status. The banner text stays with the caller,
// where a search for the message finds it; *list is left for the caller's own values.
HostStatus startAnimInit(CustomContext context, const char* banner, int32_t mode, AnimInstance** record,
                         CustomValueList* list, char* path);

// Frees the element's old name and fetches the current one from the host.
HostStatus fetchAnimElementName(SceneHandle* scene, AnimElement* element);

#endif  // ZR_KEYFRAME_EFFECTS_ANIM_INSTANCE_H
