// What the animation save and load tests share: the two effects as the host defines them, runs of
// each as the user drives them, a private directory for files, and the file's platform form.
#ifndef ZR_TESTS_KEYFRAME_EFFECTS_ANIM_TEST_SUPPORT_H
#define ZR_TESTS_KEYFRAME_EFFECTS_ANIM_TEST_SUPPORT_H

#include "host_fixture.h"
#include "temp_dir.h"
#include "sim.h"

#include <cstdint>
#include <string>
#include <vector>

namespace animtest {

// Dialog items of the load effect.
constexpr int32_t kChannelList = 15;
constexpr int32_t kStartFrame = 23;
constexpr int32_t kEndFrame = 25;

zrsim::EffectDefinition saveEffect();
zrsim::EffectDefinition loadEffect();
// The same two effects as their definition files in tests/effects give them to the host.
zrsim::EffectDefinition saveEffectFromFile();
zrsim::EffectDefinition loadEffectFromFile();

using TempDir = zrtest::TempDir;

void select(zrsim::Scene& scene, const zrsim::Element& element);

// Applies the save effect to the selection and closes its dialog with OK.
HostStatus runSave(const std::string& file, const zrsim::EffectDefinition& definition = saveEffect());

struct LoadRun {
    std::string file;
    int16_t reset = 1;
    int16_t loadStatic = 1;
    int16_t match = 0;
    int32_t prefixMinimum = 0;
    int32_t startFrame = -100000;
    int32_t endFrame = 100000;
    bool chooseAll = true;            // keep every entry the setup selected
    std::vector<int32_t> chosen;      // otherwise: exactly these list positions
};
// Applies the load effect to the selection, sets the window, chooses channels, closes with OK.
HostStatus runLoad(const LoadRun& run, const zrsim::EffectDefinition& definition = loadEffect());

// The plug-in's host calls logged since the log was enabled, from position `from` on, one text
// each: the call's name, and for messages, custom values and dialog items also what it names, so
// that a sequence reads as the steps it stands for.
std::vector<std::string> loggedCalls(size_t from = 0);

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

// The file's text with "\n" line ends turned into the platform's, and each "@N@" marker turned
// into the 80-byte count field of N channel blocks, as the save effect writes them.
std::string platformFile(const std::string& text);
// The same with CR LF line ends whatever the system, as a file from a Windows machine arrives.
std::string crlfFile(const std::string& text);

// A file of the given element table and element blocks; each block is its name and its channel
// blocks' text, and its count field counts them.
struct BlockText {
    std::string name;
    std::vector<std::string> channels;
};
std::string animText(const std::vector<std::pair<std::string, int32_t>>& table, const std::vector<BlockText>& blocks,
                     const std::string& header = "ZR_SaveLoadAnimation Version 1.00");
// A channel saved as its value, and a curve with the given key lines.
std::string staticChannel(const std::string& name, const std::string& value);
std::string curveChannel(const std::string& name, int32_t type, const std::vector<std::string>& keyLines);
std::string keyLine(const std::string& time, const std::string& value);

// The file's text written as the save effect would write it on this system, for tests that feed
// the reader hand-made files.
void writeAnimText(const std::string& path, const std::string& text);

// Keys of the element's curve of that channel, in key order; empty when it has none.
std::vector<zrsim::Key> keysOf(zrsim::Scene& scene, zrsim::Element& element, int32_t channel);

}  // namespace animtest

#endif  // ZR_TESTS_KEYFRAME_EFFECTS_ANIM_TEST_SUPPORT_H
