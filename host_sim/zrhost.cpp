// zrhost: the headless host. It runs a script of steps on the simulated host (load a scene file,
// select, apply an effect of a built library with its custom values, act on its dialog, run its
// phases, save the scene) and prints every status-bar message as it is shown and the status each
// phase returns. See README: zrhost.
#include "sim.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// A failed phase does not stop the script: later steps still run and this code is returned at the
// end. Bad input ends the run at once, so it gives 2 even when a phase had failed before.
constexpr int kExitPhaseFailed = 1;   // a phase returned a non-zero status
constexpr int kExitBadInput = 2;      // a script, scene or effect file that cannot be used
// Takes the place of the script's file name in messages when the run comes from flags, and tells
// run() that custom values arrive as text.
constexpr const char* kCommandLine = "command line";

constexpr const char* kUsage =
    "usage:\n"
    "  zrhost <script.json> [--out <dir>]\n"
    "  zrhost --print-scene <scene.json>\n"
    "  zrhost --scene <scene.json> --effect <definition.json> [--library <name or path>]\n"
    "         [--select <element>]... [--value <KEYWORD>=<value>]... [--item <n>=<value>]...\n"
    "         [--entries <n>=<p>,<q>...] [--press <n>] [--close ok|cancel] [--run <entry>]\n"
    "         [--frame <f>] [--save <scene.json>] [--out <dir>]\n"
    "An element is a name, or chapter:name (camera:cam1).\n";

// A script that cannot be run: the text names the file and the step.
struct BadInput {
    // Not derived from std::exception, so main needs a catch clause of its own for it.
    std::string text;
};

// Being noreturn lets callers use it as the last statement of a function with a result, as
// valueOfJson does, and go on afterwards as if the test had passed.
[[noreturn]] void bad(const std::string& text) { throw BadInput{text}; }

// ---------------------------------------------------------------------------------------------
// Reading script fields.

struct Where {
    // Passed by every action to build its messages: file "demo.json", step "steps[2]" and key
    // "item" give "demo.json: steps[2].item".
    std::string file;
    std::string step;
    std::string field(const std::string& key) const { return file + ": " + step + "." + key; }
};

// The pointer leads into j and lasts as long as j does. Null means the key is absent; a key
// present with a JSON null still gives a pointer.
const Json* find(const Json& j, const char* key)
{
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

// The reference leads into j, so the script must outlive it; run() holds the whole script while
// the steps execute.
const Json& need(const Json& j, const char* key, const Where& w)
{
    const Json* v = find(j, key);
    if (!v) bad(w.field(key) + ": missing");
    return *v;
}

int32_t readInt(const Json& j, const std::string& where)
{
    if (!j.is_number_integer()) bad(where + ": expected an integer");
    // The unsigned case comes first because a value above the int64 range would wrap in the
    // conversion below: 18446744073709551615 would turn into -1 and pass the range test.
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        bad(where + ": out of range");
    int64_t v = j.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) bad(where + ": out of range");
    return static_cast<int32_t>(v);
}

std::string readString(const Json& j, const std::string& where)
{
    if (!j.is_string()) bad(where + ": expected a string");
    return j.get<std::string>();
}

// Stops on the first key that is not listed, so a misspelt optional field such as "argument" is
// reported rather than silently ignored. A new field of an action has to be added to that action's
// list as well.
void checkKeys(const Json& j, const Where& w, std::initializer_list<const char*> allowed)
{
    for (const auto& item : j.items()) {
        bool known = false;
        for (const char* a : allowed)
            if (item.key() == a) known = true;
        if (!known) bad(w.field(item.key()) + ": unknown field");
    }
}

// A value typed by the kind it is meant for: a custom value takes its definition's kind.
zrsim::Value valueOfKind(const Json& j, zrsim::Value::Kind kind, const std::string& where)
{
    // No conversion between kinds takes place except that a float accepts an integer: 3 becomes
    // 3.0, while 3.5 for an int and 3 for a string are refused.
    switch (kind) {
    case zrsim::Value::kState: {
        int32_t v = readInt(j, where);
        // Read as 32 bits first so that the narrowing is checked: 40000 is refused here, where a
        // bare cast would give -25536.
        if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max()) bad(where + ": out of range");
        return zrsim::Value::ofState(static_cast<int16_t>(v));
    }
    case zrsim::Value::kInt: return zrsim::Value::ofInt(readInt(j, where));
    case zrsim::Value::kFloat:
        if (!j.is_number()) bad(where + ": expected a number");
        return zrsim::Value::ofFloat(j.get<float>());
    case zrsim::Value::kString: return zrsim::Value::ofString(readString(j, where));
    }
    // Reached only with a kind outside the cases above; the result is then a default Value.
    return zrsim::Value();
}

