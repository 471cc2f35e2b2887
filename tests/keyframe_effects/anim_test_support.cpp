/*
 * Builds the animation save and load effects, runs them through the simulated dialog, and makes
 * animation files by hand for the reader. A run applies the effect, fills in its dialog and closes
 * it with OK, handing back the first status that is not 0. Hand-made text grows from key lines to
 * channels to a whole file with short count markers, and a last pass turns markers and line ends
 * into the bytes on disk. The remaining helpers read back files, logged host calls and curve keys
 * for comparison.
 */
#include "anim_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace animtest {

namespace {

using zrsim::customValue;

#if defined(_WIN32)
// Files are opened in binary mode here, so no library translation adds the carriage return and the
// line end has to be spelled out.
constexpr const char* kLineEnd = "\r\n";
#else
constexpr const char* kLineEnd = "\n";
#endif

}  // namespace

zrsim::EffectDefinition saveEffect()
{
    zrsim::EffectDefinition d = zrtest::makeEffect("ZR_KeyframeKit", "SaveAnim",
                                                   {customValue("ANIMATION_FILE", zrsim::Value::ofString(""))});
    d.presentedName = "ZR_SaveAnimation";
    d.module = "Motion";
    return d;
}

// The two frame values are also given their dialog item numbers, through which runLoad sets the
// window; the other values carry none.
zrsim::EffectDefinition loadEffect()
{
    zrsim::EffectDefinition d = zrtest::makeEffect(
        "ZR_KeyframeKit", "LoadAnim",
        {customValue("ANIMATION_FILE", zrsim::Value::ofString("")), customValue("RESET", zrsim::Value::ofState(0)),
         customValue("STATIC", zrsim::Value::ofState(0)), customValue("MATCH", zrsim::Value::ofState(0)),
         customValue("NB_CHAR", zrsim::Value::ofInt(0)), customValue("STARTF", zrsim::Value::ofInt(1), kStartFrame),
         customValue("ENDF", zrsim::Value::ofInt(100), kEndFrame)});
    d.presentedName = "ZR_LoadAnimation";
    d.module = "Motion";
    return d;
}

namespace {

// The definition files sit beside this directory; the test's own source path finds them without
// a build setting of their own.
std::string effectFile(const std::string& name)
{
    // Two steps up from this source file lead to the tests directory, so SaveAnim becomes
    // tests/effects/SaveAnim.json. The source tree must therefore be in reach when the tests run.
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "effects" / (name + ".json"))
        .generic_string();
}

}  // namespace

zrsim::EffectDefinition saveEffectFromFile()
{
    return zrtest::loadTestEffect(effectFile("SaveAnim"));
}

zrsim::EffectDefinition loadEffectFromFile()
{
    return zrtest::loadTestEffect(effectFile("LoadAnim"));
}

// Appends to the selection, so repeated calls select several elements in call order.
void select(zrsim::Scene& scene, const zrsim::Element& element)
{
    scene.selection.push_back({element.chapter, element.id});
}

HostStatus runSave(const std::string& file, const zrsim::EffectDefinition& definition)
{
    zrsim::ApplyOptions options;
    options.values["ANIMATION_FILE"] = zrsim::Value::ofString(file);
    HostStatus st = 0;
    zrsim::Context& context = zrsim::apply(definition, options, &st);
    // A failed setup ends the run here, so the caller gets the setup's status and no dialog is
    // closed.
    if (st != 0) return st;
    return zrsim::closeDialog(context, true);
}

// Custom values go in before the effect is applied, so its setup already sees them. The frames and
// the channel choice are dialog actions and can only follow once the dialog is up.
HostStatus runLoad(const LoadRun& run, const zrsim::EffectDefinition& definition)
{
    zrsim::ApplyOptions options;
    options.values["ANIMATION_FILE"] = zrsim::Value::ofString(run.file);
    options.values["RESET"] = zrsim::Value::ofState(run.reset);
    options.values["STATIC"] = zrsim::Value::ofState(run.loadStatic);
    options.values["MATCH"] = zrsim::Value::ofState(run.match);
    options.values["NB_CHAR"] = zrsim::Value::ofInt(run.prefixMinimum);
    HostStatus st = 0;
    zrsim::Context& context = zrsim::apply(definition, options, &st);
    if (st != 0) return st;
    if ((st = zrsim::setItem(context, kStartFrame, zrsim::Value::ofInt(run.startFrame))) != 0) return st;
    if ((st = zrsim::setItem(context, kEndFrame, zrsim::Value::ofInt(run.endFrame))) != 0) return st;
    // With chooseAll off, an empty list of positions is passed on as it is and means that no
    // channel is chosen.
    if (!run.chooseAll && (st = zrsim::selectEntries(context, kChannelList, run.chosen)) != 0) return st;
    return zrsim::closeDialog(context, true);
}

