// The simulated host: an in-memory scene model behind every SAA_ call, an effect driver that
// loads plug-in libraries and runs their entry points as the host does, and the hooks tests use
// to build scenes, read back what an effect did and make host calls or allocations fail.
//
// Everything here is the host's side. Plug-ins never include this header; they see only saa.h.
// Behaviours the plug-ins cannot observe directly are chosen once and listed in README.md.
#ifndef ZR_HOST_SIM_SIM_H
#define ZR_HOST_SIM_SIM_H

#include "saa.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(_WIN32) && defined(ZR_SAA_BUILDING_HOST)
#define ZRSIM_API __declspec(dllexport)
#elif defined(_WIN32)
#define ZRSIM_API __declspec(dllimport)
#else
#define ZRSIM_API __attribute__((visibility("default")))
#endif

namespace zrsim {

// Chapters the host uses beyond the four the plug-ins name.
enum : int32_t {
    kChapterTexture = 9,
    kChapterExpression = 10,
    kChapterCurve = 11,
    kChapterIcon = 12,
    kChapterCount = 16
};

// Channel identifiers: the FcurveType number where one exists, a host-private one otherwise.
// See README: one curve per channel.
enum Channel : int32_t {
    kChannelRoll = 1001,
    kChannelFieldOfView,
    kChannelNear,
    kChannelFar,
    kChannelFocalLength,
    kChannelFStop,
    kChannelNearFocus,
    kChannelFarFocus,
    kChannelOutOfFocus,
    kChannelCoc,
    kChannelVisible,
    kChannelProjPlaneActive,
    kChannelProjPlaneDistance,
    kChannelProjPlaneOffset0,
    kChannelProjPlaneOffset1,
    kChannelProjPlaneSize0,
    kChannelProjPlaneSize1,
    kChannelAspectRatio,
    kChannelLightStart = 1101,
    kChannelLightEnd,
    kChannelLightCone,
    kChannelLightSpread,
    kChannelLightColorR,
    kChannelLightColorG,
    kChannelLightColorB,
    kChannelSpecularDecay = 1201,
    kChannelAmbientR,
    kChannelAmbientG,
    kChannelAmbientB,
    kChannelDiffuseR,
    kChannelDiffuseG,
    kChannelDiffuseB,
    kChannelSpecularR,
    kChannelSpecularG,
    kChannelSpecularB,
    kChannelReflection,
    kChannelTransparency,
    kChannelRefractiveIndex,
    kChannelBlurDecay,
    kChannelBlurWidth,
    kChannelNodeMatte = 1301,
    kChannelPathPercentage,
    kChannelShapeWeightBase = 5000,      // + shape index
    kChannelCustomValueBase = 20000      // + per-icon custom-value number
};

struct Key {
    int32_t id = 0;
    uint64_t seq = 0;          // creation order, breaks ties between equal times
    float time = 0.0f;
    float value = 0.0f;
    int32_t interpolation = 1;
    float inSlope = 0.0f;
    float outSlope = 0.0f;
    int32_t slopeType = 0;
    int32_t keyType = 0;
    int16_t tagged = 0;
};

using KeyOrder = std::map<std::pair<float, uint64_t>, int32_t>;  // (time, seq) -> key id

struct Curve {
    int32_t ownerChapter = 0;   // element that the curve animates (0 for an activation curve)
    int32_t ownerId = 0;
    int32_t channel = 0;
    int32_t interpolation = 1;
    int32_t preExtrapolation = 0;
    int32_t postExtrapolation = 0;
    int16_t active = 1;
    int32_t activation = 0;       // id of this curve's activation curve, 0 when none
    int32_t activationOf = 0;     // for an activation curve: the curve it switches
    int32_t relationOf = 0;       // for a relation's activation curve: the relation id
    KeyOrder order;
    std::unordered_map<int32_t, Key> keys;
    bool changed = false;         // set by edits; drives curve callbacks
};

struct UserData {
    std::vector<uint8_t> bytes;
    int16_t flag = 0;             // non-zero: written on a machine of the other byte order
};

struct Shape {
    std::vector<VertexRecord> vertices;
    int32_t weightCurve = 0;
};

struct Polygon {
    std::vector<int32_t> indices;
};

struct Element {
    int32_t chapter = 0;
    int32_t id = 0;
    bool alive = true;
    uint64_t created = 0;         // creation order across chapters
    std::string name;
    std::string prefix;
    int32_t revision = 1;
    std::map<std::string, UserData> userData;
    std::map<int32_t, float> statics;     // static value per channel; absent reads as default
    std::map<int32_t, int32_t> curves;    // channel -> curve id

