// The cut dialog: the text list of the cuts, the items that add, delete, rename, switch and time
// them, make one current and switch play mode, and the closing items that save the list.
#ifndef ZR_CAMERA_CUTS_CUT_DIALOG_H
#define ZR_CAMERA_CUTS_CUT_DIALOG_H

#include <stdint.h>

#include "saa_types.h"
#include "camera_cuts/cut_records.h"

// Dialog items, by number.
enum : int32_t {
    kItemClose = 1,
    kItemCancel = 2,          // in the dialog opened by setup it discards the effect
    kItemStartFrameValue = 7,
    kItemSetStartFrame = 12,
    kItemCutList = 13,
    kItemNewCutReset = 15,
    kItemDeleteCuts = 16,
    kItemMakeCurrent = 17,
    kItemToggleCuts = 18,
    kItemPlayMode = 19,
    kItemNameValue = 20,
    kItemRenameCut = 21,
    kItemNewCutKeep = 22
};

// Dialog modes of the instance.
enum : int32_t {
    kDialogClosed = 0,
    kDialogFromSetup = 1,
    kDialogFromEdit = 2
};

// Proxies carry their cut's animation through relations of this type.
constexpr int32_t kProxyRelationType = kRelationPosition;

HostStatus openCutDialog(CustomContext context, ShotSpliceInstance* instance);
HostStatus setEditItemsUsable(CustomContext context, int32_t usable);
// Statuses of the text-list calls are not used: the entry is only a view of the cut.
void refreshCutLine(CustomContext context, int32_t select, const CutEntry* cut);
// Host failures are ignored; 95 when the positions cannot be allocated.
HostStatus clearListSelection(CustomContext context);
// Marks the cuts whose entries are selected and gives the cut at the first selected position.
// *count is the number of selected entries: 0 when nothing is selected or the host queries fail,
// -1 when the positions cannot be allocated.
CutEntry* markSelectedCuts(CustomContext context, ShotSpliceInstance* instance, int32_t* count);

// The item callbacks, in the host's calling form; record is the instance they were registered with.
HostStatus closeCutDialog(CustomContext context, int32_t item, void* record);
HostStatus onNewCut(CustomContext context, int32_t item, void* record);
HostStatus onDeleteCuts(CustomContext context, int32_t item, void* record);
HostStatus onMakeCurrent(CustomContext context, int32_t item, void* record);
HostStatus onToggleCuts(CustomContext context, int32_t item, void* record);
HostStatus onRenameCut(CustomContext context, int32_t item, void* record);
HostStatus onSetStartFrame(CustomContext context, int32_t item, void* record);
HostStatus onPlayMode(CustomContext context, int32_t item, void* record);

// ---- Entry points' own operations ----------------------------------------------------------

// The cut whose proxy the user selected in the scene, or none (always none while the dialog is open).
CutEntry* pickSelectedProxy(ShotSpliceInstance* instance);
HostStatus switchCurrentCut(ShotSpliceInstance* instance, CutEntry* cut);
// Shows the level-2 warning when the camera has a path translation curve; never fails.
void warnPathTranslation(SceneHandle* scene, const ElementHandle* camera);

extern "C" {
HostStatus setupShotSplice(CustomContext context);
HostStatus initShotSplice(CustomContext context);
HostStatus updateShotSplice(CustomContext context);
HostStatus editShotSplice(CustomContext context);
}

#endif  // ZR_CAMERA_CUTS_CUT_DIALOG_H