std::vector<std::string> loggedCalls(size_t from)
{
    std::vector<std::string> calls;
    const std::vector<zrsim::CallRecord>& log = zrsim::callLog();
    for (size_t i = from; i < log.size(); ++i) {
        const zrsim::CallRecord& r = log[i];
        // Comparing rfind at position 0 with 0 is a prefix test, so calls whose names begin with
        // SAA_cusval get their detail appended after a space.
        bool named = r.name == "SAA_statusBarSet" || r.name.rfind("SAA_cusval", 0) == 0 ||
                     r.name == "SAA_dialogitemSetIntValue" || r.name == "SAA_textlistCreateItem";
        calls.push_back(named ? r.name + " " + r.detail : r.name);
    }
    return calls;
}

// A file that cannot be opened gives the same empty string as an empty file.
std::string readBytes(const std::string& path)
{
    std::string bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
    std::fclose(file);
    return bytes;
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    // A failed fatal assertion leaves this helper but not the calling test, which goes on with the
    // failure recorded.
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

namespace {

// Expands hand-written text into file bytes. The character @ is reserved for markers and must come
// in pairs.
std::string withLineEnds(const std::string& text, const char* lineEnd)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n') {
            out += lineEnd;
        } else if (c == '@') {
            size_t close = text.find('@', i + 1);
            // With a plain newline, @2@ gives 14 bytes of label, the digit and the line end, 16 in
            // all, followed by 64 zero bytes. With CR LF it is 17 and 63: the line end counts
            // towards the 80.
            std::string field = "NB_OF_FCURVE \t" + text.substr(i + 1, close - i - 1) + lineEnd;
            field.resize(80, '\0');
            out += field;
            // Continues at the closing @, which the loop's own step then passes.
            i = close;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string platformFile(const std::string& text)
{
    return withLineEnds(text, kLineEnd);
}

std::string crlfFile(const std::string& text)
{
    return withLineEnds(text, "\r\n");
}

// The element table and the blocks are independent arguments, so a test can make them disagree;
// the element count follows the table, and a block's marker follows its number of channels.
std::string animText(const std::vector<std::pair<std::string, int32_t>>& table, const std::vector<BlockText>& blocks,
                     const std::string& header)
{
    std::string text = header + "\n\n\n\tNB_OF_ELEM \t" + std::to_string(table.size()) + "\n";
    for (const auto& entry : table) text += "\t" + entry.first + " \t" + std::to_string(entry.second) + "\n";
    text += "\n\n";
    for (const BlockText& block : blocks) {
        text += block.name + "\n@" + std::to_string(block.channels.size()) + "@\n";
        for (const std::string& channel : block.channels) text += channel;
        text += "\n";
    }
    return text;
}

// A key count of 0 tells the channel's value apart from a curve, and the value stands where keys
// would follow.
std::string staticChannel(const std::string& name, const std::string& value)
{
    return name + "\nNB_OF_KEY \t0\t0\t" + value + "\n\n";
}

// The key count appears twice and is taken from the lines given. Two lines of type 1 give a count
// line with 2 and then "1   1   0   0   2   1   0".
std::string curveChannel(const std::string& name, int32_t type, const std::vector<std::string>& keyLines)
{
    std::string n = std::to_string(keyLines.size());
    std::string text = name + "\nNB_OF_KEY \t" + n + "   0\n" + std::to_string(type) + "   1   0   0   " + n +
                       "   1   0   \n";
    for (const std::string& line : keyLines) text += line;
    return text + "\n";
}

// Time and value are passed as text, so a test fixes their exact digits; the other fields are
// constant.
std::string keyLine(const std::string& time, const std::string& value)
{
    return time + "   " + value + "   1   0.0000000000   0.0000000000   0   0   \n";
}

void writeAnimText(const std::string& path, const std::string& text)
{
    writeBytes(path, platformFile(text));
}

std::vector<zrsim::Key> keysOf(zrsim::Scene& scene, zrsim::Element& element, int32_t channel)
{
    zrsim::Element* curve = zrsim::findCurve(scene, element, channel);
    // An element without the curve and a curve without keys both come back as an empty list.
    if (!curve) return {};
    return zrsim::keysInOrder(*curve);
}

}  // namespace animtest