// A dialog item or an undefined keyword takes the kind its JSON value has.
zrsim::Value valueOfJson(const Json& j, const std::string& where)
{
    // Integers are tested first because is_number holds for them too. 2 becomes an int and 2.0 a
    // float, so the way a number is written in the script decides its kind.
    if (j.is_number_integer()) return valueOfKind(j, zrsim::Value::kInt, where);
    if (j.is_number()) return valueOfKind(j, zrsim::Value::kFloat, where);
    if (j.is_string()) return valueOfKind(j, zrsim::Value::kString, where);
    bad(where + ": expected a number or a string");
}

// Text from the command line as the JSON value it stands for: a string for a string value, a
// number when it reads as one otherwise.
constexpr int kUnknownKind = -1;

// kind is an int rather than Value::Kind so that kUnknownKind can be passed. With it, "12" gives
// an integer, "1.5" a float and "12abc" stays a string.
Json textAsJson(const std::string& text, int kind)
{
    // Empty text must leave here: strtoll would stop at once on its terminating NUL, and the test
    // below would take that for the number 0.
    if (kind == zrsim::Value::kString || text.empty()) return text;
    char* end = nullptr;
    long long i = std::strtoll(text.c_str(), &end, 10);
    // The whole text has to be consumed. For "1.5" strtoll stops at the point, so the text goes on
    // to strtod, which reads it to the end.
    if (*end == '\0') return i;
    double d = std::strtod(text.c_str(), &end);
    if (*end == '\0') return d;
    return text;
}

// ---------------------------------------------------------------------------------------------
// Elements by name.

struct ChapterName {
    // Pairs a chapter number, which is also the index into Scene::elements, with the word used for
    // it in scripts and in printed output.
    int32_t chapter;
    const char* name;
};

// The table's order is the order in which printScene lists the chapters, and findByName searches
// just these. Curves have no entry: they are printed below the channel they drive and cannot be
// named in a script.
constexpr ChapterName kChapters[] = {
    {kChapterCamera, "camera"},           {kChapterLight, "light"},  {kChapterMaterial, "material"},
    {kChapterModel, "model"},             {zrsim::kChapterTexture, "texture"},
    {zrsim::kChapterExpression, "expression"}, {zrsim::kChapterIcon, "icon"},
};

const char* chapterName(int32_t chapter)
{
    for (const ChapterName& c : kChapters)
        if (c.chapter == chapter) return c.name;
    return "element";
}

// 0 stands for "not a chapter word"; findByName relies on it to tell a prefix from a name that
// merely contains a colon.
int32_t chapterNumber(const std::string& name)
{
    for (const ChapterName& c : kChapters)
        if (name == c.name) return c.chapter;
    return 0;
}

// "name" (unique over every chapter) or "chapter:name".
zrsim::ElementRef findByName(const std::string& given, const std::string& where)
{
    zrsim::Scene& scene = zrsim::currentScene();
    std::string name = given;
    int32_t only = 0;
    size_t colon = given.find(':');
    // The part before the first colon counts as a prefix only when it is a chapter word.
    // "camera:cam1" looks for cam1 among the cameras, "foo:bar" for an element with that whole
    // name, and "model:model:x" for a model named "model:x".
    if (colon != std::string::npos && chapterNumber(given.substr(0, colon)) != 0) {
        only = chapterNumber(given.substr(0, colon));
        name = given.substr(colon + 1);
    }
    std::vector<zrsim::ElementRef> found;
    for (const ChapterName& c : kChapters) {
        if (only != 0 && c.chapter != only) continue;
        // A slot can be empty or hold an element that is no longer alive; neither may match, nor
        // make a name look ambiguous.
        for (const auto& slot : scene.elements[static_cast<size_t>(c.chapter)])
            if (slot && slot->alive && slot->name == name) found.push_back({slot->chapter, slot->id});
    }
    if (found.empty()) bad(where + ": no element named '" + given + "' in the scene");
    // A name has to lead to exactly one live element. Taking the first match instead would make
    // the result depend on the order of kChapters.
    if (found.size() > 1) bad(where + ": several elements are named '" + given + "': write chapter:name");
    return found.front();
}

