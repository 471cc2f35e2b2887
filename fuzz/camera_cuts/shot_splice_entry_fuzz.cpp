// A scene that holds the camera cuts loaded with arbitrary bytes as its stored cut list, as a user
// opening a damaged or hostile scene would: init rebuilds the instance from them, one evaluation
// follows, then the dialog is reopened and the first cut renamed with arbitrary text in item 20.
// Beyond the sanitizers' findings, a leaked plug-in block or a call the host does not simulate is
// a crash.
//
// Input: byte 0 holds the blob's byte-order flag (bit 0) and whether to rename (bit 1); bytes 1 and
// 2 the length of the rename text (low byte first), which follows; the rest is the blob.
#include "sim.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(_WIN32)
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace {

enum : int32_t { kClose = 1, kCutList = 13, kNameValue = 20, kRenameCut = 21 };

const std::string& scenePath()
{
    static const std::string path = "./shot_splice_entry_fuzz_" + std::to_string(getpid()) + ".json";
    return path;
}

void removeScene()
{
    std::remove(scenePath().c_str());
}

std::string hexOf(const uint8_t* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

// The camera, the CamData null holding the blob, and one proxy of cut number 1 under it, with the
// effect as a live operator whose result is the null.
std::string sceneText(const uint8_t* blob, size_t size, int flag)
{
    std::string s = "{\"elements\": {\"camera\": [{\"id\": 1, \"name\": \"cam\"}],\n";
    s += "\"model\": [{\"id\": 1, \"name\": \"CamData\", \"modelType\": 0, \"userData\": {\"CameraData03\": {\"bytes\": \"";
    s += hexOf(blob, size);
    s += "\"";
    if (flag) s += ", \"flag\": 1";
    s += "}}},\n";
    s += "{\"id\": 2, \"name\": \"group\", \"modelType\": 0, \"parent\": 1, "
         "\"userData\": {\"CameraData03\": {\"bytes\": \"01000000\"}}},\n";
    s += "{\"id\": 3, \"name\": \"icon\", \"modelType\": 6, \"parent\": 2, \"vertices\": [[0.0, 0.0, 0.0, 0.0]]},\n";
    s += "{\"id\": 4, \"name\": \"interest\", \"modelType\": 0, \"parent\": 2}],\n";
    s += "\"icon\": [{\"id\": 1, \"name\": \"ZR_ShotSplice\"}]},\n";
    s += "\"playControl\": {\"start\": 1, \"end\": 48, \"current\": 1, \"rate\": 24.0},\n";
    s += "\"operators\": [{\"definition\": {\"library\": \"ZR_ShotSplice_t\", \"effect\": \"ShotSplice\", "
         "\"name\": \"ZR_ShotSplice\", \"module\": \"Motion\", \"values\": [], \"popups\": {}},\n"
         "\"arguments\": [], \"results\": [[[\"model\", 1]]], \"values\": {}, \"icon\": 1, \"autoUpdate\": 1}]}\n";
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool removedAtExit = !scenePath().empty() && std::atexit(removeScene) == 0;
    (void)removedAtExit;
    if (size < 3) return 0;
    const int flag = data[0] & 1;
    const bool rename = (data[0] & 2) != 0;
    size_t nameSize = static_cast<size_t>(data[1]) | (static_cast<size_t>(data[2]) << 8);
    if (nameSize > size - 3) nameSize = size - 3;
    const std::string name(reinterpret_cast<const char*>(data + 3), nameSize);
    const uint8_t* blob = data + 3 + nameSize;
    const size_t blobSize = size - 3 - nameSize;

    FILE* file = std::fopen(scenePath().c_str(), "wb");
    if (!file) return 0;
    std::string text = sceneText(blob, blobSize, flag);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);

    zrsim::reset();
    zrsim::setCallLogEnabled(false);
    std::string error;
    if (!zrsim::loadSceneFile(scenePath(), &error)) {
        std::fprintf(stderr, "the fuzz scene does not load: %s\n", error.c_str());
        std::abort();
    }
    for (zrsim::Context* context : zrsim::liveContexts()) {
        zrsim::goToFrame(2);
        if (!rename || zrsim::edit(*context) != 0) continue;
        // In play mode the rename items are greyed: a user cannot reach them.
        zrsim::Dialog* dialog = zrsim::openDialog(*context);
        bool usable = dialog && dialog->flags[kNameValue].sensitivity == 0 && dialog->flags[kRenameCut].sensitivity == 0;
        if (usable) {
            zrsim::selectEntries(*context, kCutList, {0});
            zrsim::setItem(*context, kNameValue, zrsim::Value::ofString(name));
            zrsim::pressItem(*context, kRenameCut);
        }
        zrsim::pressItem(*context, kClose);
        zrsim::closeDialog(*context, true);
    }
    for (zrsim::Context* context : zrsim::liveContexts()) zrsim::removeInstance(*context);

    if (zrsim::liveBlocks() != 0) {
        std::fprintf(stderr, "plug-in blocks still allocated after cleanup: %lld\n",
                     static_cast<long long>(zrsim::liveBlocks()));
        std::abort();
    }
    if (!zrsim::violations().empty()) {
        for (const std::string& v : zrsim::violations()) std::fprintf(stderr, "host violation: %s\n", v.c_str());
        std::abort();
    }
    return 0;
}
