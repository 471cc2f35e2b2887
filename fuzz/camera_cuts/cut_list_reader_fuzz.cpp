// Feeds arbitrary bytes to the cut-list reader as the user data of a loaded scene, as a damaged or
// hostile scene file would hand them over: the first byte picks the stored form (its user-data
// name), the second the host's byte-order flag, the rest is the blob. The list is loaded, its
// proxies resolved and saved again. Then the effect's own init for a loaded scene rebuilds an
// instance from what is stored, one evaluation runs, the dialog is reopened and the first cut is
// renamed with the blob's bytes as item 20's text. Beyond the sanitizers' findings, a leaked
// plug-in block or a call the host does not simulate is a crash.
#include "sim.h"

#include "camera_cuts/cut_dialog.h"
#include "camera_cuts/shot_splice.h"
#include "tests/camera_cuts/probe_context.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

CustomContext openContext()
{
    HostStatus status = 0;
    return cutstest::openProbeContext(&status);
}

// The elements the seeds name, and one proxy for cut number 1 under CamData.
zrsim::Element& buildScene()
{
    zrsim::Scene& scene = zrsim::currentScene();
    zrsim::addCamera(scene, "cam1");
    zrsim::Element& camData = zrsim::addModel(scene, "CamData", kModelNull);
    zrsim::Element& target = zrsim::addModel(scene, "target");
    target.prefix = "rig";
    zrsim::addLight(scene, "key");
    zrsim::Element& group = zrsim::addModel(scene, "group", kModelNull, &camData);
    zrsim::addModel(scene, "icon", kModelCurve, &group);
    zrsim::addModel(scene, "interest", kModelNull, &group);
    const int32_t one = 1;
    zrsim::UserData number;
    number.bytes.assign(reinterpret_cast<const uint8_t*>(&one), reinterpret_cast<const uint8_t*>(&one) + 4);
    group.userData["CameraData01"] = number;
    return camData;
}

// The effect as the host runs it on a loaded scene whose result element is the CamData null: init,
// an evaluation, then edit and a rename when the items are usable, and cleanup. The probe's own
// record is set aside meanwhile, since the context has one instance slot.
void runEntryPoints(CustomContext context, const zrsim::Element& camData, const std::string& text)
{
    zrsim::Context* host = zrsim::findContext(static_cast<int32_t>(reinterpret_cast<uintptr_t>(context)));
    if (!host) return;
    void* probeRecord = host->instanceData;
    host->instanceData = nullptr;
    host->results = {{{camData.chapter, camData.id}}};
    // Called outside the driver, the last step of init (automatic update, which applies to the
    // running entry point) is refused; everything before it was done.
    uint64_t mark = zrsim::hostCallCount();
    HostStatus st = initShotSplice(context);
    std::vector<std::string> calls = zrsim::callNamesSince(mark);
    if (st != 0 && !calls.empty() && calls.back() == "SAA_cusOperatorSetAutoUpdate") st = 0;
    if (st == 0) {
        updateShotSplice(context);
        zrsim::Dialog* dialog = zrsim::openDialog(*host);
        if (editShotSplice(context) == 0 && dialog && dialog->flags[kItemRenameCut].sensitivity == 0) {
            zrsim::selectEntries(*host, kItemCutList, {0});
            zrsim::setItem(*host, kItemNameValue, zrsim::Value::ofString(text));
            zrsim::pressItem(*host, kItemRenameCut);
        }
    }
    if (host->instanceData) cleanupShotSplice(context);
    host->instanceData = probeRecord;
}

void crash(const char* what)
{
    std::fprintf(stderr, "cut_list_reader_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    zrsim::reset();
    zrsim::Element& camData = buildScene();
    CustomContext context = openContext();
    zrsim::UserData blob;
    blob.bytes.assign(data + 2, data + size);
    blob.flag = data[1] & 1;
    camData.userData[kCutListTags[data[0] % kCutListForms]] = blob;

    ShotSpliceInstance* instance = allocInstance(context, 0, 1);
    if (!instance) crash("no instance");
    instance->camData = zrsim::handleOf(zrsim::currentScene(), camData);
    if (loadCutList(instance) == 0 && resolveCutProxies(instance) == 0) {
        if (saveCutList(instance) != 0) crash("a list that loaded does not save");
    }
    int32_t n = 0;
    for (CutEntry* cut = instance->head; cut; cut = cut->next) ++n;
    if (n != instance->cutCount) crash("cut count and list disagree");
    freeInstance(instance);
    runEntryPoints(context, camData, std::string(reinterpret_cast<const char*>(data + 2), size - 2));
    for (zrsim::Context* c : zrsim::liveContexts()) zrsim::removeInstance(*c);
    if (zrsim::liveBlocks() != 0) crash("plug-in blocks leaked");
    if (!zrsim::violations().empty()) crash(zrsim::violations().front().c_str());
    return 0;
}
