// The save effect: writes every channel of the selected cameras, lights and models to an
// animation file.
#include "anim_file.h"
#include "anim_instance.h"
#include "curve_library/status_bar.h"

namespace {

// The save effect's dialog has nothing to call back.
constexpr CallbackBinding kSaveAnimBindings[] = {
    {nullptr, {0}},
};

}  // namespace

extern "C" ZR_EXPORT HostStatus setupSaveAnim(CustomContext context)
{
    AnimInstance* record = NULL;
    HostStatus st = startAnimInstance(context, kAnimModeSave, &record);
    if (st != 0) return st;
    st = collectAnimElements(record);
    if (st != 0) return st;
    return registerAnimBindings(context, kSaveAnimBindings, record);
}

extern "C" ZR_EXPORT HostStatus initSaveAnim(CustomContext context)
{
    AnimInstance* record = NULL;
    CustomValueList list = NULL;
    char path[kAnimPathSize];
    HostStatus st = startAnimInit(context, "Saving Animation...", kAnimModeSave, &record, &list, path);
    if (st != 0) return st;
    st = writeAnimFile(record, path);
    if (st != 0) return st;
    return showStatus(kStatusInformation, "Animation saved");
}

extern "C" ZR_EXPORT HostStatus cleanupSaveAnim(CustomContext context)
{
    return releaseAnimInstance(context);
}