    // Models.
    int32_t modelType = 0;
    int32_t parent = 0;
    std::vector<int32_t> children;
    bool chainMember = false;
    std::vector<VertexRecord> vertices;
    std::vector<int16_t> tags;
    std::vector<Polygon> polygons;
    std::vector<int32_t> holes;           // vertex count per hole (faces)
    int32_t patchU = 0, patchV = 0;
    std::vector<Shape> shapes;
    int32_t shapeAnimMode = 0, shapeInterpolation = 0;
    int16_t nodeVisibility = 1;
    int32_t wireColor = 0;
    int32_t wireType = 0;

    // Lights.
    int32_t lightType = 0;

    // Cameras.
    int32_t depthOfFieldType = 0;
    bool attributesStored = false;
    std::map<int32_t, float> storedAttributes;

    // Materials.
    int32_t shadingModel = 4;
    int16_t staticBlur = 0;

    // 2D textures.
    std::string pictureName;
    float blending = 0.0f;
    int32_t mapping = 0, transparency = 0, reflection = 0, roughness = 0;
    int32_t cropMinX = 0, cropMinY = 0, cropMaxX = 0, cropMaxY = 0;
    float uScale = 1.0f, uOffset = 0.0f, vScale = 1.0f, vOffset = 0.0f;

    // Expressions.
    int32_t drivenChapter = 0, drivenId = 0;
    std::string parameter;
    std::vector<std::string> variableNames, variableValues;
    std::string text;