// Keeps the order of the array and any repeated names. One name that cannot be resolved ends the
// run, so callers never see a partial list.
std::vector<zrsim::ElementRef> readElements(const Json& j, const std::string& where)
{
    if (!j.is_array()) bad(where + ": expected an array of element names");
    std::vector<zrsim::ElementRef> out;
    for (size_t i = 0; i < j.size(); ++i) {
        std::string w = where + "[" + std::to_string(i) + "]";
        out.push_back(findByName(readString(j[i], w), w));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Printing.

void printCurve(zrsim::Scene& scene, const zrsim::Element& curve, const std::string& label, int indent)
{
    const zrsim::Curve& c = curve.curve;
    std::string pad(static_cast<size_t>(indent), ' ');
    std::printf("%s%s: curve %d, %zu keys, interpolation %d, extrapolation %d/%d, active %d\n", pad.c_str(),
                label.c_str(), curve.id, c.keys.size(), c.interpolation, c.preExtrapolation, c.postExtrapolation,
                c.active);
    for (const zrsim::Key& k : zrsim::keysInOrder(curve))
        std::printf("%s  key %d: time %g value %g interpolation %d slopes %g %g slope type %d key type %d\n",
                    pad.c_str(), k.id, static_cast<double>(k.time), static_cast<double>(k.value), k.interpolation,
                    static_cast<double>(k.inSlope), static_cast<double>(k.outSlope), k.slopeType, k.keyType);
    // An activation curve is a curve element itself, printed by the same function two columns
    // further in; the recursion ends at a curve for which findElement gives null.
    zrsim::Element* activation = zrsim::findElement(scene, zrsim::kChapterCurve, c.activation);
    if (activation) printCurve(scene, *activation, "activation", indent + 2);
}

void printScene()
{
    zrsim::Scene& scene = zrsim::currentScene();
    for (const ChapterName& chapter : kChapters) {
        for (const auto& slot : scene.elements[static_cast<size_t>(chapter.chapter)]) {
            if (!slot || !slot->alive) continue;
            const zrsim::Element& e = *slot;
            std::printf("%s %d \"%s\"", chapter.name, e.id, e.name.c_str());
            if (e.chapter == kChapterModel) {
                std::printf(" type %d", e.modelType);
                if (const zrsim::Element* p = zrsim::findElement(scene, kChapterModel, e.parent))
                    std::printf(" parent \"%s\"", p->name.c_str());
            }
            if (e.chapter == kChapterLight) std::printf(" type %d", e.lightType);
            std::printf("\n");
            // A channel with a curve is left out here, as its static value is not what drives it;
            // the next loop prints the curve in its place.
            for (const auto& s : e.statics)
                if (e.curves.count(s.first) == 0)
                    std::printf("  %s = %g\n", zrsim::channelName(s.first).c_str(), static_cast<double>(s.second));
            for (const auto& c : e.curves)
                if (const zrsim::Element* curve = zrsim::findElement(scene, zrsim::kChapterCurve, c.second))
                    printCurve(scene, *curve, zrsim::channelName(c.first), 2);
            for (const auto& u : e.userData)
                std::printf("  user data \"%s\": %zu bytes, flag %d\n", u.first.c_str(), u.second.bytes.size(),
                            u.second.flag);
        }
    }
    for (const zrsim::Relation& r : scene.relations)
        std::printf("relation %d type %d: %s %d -> %s %d, active %d\n", r.id, r.type, chapterName(r.aChapter), r.aId,
                    chapterName(r.bChapter), r.bId, r.active);
    std::printf("selection:");
    for (const zrsim::ElementRef& r : scene.selection) {
        const zrsim::Element* e = zrsim::findElement(scene, r.chapter, r.id);
        // The selection holds chapter and id rather than pointers, so an entry may no longer lead
        // to an element; it is then shown as "?".
        std::printf(" %s:%s", chapterName(r.chapter), e ? e->name.c_str() : "?");
    }
    std::printf("\nplay control %d..%d at %g frames per second, frame %d\n", scene.play.start, scene.play.end,
                static_cast<double>(scene.play.rate), scene.play.current);
}

// The file as written, without the NUL bytes that pad the animation file's count fields.
void printFile(const std::string& path, const std::string& where)
{
    // Binary mode keeps the bytes as they are on disk, without line-end translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) bad(where + ": cannot open file " + path);
    std::ostringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    std::string shown;
    shown.reserve(text.size());
    // The text is printed below with %s, which ends at the first NUL, so a NUL left in would cut
    // off the rest of the file.
    for (char c : text)
        if (c != '\0') shown.push_back(c);
    std::printf("---- %s\n%s", path.c_str(), shown.c_str());
    // Supplies a missing last line end so that the closing marker starts on a line of its own.
    if (!shown.empty() && shown.back() != '\n') std::printf("\n");
    std::printf("---- end of %s\n", path.c_str());
}

// ---------------------------------------------------------------------------------------------
// Running a script.

class Runner {
public:
    // inputs is the directory that relative scene, effect and library paths start from; file
    // serves only as the label in messages.
    Runner(std::string file, fs::path inputs, bool valuesAsText)
        : file_(std::move(file)), inputs_(std::move(inputs)), valuesAsText_(valuesAsText)
    {
    }

    // Steps run strictly in order and share the current scene and context_. A BadInput thrown by a
    // step leaves this function directly, without the cleanup pass below.
    int run(const Json& script)
    {
        Where top{file_, "script"};
        if (!script.is_object()) bad(file_ + ": expected an object with \"steps\"");
        checkKeys(script, top, {"description", "steps"});
        const Json& steps = need(script, "steps", top);
        if (!steps.is_array()) bad(top.field("steps") + ": expected an array");
        for (size_t i = 0; i < steps.size(); ++i) step(steps[i], Where{file_, "steps[" + std::to_string(i) + "]"});
        // The scene closes with the script: operators still live are cleaned up, as the host does.
        for (zrsim::Context* c : zrsim::liveContexts()) report("end: cleanup" + c->definition.effect, zrsim::removeInstance(*c));
        return failed_ ? kExitPhaseFailed : 0;
    }

private:
    std::string file_;
    fs::path inputs_;
    bool valuesAsText_;          // custom values from the command line: text read by their kind
    // The instance of the latest apply, which dialog, phase and curve steps act on. Not owned
    // here; null before the first apply and again after a load.
    zrsim::Context* context_ = nullptr;
    // Set by any non-zero status and not cleared again, so a later success does not hide an
    // earlier failure.
    bool failed_ = false;

    // With inputs "/p/s", "../a.json" gives "/p/a.json". An absolute path replaces the directory,
    // as fs::path's operator/ does. The ".." is resolved in the text alone, without following
    // symbolic links.
    std::string input(const std::string& path) const { return (inputs_ / fs::path(path)).lexically_normal().string(); }

    // Steps that need an applied effect get the instance through this function, so that one placed
    // before any apply ends as bad input instead of dereferencing null.
    zrsim::Context& context(const Where& w)
    {
        if (!context_) bad(w.file + ": " + w.step + ": no effect has been applied yet");
        return *context_;
    }

    void report(const std::string& what, HostStatus status)
    {
        std::printf("%s returned %d\n", what.c_str(), status);
        if (status != 0) failed_ = true;
    }

    // Empty without an instance. In a call such as report("edit" + effectName(), edit(context(w)))
    // the order of the arguments is unspecified, so this one must cope with null and leave the
    // error to context().
    std::string effectName() const { return context_ ? context_->definition.effect : std::string(); }

    void step(const Json& s, const Where& w)
    {
        // The type is checked before any field is read; need() and checkKeys() expect an object.
        if (!s.is_object()) bad(w.file + ": " + w.step + ": expected an object with \"do\"");
        std::string action = readString(need(s, "do", w), w.field("do"));
        std::printf("== %s: %s\n", w.step.c_str(), action.c_str());
        // The header leaves the buffer before the step runs, so it is on record even if the
        // effect's code writes by another route or ends the process.
        std::fflush(stdout);
        if (action == "load") return load(s, w);
        if (action == "save") return save(s, w);
        if (action == "print_scene") {
            checkKeys(s, w, {"do"});
            return printScene();
        }
        if (action == "print_file") {
            checkKeys(s, w, {"do", "file"});
            // The path is used as given, so a relative one starts from the output directory, where
            // effects and save steps write, and not from the script's directory as in load.
            return printFile(readString(need(s, "file", w), w.field("file")), w.file + ": " + w.step);
        }
        if (action == "select") return select(s, w);
        if (action == "apply") return apply(s, w);
        if (action == "set_item") return setItem(s, w);
        if (action == "press") {
            checkKeys(s, w, {"do", "item"});
            int32_t item = readInt(need(s, "item", w), w.field("item"));
            return report("press item " + std::to_string(item), zrsim::pressItem(context(w), item));
        }
        if (action == "select_entries") return selectEntries(s, w);
        if (action == "pulldown") {
            checkKeys(s, w, {"do", "item", "entry"});
            int32_t item = readInt(need(s, "item", w), w.field("item"));
            int32_t entry = readInt(need(s, "entry", w), w.field("entry"));
            return report("pulldown item " + std::to_string(item), zrsim::choosePulldown(context(w), item, entry));
        }
        if (action == "close") return close(s, w);
        if (action == "run") return runEntry(s, w);
        if (action == "edit") {
            checkKeys(s, w, {"do"});
            return report("edit" + effectName(), zrsim::edit(context(w)));
        }
        if (action == "remove") {
            checkKeys(s, w, {"do"});
            return report("cleanup" + effectName(), zrsim::removeInstance(context(w)));
        }
        if (action == "edit_curve") return editCurve(s, w);
        if (action == "go_to_frame") {
            checkKeys(s, w, {"do", "frame"});
            int32_t frame = readInt(need(s, "frame", w), w.field("frame"));
            // Needs no applied effect: the frame belongs to the scene, so there is no context(w)
            // here.
            return report("updates at frame " + std::to_string(frame), zrsim::goToFrame(frame));
        }
        // A new action needs a branch above and its name in this list.
        bad(w.field("do") + ": unknown action '" + action +
            "' (load, save, print_scene, print_file, select, apply, set_item, press, select_entries, pulldown, "
            "close, run, edit, remove, go_to_frame, edit_curve)");
    }

    // Keys added to a custom value's operator curve as a user adds them, (frame, value) pairs at
    // the scene's rate; then the curve callbacks run.
    void editCurve(const Json& s, const Where& w)
    {
        checkKeys(s, w, {"do", "keyword", "keys"});
        std::string keyword = readString(need(s, "keyword", w), w.field("keyword"));
        const Json& keys = need(s, "keys", w);
        if (!keys.is_array()) bad(w.field("keys") + ": expected an array of [frame, value] pairs");
        // Every pair is read and checked before the curve is touched, so a malformed pair cannot
        // leave some of the keys added.
        std::vector<std::pair<int32_t, float>> pairs;
        for (size_t i = 0; i < keys.size(); ++i) {
            std::string where = w.field("keys") + "[" + std::to_string(i) + "]";
            // The size is tested before element 1 is accessed, as indexing a const array past its
            // end is undefined in this library.
            if (!keys[i].is_array() || keys[i].size() != 2 || !keys[i][1].is_number())
                bad(where + ": expected [frame, value]");
            pairs.push_back({readInt(keys[i][0], where + "[0]"), keys[i][1].get<float>()});
        }
        HostStatus status = zrsim::editCustomValueCurve(context(w), keyword, [&](zrsim::Scene& scene, zrsim::Element& curve) {
            // The host's own fallback for a rate of 0 or below. See README: time and evaluation.
            double rate = scene.play.rate > 0.0f ? static_cast<double>(scene.play.rate) : 25.0;
            // Keys are stored by time, not by frame: frame 45 at 30 frames per second becomes 1.5.
            // The division is done in double and narrowed once at the end.
            for (const auto& k : pairs) zrsim::addKey(scene, curve, static_cast<float>(k.first / rate), k.second);
        });
        report("curve callbacks of " + keyword, status);
    }

    void load(const Json& s, const Where& w)
    {
        checkKeys(s, w, {"do", "scene"});
        std::string path = input(readString(need(s, "scene", w), w.field("scene")));
        std::string error;
        if (!zrsim::loadSceneFile(path, &error)) bad(w.file + ": " + w.step + ": " + error);
        // Later dialog steps need a new apply; without this reset they would act on an instance
        // from before the load.
        context_ = nullptr;
        std::printf("loaded %s\n", path.c_str());
    }

    void save(const Json& s, const Where& w)
    {
        checkKeys(s, w, {"do", "scene"});
        // Not passed through input(): a relative path starts from the working directory, which
        // enterOutputDirectory has set. Saved scenes therefore land in the output directory, while
        // loaded ones come from the script's.
        fs::path path(readString(need(s, "scene", w), w.field("scene")));
        std::error_code ec;
        // With ec the call does not throw; whether the step succeeds is decided by saveSceneFile
        // alone.
        if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
        std::string error;
        if (!zrsim::saveSceneFile(path.string(), &error)) bad(w.file + ": " + w.step + ": " + error);
        std::printf("saved %s\n", path.string().c_str());
    }

    void select(const Json& s, const Where& w)
    {
        checkKeys(s, w, {"do", "elements"});
        // Replaces the whole selection, and an empty array clears it. The names are resolved
        // before the assignment, so an unknown one leaves the old selection in place.
        zrsim::currentScene().selection = readElements(need(s, "elements", w), w.field("elements"));
    }

    // Everything the script supplies is read and checked before the library is loaded and the
    // effect started, so a wrong field ends the run before any effect code is called by this step.
    void apply(const Json& s, const Where& w)
    {
        checkKeys(s, w, {"do", "effect", "library", "values", "arguments", "results"});
        std::string definitionPath = input(readString(need(s, "effect", w), w.field("effect")));
        zrsim::EffectDefinition definition;
        std::string error;
        if (!zrsim::loadEffectDefinition(definitionPath, &definition, &error)) bad(w.file + ": " + w.step + ": " + error);
        // Optional; when present it takes precedence over the library set by loadEffectDefinition.
        if (const Json* library = find(s, "library")) {
            std::string name = readString(*library, w.field("library"));
            // A path is taken from the script's directory; a bare name from beside the program.
            definition.library = name.find_first_of("/\\") == std::string::npos ? name : input(name);
        }
        zrsim::ApplyOptions options;
        if (const Json* values = find(s, "values")) {
            if (!values->is_object()) bad(w.field("values") + ": expected an object of keyword: value");
            for (const auto& item : values->items()) {
                std::string where = w.field("values") + "." + item.key();
                // Stays null for a keyword the definition lacks. Such a value is still passed on,
                // with the kind its JSON form has.
                const zrsim::CustomValueDefinition* defined = nullptr;
                for (const zrsim::CustomValueDefinition& v : definition.values)
                    if (v.keyword == item.key()) defined = &v;
                // A copy, because the next line may replace the text by a number.
                Json given = item.value();
                // scriptOfFlags stores each of these values as a string, so get<std::string> fits.
                // SIZE=12 becomes the string "12" for a string value, 12 for an int and 12.0 for a
                // float.
                if (valuesAsText_) given = textAsJson(given.get<std::string>(), defined ? defined->value.kind : kUnknownKind);
                options.values[item.key()] = defined ? valueOfKind(given, defined->value.kind, where)
                                                     : valueOfJson(given, where);
            }
        }
        if (const Json* arguments = find(s, "arguments")) {
            options.arguments = readElements(*arguments, w.field("arguments"));
            // Tells an empty list from a missing one: "arguments": [] states that there are none,
            // while leaving the field out leaves this flag unset.
            options.argumentsGiven = true;
        }
        if (const Json* results = find(s, "results")) {
            if (!results->is_array()) bad(w.field("results") + ": expected an array of result lines");
            // An array of arrays: each inner array is one result line, and its position in the
            // error text reads like results[1][0].
            for (size_t i = 0; i < results->size(); ++i)
                options.results.push_back(readElements((*results)[i], w.field("results") + "[" + std::to_string(i) + "]"));
        }
        // Tried here so that a library that cannot be loaded ends as bad input, code 2, and is not
        // mistaken for a phase that failed.
        if (!zrsim::loadLibrary(definition.library))
            bad(w.field("effect") + ": cannot load library '" + definition.library + "'");
        HostStatus status = 0;
        zrsim::Context& c = zrsim::apply(definition, options, &status);
        // Set whatever the status is, so that later steps can still address an instance whose
        // first phase failed.
        context_ = &c;
        // The label follows the phase the effect begins with: setup if the library has that entry,
        // init otherwise.
        bool setup = zrsim::hasEntry(c, "setup");
        report(std::string(setup ? "setup" : "init") + definition.effect, status);
    }

    void setItem(const Json& s, const Where& w)
    {
        checkKeys(s, w, {"do", "item", "value"});
        int32_t item = readInt(need(s, "item", w), w.field("item"));
        // No definition is consulted for a dialog item, so the JSON form sets the kind: 3 is sent
        // as an int and 3.0 as a float.
        zrsim::Value value = valueOfJson(need(s, "value", w), w.field("value"));
        report("set item " + std::to_string(item), zrsim::setItem(context(w), item, value));
    }

    // The positions are handed on in the given order and with any repeats; an empty array is
    // passed on as an empty list.
    void selectEntries(const Json& s, const Where& w)
    {
        checkKeys(s, w, {"do", "item", "positions"});
        int32_t item = readInt(need(s, "item", w), w.field("item"));
        const Json& positions = need(s, "positions", w);
        if (!positions.is_array()) bad(w.field("positions") + ": expected an array of entry positions");
        std::vector<int32_t> list;
        for (size_t i = 0; i < positions.size(); ++i)
            list.push_back(readInt(positions[i], w.field("positions") + "[" + std::to_string(i) + "]"));
        report("select entries of item " + std::to_string(item), zrsim::selectEntries(context(w), item, list));
    }

    void close(const Json& s, const Where& w)
    {
        checkKeys(s, w, {"do", "button"});
        std::string button = readString(need(s, "button", w), w.field("button"));
        if (button != "ok" && button != "cancel") bad(w.field("button") + ": expected \"ok\" or \"cancel\"");
        zrsim::Context& c = context(w);
        bool ok = button == "ok";
        // With the effect "Foo", ok is reported as "close ok: initFoo" and cancel as "close
        // cancel: cleanupFoo".
        std::string ran = ok ? "init" + c.definition.effect : "cleanup" + c.definition.effect;
        report("close " + button + ": " + ran, zrsim::closeDialog(c, ok));
    }

    void runEntry(const Json& s, const Where& w)
    {
        checkKeys(s, w, {"do", "entry", "state", "result"});
        std::string entry = readString(need(s, "entry", w), w.field("entry"));
        static const char* const kEntries[] = {"setup", "init", "update", "edit", "save", "cleanup"};
        bool known = false;
        for (const char* e : kEntries)
            if (entry == e) known = true;
        // Checked here so that a misspelt phase ends as bad input and does not reach the library
        // as a name to look up.
        if (!known) bad(w.field("entry") + ": unknown entry point '" + entry + "' (setup, init, update, edit, save, cleanup)");
        // Passed on as they stand when the script gives no "state" or "result".
        int32_t state = -1, result = 0;
        if (const Json* v = find(s, "state")) state = readInt(*v, w.field("state"));
        if (const Json* v = find(s, "result")) result = readInt(*v, w.field("result"));
        zrsim::Context& c = context(w);
        report(entry + c.definition.effect, zrsim::runEntry(c, entry, state, result));
    }
};

// Failure leaves by way of bad(), so a return means that *out holds the parsed document.
bool readJsonFile(const std::string& path, Json* out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) bad(path + ": cannot open file");
    std::ostringstream s;
    s << in.rdbuf();
    try {
        *out = Json::parse(s.str());
    } catch (const std::exception& e) {
        std::string m = e.what();
        size_t end = m.find("] ");
        // The library's messages start with a bracketed identifier, as in
        // "[json.exception.parse_error.101] parse error ..."; the text after "] " is kept, and a
        // message of another form is shown whole.
        bad(path + ": invalid JSON: " + (m.compare(0, 1, "[") == 0 && end != std::string::npos ? m.substr(end + 2) : m));
    }
    return true;
}

// The output directory is also the effects' working directory, so that a file name given to an
// effect lands beside the scenes the script saves.
void enterOutputDirectory(const fs::path& out)
{
    std::error_code ec;
    fs::create_directories(out, ec);
    fs::current_path(out, ec);
    // current_path sets ec anew, so this tests whether the directory could be entered. That is
    // what counts, and it also covers one that could not be created.
    if (ec) bad(out.string() + ": cannot use as output directory: " + ec.message());
}

// The flags of a one-effect run, turned into the script they stand for.
Json scriptOfFlags(const std::vector<std::string>& args, std::string* out)
{
    // Steps appear in the order of their flags, except that the apply step waits for the first
    // flag that needs it. "--effect d --select a --item 3=5" gives select, apply, set_item, so the
    // selection is in place when the effect starts.
    Json steps = Json::array();
    // The nested braces make an object, not an array: the library reads a list of pairs that start
    // with a string as keys and values.
    Json apply = {{"do", "apply"}};
    bool applied = false;
    auto flushApply = [&] {
        if (applied) return;
        if (!apply.contains("effect")) bad("zrhost: --effect <definition.json> must come before dialog actions");
        // push_back copies, so effect, library and values have to be complete when the first
        // dialog action, --run or --frame appears.
        steps.push_back(apply);
        applied = true;
    };
    auto split = [](const std::string& text, const std::string& flag) {
        // Splits at the first "=", so the value may contain more of them: "KEY=a=b" gives "KEY"
        // and "a=b". "KEY=" gives an empty value, and "=x" is refused for its empty name.
        size_t eq = text.find('=');
        if (eq == std::string::npos || eq == 0) bad("zrhost: " + flag + " " + text + ": expected <name>=<value>");
        return std::make_pair(text.substr(0, eq), text.substr(eq + 1));
    };
    auto number = [](const std::string& text, const std::string& flag) {
        char* end = nullptr;
        long v = std::strtol(text.c_str(), &end, 10);
        // The test for empty text is needed because strtol stops at once on the terminating NUL,
        // which would pass for a fully read 0.
        if (text.empty() || *end != '\0' || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            bad("zrhost: " + flag + " " + text + ": expected an integer");
        return static_cast<int32_t>(v);
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Each flag takes exactly one value, so a flag in last place is an error whatever its
        // name.
        if (i + 1 >= args.size()) bad("zrhost: " + flag + " needs a value\n" + kUsage);
        const std::string& v = args[++i];
        if (flag == "--scene") {
            steps.push_back({{"do", "load"}, {"scene", v}});
        } else if (flag == "--select") {
            // Adjacent --select flags are merged into one step, because a select step replaces the
            // selection: as two steps, "--select a --select b" would end with b alone.
            if (!steps.empty() && steps.back()["do"] == "select") steps.back()["elements"].push_back(v);
            else steps.push_back({{"do", "select"}, {"elements", Json::array({v})}});
        } else if (flag == "--effect") {
            apply["effect"] = v;
        } else if (flag == "--library") {
            apply["library"] = v;
        } else if (flag == "--value") {
            auto kv = split(v, flag);
            // The first --value turns the missing "values" into an object; a repeated keyword
            // keeps its last value.
            apply["values"][kv.first] = kv.second;   // read by the definition's kind when applied
        } else if (flag == "--item") {
            flushApply();
            auto kv = split(v, flag);
            steps.push_back({{"do", "set_item"}, {"item", number(kv.first, flag)}, {"value", textAsJson(kv.second, kUnknownKind)}});
        } else if (flag == "--entries") {
            flushApply();
            auto kv = split(v, flag);
            // "--entries 4=0,2" gives item 4 with positions [0, 2], and "4=" an empty list. An
            // empty part between two commas is refused by number().
            Json positions = Json::array();
            std::stringstream list(kv.second);
            std::string p;
            while (std::getline(list, p, ',')) positions.push_back(number(p, flag));
            steps.push_back({{"do", "select_entries"}, {"item", number(kv.first, flag)}, {"positions", positions}});
        } else if (flag == "--press") {
            flushApply();
            steps.push_back({{"do", "press"}, {"item", number(v, flag)}});
        } else if (flag == "--close") {
            flushApply();
            steps.push_back({{"do", "close"}, {"button", v}});
        } else if (flag == "--run") {
            flushApply();
            steps.push_back({{"do", "run"}, {"entry", v}});
        } else if (flag == "--frame") {
            flushApply();
            steps.push_back({{"do", "go_to_frame"}, {"frame", number(v, flag)}});
        } else if (flag == "--save") {
            // Saving is allowed without an effect, so that "--scene a.json --save b.json" just
            // loads and writes a scene; calling flushApply unconditionally would demand --effect.
            if (apply.contains("effect")) flushApply();
            steps.push_back({{"do", "save"}, {"scene", v}});
        } else if (flag == "--out") {
            *out = v;
        } else {
            bad("zrhost: unknown option " + flag + "\n" + kUsage);
        }
    }
    // Covers a run with no dialog action after --effect. If the step was already added, flushApply
    // returns without adding it again.
    if (apply.contains("effect")) flushApply();
    return {{"steps", steps}};
}

int run(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        // Usage that was asked for goes to stdout with code 0; a call without arguments gets the
        // same text on stderr and code 2.
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? kExitBadInput : 0;
    }
    // Switched on before any scene or effect is loaded, so that messages from the first step
    // onward are printed.
    zrsim::setStatusEcho(true);
    // Taken before enterOutputDirectory changes the working directory; flag runs resolve their
    // input paths against it.
    fs::path here = fs::current_path();

    if (args[0] == "--print-scene") {
        if (args.size() != 2) bad(std::string("zrhost: --print-scene takes one scene file\n") + kUsage);
        std::string error;
        if (!zrsim::loadSceneFile(args[1], &error)) bad(error);
        std::printf("scene %s\n", args[1].c_str());
        printScene();
        return 0;
    }

    Json script;
    std::string file;
    std::string out;
    fs::path inputs;
    // A leading "--" in the first argument decides between the two forms. In the script form the
    // file comes first, and --out is the one option accepted after it.
    if (args[0].compare(0, 2, "--") == 0) {
        script = scriptOfFlags(args, &out);
        file = kCommandLine;
        inputs = here;
        if (out.empty()) out = here.string();
    } else {
        file = args[0];
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--out" && i + 1 < args.size()) out = args[++i];
            else bad("zrhost: unexpected argument " + args[i] + "\n" + kUsage);
        }
        readJsonFile(file, &script);
        // Made absolute while the original working directory still holds. For /p/s/demo.json the
        // inputs start from /p/s and the default output directory is /p/s/out.
        inputs = fs::absolute(fs::path(file)).parent_path();
        if (out.empty()) out = (inputs / "out").string();
    }
    // Has to follow the reading of the script and the fixing of inputs: from here on relative
    // paths start from the output directory.
    enterOutputDirectory(fs::absolute(fs::path(out)));
    return Runner(file, inputs, file == kCommandLine).run(script);
}

}  // namespace

int main(int argc, char** argv)
{
    // Replaced only when run() returns, so both catch clauses below end with code 2.
    int code = kExitBadInput;
    try {
        code = run(argc, argv);
    } catch (const BadInput& e) {
        // stdout is buffered and stderr is not, so flushing first keeps the error text after the
        // output of the steps that led to it when both go to the same place.
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", e.text.c_str());
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "zrhost: %s\n", e.what());
    }
    std::fflush(stdout);
    return code;
}