    // Function curves (chapter 11).
    Curve curve;
};

struct Relation {
    int32_t id = 0;
    int32_t aChapter = 0, aId = 0;
    int32_t bChapter = 0, bId = 0;
    int32_t type = 0;
    int16_t active = 1;
    int32_t activation = 0;       // curve id
    uint64_t onSince = 0;         // the scene's evaluation count when made or last switched on
};

struct ElementRef {
    int32_t chapter = 0;
    int32_t id = 0;
    bool operator==(const ElementRef& o) const { return chapter == o.chapter && id == o.id; }
};

struct PlayControl {
    int32_t start = 1, end = 100, current = 1;
    float rate = 24.0f;
};

struct RenderControl {
    int32_t xRes = 640, yRes = 480;
    int16_t yResAuto = 0;
    std::string rlePrefix;
};

struct RenderRecord {
    RenderControl settings;
    struct Frame {
        int32_t frame;
        float position[3], interest[3], up[3];
        float fieldOfView, nearPlane, farPlane, aspect;
    };
    std::vector<Frame> frames;
};

struct Scene {
    int32_t id = 0;
    bool open = true;
    std::array<std::vector<std::unique_ptr<Element>>, kChapterCount> elements;  // [chapter][id - 1]
    uint64_t nextCreated = 1;
    int32_t nextKeyId = 1;
    uint64_t nextKeySeq = 1;
    int32_t nextRelationId = 1;
    std::unordered_map<int32_t, int32_t> keyCurve;  // key id -> curve id
    std::vector<Relation> relations;
    std::vector<ElementRef> selection;
    int32_t selectMode = 0;
    PlayControl play;
    RenderControl render;
    std::vector<RenderRecord> renders;
    bool evaluating = false;      // between an update-list evaluation and SAA_updatelistClear
    float evalTime = 0.0f;
    uint64_t evaluations = 0;     // frames gone to and update-list evaluations, counted
    float latestEvalTime = 0.0f;  // the time of the latest of them
    bool hasInitialActivationKey = false;
    float initialActivationTime = 0.0f, initialActivationValue = 0.0f;
    std::map<std::string, std::pair<int32_t, int32_t>> pictureExtents;  // name -> (x, y)
};

// ---------------------------------------------------------------------------------------------
// Scene building and inspection (tests and zrhost).

ZRSIM_API Scene& currentScene();
ZRSIM_API Scene* findScene(int32_t id);
ZRSIM_API Element* findElement(Scene& scene, int32_t chapter, int32_t id);  // null when absent or dead
ZRSIM_API Element& newElement(Scene& scene, int32_t chapter, const std::string& name);
ZRSIM_API Element& addModel(Scene& scene, const std::string& name, int32_t type = 0, Element* parent = nullptr);
ZRSIM_API Element& addCamera(Scene& scene, const std::string& name);
ZRSIM_API Element& addLight(Scene& scene, const std::string& name, int32_t type = 0);
ZRSIM_API Element& addMaterial(Scene& scene, const std::string& name);
ZRSIM_API void setParent(Scene& scene, Element& child, Element* parent);  // keeps the world pose
// A model's local statics: scaling, rotation (degrees), translation.
ZRSIM_API void placeModel(Element& model, const std::array<float, 3>& scaling,
                          const std::array<float, 3>& rotation, const std::array<float, 3>& translation);
// A model's vertices (w = 1) and per-vertex tags (missing tags read as 0).
ZRSIM_API void setVertices(Element& model, const std::vector<std::array<double, 3>>& points,
                           const std::vector<int16_t>& tags = {});
ZRSIM_API float channelDefault(const Element& element, int32_t channel);
ZRSIM_API float staticValue(const Element& element, int32_t channel);
ZRSIM_API void setStatic(Element& element, int32_t channel, float value);

// Curves: get-or-create the curve of a channel, add keys, read them back in key order.
ZRSIM_API Element& curveOf(Scene& scene, Element& owner, int32_t channel);
ZRSIM_API Element* findCurve(Scene& scene, const Element& owner, int32_t channel);
ZRSIM_API Element& addActivationCurve(Scene& scene, Element& curve);
ZRSIM_API Key& addKey(Scene& scene, Element& curve, float time, float value);
ZRSIM_API std::vector<Key> keysInOrder(const Element& curve);
ZRSIM_API double evalCurve(const Scene& scene, const Element& curve, double time);
ZRSIM_API bool curveDrives(const Scene& scene, const Element& curve, double time);
ZRSIM_API float channelValue(const Scene& scene, const Element& element, int32_t channel);  // at tau

// Handles as the plug-ins see them.
ZRSIM_API ElementHandle handleOf(const Scene& scene, const Element& element);
ZRSIM_API ElementHandle emptyHandle();
ZRSIM_API SceneHandle sceneHandleOf(const Scene& scene);

// Status bar and error filter, as shown.
struct StatusMessage {
    std::string text;
    int32_t level;
};
ZRSIM_API const std::vector<StatusMessage>& statusLog();
ZRSIM_API const std::vector<int32_t>& errorFilterLog();
ZRSIM_API void clearStatusLog();
ZRSIM_API void setStatusEcho(bool on);   // zrhost: print each message on stdout as it is shown

// Databases: registered as (name, directory); one is current.
ZRSIM_API void registerDatabase(const std::string& name, const std::string& directory, bool current = true);

// ---------------------------------------------------------------------------------------------
// Call log and fault injection.

struct CallRecord {
    uint64_t seq;
    std::string name;
    int32_t context;        // id of the context whose entry point was running, 0 when none
    HostStatus status;
    bool injected;
    std::string detail;     // names, tags, keywords and texts
};
ZRSIM_API const std::vector<CallRecord>& callLog();
ZRSIM_API void setCallLogEnabled(bool enabled);
ZRSIM_API size_t countCalls(const std::string& name);
ZRSIM_API uint64_t hostCallCount();   // calls made since reset, logged or not
// The names of the logged calls made after the mark (a hostCallCount() taken earlier), in order.
ZRSIM_API std::vector<std::string> callNamesSince(uint64_t mark);
// The status the last logged call returned (0 when none was logged).
ZRSIM_API HostStatus lastCallStatus();

// Fail the nth call (1-based, counted from now) of the named call, or of any call when name is
// empty; once, or every call from the nth on. An injected failure changes nothing.
ZRSIM_API void failCall(const std::string& name, uint64_t nth, HostStatus status, bool every = false);
ZRSIM_API void clearFaults();
// The next successful call of the named count call (SAA_selectlistGetNbElements,
// SAA_sceneGetNbCameras, SAA_fcurveGetNbKeys) gives this count instead of its own, as a host
// handing out an absurd count would; once. Cleared with the faults.
ZRSIM_API void forceCount(const std::string& name, int32_t count);

// Plug-in allocations (test variants only): fail the nth from now, once or from then on.
ZRSIM_API void failAllocation(uint64_t nth, bool every = false);
ZRSIM_API uint64_t allocationCount();     // allocations asked for since reset
ZRSIM_API int64_t liveBlocks();           // plug-in blocks allocated and not yet freed

// Calls that are declared but not simulated, and calls made from a wrong thread.
ZRSIM_API const std::vector<std::string>& violations();

// A fresh host: one empty current scene, no logs, no faults, no contexts.
ZRSIM_API void reset();

// ---------------------------------------------------------------------------------------------
// Custom contexts, dialogs and the effect driver.

struct Value {
    enum Kind { kState, kInt, kFloat, kString } kind = kInt;
    int16_t state = 0;
    int32_t i = 0;
    float f = 0.0f;
    std::string s;
    static Value ofState(int16_t v) { Value x; x.kind = kState; x.state = v; return x; }
    static Value ofInt(int32_t v) { Value x; x.kind = kInt; x.i = v; return x; }
    static Value ofFloat(float v) { Value x; x.kind = kFloat; x.f = v; return x; }
    static Value ofString(const std::string& v) { Value x; x.kind = kString; x.s = v; return x; }
};

struct CustomValueDefinition {
    std::string keyword;
    Value value;            // kind and default
    int32_t item = 0;       // dialog item bound to it, 0 when none
};

inline CustomValueDefinition customValue(const std::string& keyword, const Value& value, int32_t item = 0)
{
    CustomValueDefinition d;
    d.keyword = keyword;
    d.value = value;
    d.item = item;
    return d;
}

struct EffectDefinition {
    std::string library;    // file name without extension, e.g. "ZR_KeyframeKit"
    std::string effect;     // the name in the entry points, e.g. "SaveAnim"
    std::string presentedName;
    std::string module;
    std::vector<CustomValueDefinition> values;
    std::map<std::string, std::string> popups;  // popup name -> its setup export
};

struct TextList {
    int32_t mode = 0;
    std::vector<std::string> entries;
    std::vector<bool> selected;
};

struct ItemFlags {
    int32_t sensitivity = 0;
    int32_t enabled = 1;
    int32_t visible = 1;
};

struct Dialog {
    std::string name;
    std::map<int32_t, Value> items;
    std::map<int32_t, TextList> lists;
    std::map<int32_t, ItemFlags> flags;
    std::map<int32_t, int32_t> pulldowns;
    std::map<int32_t, std::pair<DialogCallback, void*>> callbacks;
};

struct Library;

struct Context {
    int32_t id = 0;
    int32_t sceneId = 0;
    EffectDefinition definition;
    Library* library = nullptr;
    std::vector<ElementRef> arguments;
    std::vector<std::vector<ElementRef>> results;
    std::map<std::string, Value> values;
    int16_t state = 0;
    int32_t resultIndex = 0;
    int32_t icon = 0;                  // element id of chapter kChapterIcon
    void* instanceData = nullptr;
    int32_t autoUpdate = 1;
    bool live = false;                 // an operator after a successful init
    bool cleanedUp = false;
    std::vector<Dialog> dialogs;       // innermost last
    std::vector<int16_t> stateHistory;
    struct CurveCallback {
        std::string keyword;
        FcurveCallback callback;
        void* record;
    };
    std::vector<CurveCallback> curveCallbacks;
};

// Loads "<name>.so" / "<name>.dll" from the directory of the running program (or a path).
ZRSIM_API Library* loadLibrary(const std::string& nameOrPath);

struct ApplyOptions {
    std::vector<ElementRef> arguments;     // default: the selection, in order
    bool argumentsGiven = false;
    std::map<std::string, Value> values;   // override the definition's defaults
    std::vector<std::vector<ElementRef>> results;
};

// Applies an effect: runs setup when the library exports it (the dialog then stays open) or
// goes straight to init. The status is the first non-zero one of the entry points run.
ZRSIM_API Context& apply(const EffectDefinition& definition, const ApplyOptions& options, HostStatus* status);
// For tests that call a plug-in's internal operations in process: a context as apply makes it
// (icon, arguments, custom values, results), with its setup dialog open and no library, running
// no entry point; removeInstance cleans it up. handleOfContext gives the handle plug-ins see.
ZRSIM_API Context& openContext(const EffectDefinition& definition, const ApplyOptions& options);
ZRSIM_API CustomContext handleOfContext(const Context& context);
ZRSIM_API Context* findContext(int32_t id);
ZRSIM_API std::vector<Context*> liveContexts();   // not yet cleaned up, in creation order

// User actions on the innermost open dialog; each fires the item's callback and returns its status.
ZRSIM_API HostStatus setItem(Context& context, int32_t item, const Value& value);
ZRSIM_API HostStatus pressItem(Context& context, int32_t item);
ZRSIM_API HostStatus selectEntries(Context& context, int32_t item, const std::vector<int32_t>& positions);
ZRSIM_API HostStatus choosePulldown(Context& context, int32_t item, int32_t entry);
// The user edits the operator curve of a numeric custom value (made when missing) in the host's
// curve editor; then the curve callbacks run. Returns the first non-zero callback status, 1 when
// the context is gone or the keyword names no numeric value.
ZRSIM_API HostStatus editCustomValueCurve(Context& context, const std::string& keyword,
                                          const std::function<void(Scene&, Element& curve)>& edit);
// Closes the innermost dialog: OK runs init with state 0 (then cleanup for a non-operator),
// Cancel runs cleanup. Returns the first non-zero status of the entry points run.
ZRSIM_API HostStatus closeDialog(Context& context, bool ok);
ZRSIM_API HostStatus edit(Context& context);
ZRSIM_API HostStatus removeInstance(Context& context);
// Runs one entry point ("setup", "init", "update", "edit", "save", "cleanup") directly, with the
// given state (-1: the usual one) and result index.
ZRSIM_API HostStatus runEntry(Context& context, const std::string& phase, int32_t state = -1, int32_t resultIndex = 0);
ZRSIM_API bool hasEntry(const Context& context, const std::string& phase);
ZRSIM_API Dialog* openDialog(Context& context);
ZRSIM_API HostStatus goToFrame(int32_t frame);  // sets tau and updates every live operator
ZRSIM_API void queuePopup(const std::string& name, std::function<void(Context&)> actions);

// Effect definitions are kept as JSON files; this reads one.
ZRSIM_API bool loadEffectDefinition(const std::string& path, EffectDefinition* out, std::string* error);

// Scene files (JSON). A saved scene loads back to the same scene.
ZRSIM_API bool loadSceneFile(const std::string& path, std::string* error);   // becomes current
ZRSIM_API bool saveSceneFile(const std::string& path, std::string* error);
ZRSIM_API std::string channelName(int32_t channel);   // as scene files write it, e.g. "fieldOfView"

// ---------------------------------------------------------------------------------------------
// Internals shared by the host's own source files.

HostStatus notSimulated(const char* name);

}  // namespace zrsim

// Exported for the allocation wrappers of the plug-ins' test variants.
extern "C" ZRSIM_API int zrsimAllocHook(int kind, size_t size);
extern "C" ZRSIM_API void zrsimAllocCount(int delta);

#endif  // ZR_HOST_SIM_SIM_H
