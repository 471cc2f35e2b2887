// Scene files and effect definitions as JSON: the whole scene model written out and read back,
// so that a saved scene loads back to the same scene and saving it again gives the same bytes.
// See README: scene files.
#include "driver_calls.h"
#include "host_state.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

namespace zrsim {

namespace {

using Json = nlohmann::ordered_json;

// Thrown inside the reader only; loadSceneFile and loadEffectDefinition turn it into the error text.
struct FileError {
    // The place inside the file, such as elements.model[2].name, put together by at(). It is empty
    // for the root, and describe() then leaves it out of the message.
    std::string where;
    std::string what;
};

// Being noreturn, it can end a function or lambda that has to return a value, as in readDouble and
// readKind, without a made-up return after it.
[[noreturn]] void fail(const std::string& where, const std::string& what) { throw FileError{where, what}; }

// ---------------------------------------------------------------------------------------------
// Names in the file.

struct ChapterName {
    int32_t chapter;
    const char* name;
};

// Function curves (chapter 11) are not listed: each is written inside what it animates.
constexpr ChapterName kChapterNames[] = {
    {kChapterCamera, "camera"},         {kChapterLight, "light"},         {kChapterMaterial, "material"},
    {kChapterModel, "model"},           {kChapterTexture, "texture"},     {kChapterExpression, "expression"},
    {kChapterIcon, "icon"},
};

// One table serves both directions: nameOfChannel searches it by number and channelNumber by name.
// The first match wins, so a number or a name must not appear twice.
struct ChannelName {
    int32_t channel;
    const char* name;
};

// The names are part of the file format: after renaming one, files that hold the old name are
// refused with an unknown channel. A channel without a row is still written, as a numbered weight,
// a custom value or its bare number. Adding a row therefore changes how it is written, while the
// bare number goes on being read.
constexpr ChannelName kChannelNames[] = {
    {kFcurveScalingX, "scalingX"},
    {kFcurveScalingY, "scalingY"},
    {kFcurveScalingZ, "scalingZ"},
    {kFcurveRotationX, "rotationX"},
    {kFcurveRotationY, "rotationY"},
    {kFcurveRotationZ, "rotationZ"},
    {kFcurveMultiKeyTranslation, "multiKeyTranslation"},
    {kFcurveMultiKeyShape, "multiKeyShape"},
    {kFcurvePathTranslationX, "pathTranslationX"},
    {kFcurvePathTranslationY, "pathTranslationY"},
    {kFcurveMultiKeyLattice, "multiKeyLattice"},
    {kFcurveTranslationX, "translationX"},
    {kFcurveTranslationY, "translationY"},
    {kFcurveTranslationZ, "translationZ"},
    {kFcurveCameraPositionX, "cameraPositionX"},
    {kFcurveCameraPositionY, "cameraPositionY"},
    {kFcurveCameraPositionZ, "cameraPositionZ"},
    {kFcurveCameraInterestX, "cameraInterestX"},
    {kFcurveCameraInterestY, "cameraInterestY"},
    {kFcurveCameraInterestZ, "cameraInterestZ"},
    {kFcurveLightPositionX, "lightPositionX"},
    {kFcurveLightPositionY, "lightPositionY"},
    {kFcurveLightPositionZ, "lightPositionZ"},
    {kFcurveSpotInterestX, "spotInterestX"},
    {kFcurveSpotInterestY, "spotInterestY"},
    {kFcurveSpotInterestZ, "spotInterestZ"},
    {kChannelRoll, "roll"},
    {kChannelFieldOfView, "fieldOfView"},
    {kChannelNear, "near"},
    {kChannelFar, "far"},
    {kChannelFocalLength, "focalLength"},
    {kChannelFStop, "fStop"},
    {kChannelNearFocus, "nearFocus"},
    {kChannelFarFocus, "farFocus"},
    {kChannelOutOfFocus, "outOfFocus"},
    {kChannelCoc, "circleOfConfusion"},
    {kChannelVisible, "visible"},
    {kChannelProjPlaneActive, "projectionPlaneActive"},
    {kChannelProjPlaneDistance, "projectionPlaneDistance"},
    {kChannelProjPlaneOffset0, "projectionPlaneOffsetX"},
    {kChannelProjPlaneOffset1, "projectionPlaneOffsetY"},
    {kChannelProjPlaneSize0, "projectionPlaneSizeX"},
    {kChannelProjPlaneSize1, "projectionPlaneSizeY"},
    {kChannelAspectRatio, "aspectRatio"},
    {kChannelLightStart, "lightStart"},
    {kChannelLightEnd, "lightEnd"},
    {kChannelLightCone, "lightCone"},
    {kChannelLightSpread, "lightSpread"},
    {kChannelLightColorR, "lightColorR"},
    {kChannelLightColorG, "lightColorG"},
    {kChannelLightColorB, "lightColorB"},
    {kChannelSpecularDecay, "specularDecay"},
    {kChannelAmbientR, "ambientR"},
    {kChannelAmbientG, "ambientG"},
    {kChannelAmbientB, "ambientB"},
    {kChannelDiffuseR, "diffuseR"},
    {kChannelDiffuseG, "diffuseG"},
    {kChannelDiffuseB, "diffuseB"},
    {kChannelSpecularR, "specularR"},
    {kChannelSpecularG, "specularG"},
    {kChannelSpecularB, "specularB"},
    {kChannelReflection, "reflection"},
    {kChannelTransparency, "transparency"},
    {kChannelRefractiveIndex, "refractiveIndex"},
    {kChannelBlurDecay, "blurDecay"},
    {kChannelBlurWidth, "blurWidth"},
    {kChannelNodeMatte, "nodeMatte"},
    {kChannelPathPercentage, "pathPercentage"},
};

// The number follows the word directly, so the weight of shape 3 is written as shapeWeight3.
constexpr const char* kShapeWeightName = "shapeWeight";   // + shape index
constexpr const char* kCustomValueName = "customValue";   // + custom-value number

// Gives null for a chapter that is not in the table, function curves among them. refJson then
// writes the chapter's number in place of a name.
const char* chapterName(int32_t chapter)
{
    for (const ChapterName& c : kChapterNames)
        if (c.chapter == chapter) return c.name;
    return nullptr;
}

// Gives 0 when no row has the name. readElements and readRef take 0 to mean an unknown chapter and
// report it with its place in the file.
int32_t chapterNumber(const std::string& name)
{
    for (const ChapterName& c : kChapterNames)
        if (name == c.name) return c.chapter;
    return 0;
}

// A reference may also name a function curve, though curves are not listed as elements.
constexpr const char* kCurveChapterName = "fcurve";

// Curves get their name here and not in kChapterNames because sceneJson goes through that table to
// list elements. With a row there, each curve would be written a second time, outside the thing it
// animates.
const char* refChapterName(int32_t chapter) { return chapter == kChapterCurve ? kCurveChapterName : chapterName(chapter); }

int32_t refChapterNumber(const std::string& name) { return name == kCurveChapterName ? kChapterCurve : chapterNumber(name); }

// The table comes first, then the two open-ended ranges. Custom values lie above the shape
// weights, so they must be tested first: the other way round, a custom value would be written as a
// shape weight with a very large index.
std::string nameOfChannel(int32_t channel)
{
    for (const ChannelName& c : kChannelNames)
        if (c.channel == channel) return c.name;
    if (channel >= kChannelCustomValueBase) return kCustomValueName + std::to_string(channel - kChannelCustomValueBase);
    if (channel >= kChannelShapeWeightBase) return kShapeWeightName + std::to_string(channel - kChannelShapeWeightBase);
    return std::to_string(channel);
}

bool parseCount(const std::string& digits, int32_t limit, int32_t* out)
{
    // Nine digits make at most 999999999, which fits an int32, so the conversion below cannot
    // overflow.
    if (digits.empty() || digits.size() > 9) return false;
    int32_t v = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // from_chars stops at the first character that is not a digit, so for 12x the end pointer
    // falls short and the text is refused. It also accepts a minus sign, which is why negative
    // values are tested for.
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || v < 0 || v > limit) return false;
    *out = v;
    return true;
}

// The channel a file name stands for: a name of the table, a numbered shape weight or custom
// value, or the channel's number itself. 0 when it is none of these.
int32_t channelNumber(const std::string& name)
{
    for (const ChannelName& c : kChannelNames)
        if (name == c.name) return c.channel;
    int32_t n = 0;
    const std::string shape = kShapeWeightName, custom = kCustomValueName;
    // The limit keeps a weight out of the custom-value range. If the two bases were 1000 apart,
    // shapeWeight999 would be the last one accepted. The bare word without a number fails in
    // parseCount and falls through to 0.
    if (name.compare(0, shape.size(), shape) == 0 &&
        parseCount(name.substr(shape.size()), kChannelCustomValueBase - kChannelShapeWeightBase - 1, &n))
        return kChannelShapeWeightBase + n;
    // The limit here keeps the sum of base and number within an int32.
    if (name.compare(0, custom.size(), custom) == 0 &&
        parseCount(name.substr(custom.size()), std::numeric_limits<int32_t>::max() - kChannelCustomValueBase, &n))
        return kChannelCustomValueBase + n;
    // Zero is refused because 0 is the answer for no channel. A bare number can name a channel
    // that also has a word, so callers that collect channels check for the same one given twice.
    if (parseCount(name, std::numeric_limits<int32_t>::max(), &n) && n > 0) return n;
    return 0;
}

// These words have to match the ones readKind accepts, since a saved definition is read back
// through it.
const char* kindName(Value::Kind kind)
{
    switch (kind) {
    case Value::kState: return "state";
    case Value::kInt: return "int";
    case Value::kFloat: return "float";
    case Value::kString: return "string";
    }
    return "int";
}

// ---------------------------------------------------------------------------------------------
// Writing.

// The shortest decimal that reads back as the same float, so that hand-written values such as
// 0.1 stay 0.1 through a save. Infinities and NaN are not JSON numbers: they go as text.
Json floatJson(float f)
{
    // readDouble knows these three words and turns them back into the values.
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    char text[64];
    // Widened directly, the float nearest 0.1 would be written as 0.10000000149011612. Its
    // shortest text is 0.1, and reading that text as a double gives a number that is written as
    // 0.1 and still narrows to the same float.
    auto r = std::to_chars(text, text + sizeof text, f);
    double d = 0.0;
    auto back = std::from_chars(text, r.ptr, d);
    // If the short text does not narrow back to f, the widened value is used. Widening a float to
    // a double is exact, so that form reads back unchanged at the cost of more digits.
    if (back.ec != std::errc() || static_cast<float>(d) != f) d = static_cast<double>(f);
    return d;
}

// The kind is not part of the result, and 1 could be a state, an int or a float. Whoever writes a
// value therefore writes its kind beside it, and readValueOfKind needs both.
Json valueJson(const Value& v)
{
    switch (v.kind) {
    case Value::kState: return v.state;
    case Value::kInt: return v.i;
    case Value::kFloat: return floatJson(v.f);
    case Value::kString: return v.s;
    }
    return nullptr;
}

// Gives a pair such as ["model", 4]. The id is written although the reader also takes a name,
// because several elements of a chapter may share a name.
Json refJson(const ElementRef& r)
{
    const char* name = refChapterName(r.chapter);
    Json j = Json::array();
    if (name) j.push_back(name);
    else j.push_back(r.chapter);
    j.push_back(r.id);
    return j;
}

Json refsJson(const std::vector<ElementRef>& refs)
{
    Json j = Json::array();
    for (const ElementRef& r : refs) j.push_back(refJson(r));
    return j;
}

// Two lower-case digits for each byte, the high half first, so the bytes 31 and 160 become 1fa0.
// readHex reverses it.
std::string hexOf(const std::vector<uint8_t>& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    s.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        s.push_back(kDigits[b >> 4]);
        s.push_back(kDigits[b & 15]);
    }
    return s;
}

// The map runs in channel order, so equal maps are written in the same order whatever order they
// were filled in.
Json channelMapJson(const std::map<int32_t, float>& values)
{
    Json j = Json::object();
    for (const auto& v : values) j[nameOfChannel(v.first)] = floatJson(v.second);
    return j;
}

Json vertexJson(const VertexRecord& v) { return Json::array({v.x, v.y, v.z, v.w}); }

Json verticesJson(const std::vector<VertexRecord>& vertices)
{
    Json j = Json::array();
    for (const VertexRecord& v : vertices) j.push_back(vertexJson(v));
    return j;
}

// Declared ahead because writeContents and curveJson call each other: an element writes its curves
// inside itself, and a curve has contents of its own.
Json curveJson(const Scene& scene, const Element& curveElement);

// Writing never changes the scene; findElement is the one lookup and takes it as changeable.
const Element* curveWithId(const Scene& scene, int32_t id)
{
    const auto& table = scene.elements[kChapterCurve];
    // Ids start at 1 and sit one slot lower, so id 1 is in slot 0. An id outside the table, 0
    // included, gives null, and the callers then leave the curve out of the file.
    if (id < 1 || static_cast<size_t>(id) > table.size()) return nullptr;
    const Element* e = table[static_cast<size_t>(id) - 1].get();
    return (e && e->alive) ? e : nullptr;
}

// The fields every element has: its identity first, what hangs on it last (writeContents). Fields
// left at their default are not written.
void writeIdentity(const Element& e, Json& j)
{
    // A fresh element supplies the defaults to compare with. A field left out takes the default
    // again on loading, so changing a default in the type changes what existing files load as.
    const Element d;
    j["id"] = e.id;
    j["name"] = e.name;
    if (e.prefix != d.prefix) j["prefix"] = e.prefix;
    if (e.revision != d.revision) j["revision"] = e.revision;
}

// User data, static values and curves, each left out when there are none. Elements and curves both
// come through here, and readCommon takes the first two back in.
void writeContents(const Scene& scene, const Element& e, Json& j)
{
    if (!e.userData.empty()) {
        Json u = Json::object();
        for (const auto& entry : e.userData) {
            Json blob = {{"bytes", hexOf(entry.second.bytes)}};
            if (entry.second.flag != 0) blob["flag"] = entry.second.flag;
            u[entry.first] = blob;
        }
        j["userData"] = u;
    }
    if (!e.statics.empty()) j["statics"] = channelMapJson(e.statics);
    Json curves = Json::object();
    for (const auto& c : e.curves) {
        const Element* curve = curveWithId(scene, c.second);
        // The curve goes in whole, with its own id, under the channel it drives. No separate list
        // of curves is needed, and the id survives so that a shape's weightCurve still points at
        // it.
        if (curve) curves[nameOfChannel(c.first)] = curveJson(scene, *curve);
    }
    if (!curves.empty()) j["curves"] = curves;
}

// Used for a curve in each place it can hang: under an element's channel, as the activation of a
// relation, and as the activation of another curve, where it calls itself.
Json curveJson(const Scene& scene, const Element& curveElement)
{
    const Curve& c = curveElement.curve;
    const Curve d;
    Json j = Json::object();
    writeIdentity(curveElement, j);
    // writeIdentity always writes the name, so a default one is taken out again here. readCurve
    // fills in the default name before it looks for one in the file, which gives the same result.
    if (curveElement.name == defaultName(curveElement)) j.erase("name");
    writeContents(scene, curveElement, j);
    if (c.interpolation != d.interpolation) j["interpolation"] = c.interpolation;
    if (c.preExtrapolation != d.preExtrapolation) j["preExtrapolation"] = c.preExtrapolation;
    if (c.postExtrapolation != d.postExtrapolation) j["postExtrapolation"] = c.postExtrapolation;
    if (c.active != d.active) j["active"] = c.active;
    Json keys = Json::array();
    // The order is keyed by time and then by sequence number, so keys come out by time, and those
    // at the same time in the order they were made. readKey issues new sequence numbers in file
    // order, which keeps such ties as they were.
    for (const auto& entry : c.order) {
        const Key& k = c.keys.at(entry.second);
        Json kj = {{"id", k.id}, {"time", floatJson(k.time)}, {"value", floatJson(k.value)}};
        // Compared with the curve's interpolation and not with a fixed default, because readKey
        // starts each key from its curve's value. The two sides have to change together.
        if (k.interpolation != c.interpolation) kj["interpolation"] = k.interpolation;
        if (k.inSlope != 0.0f) kj["inSlope"] = floatJson(k.inSlope);
        if (k.outSlope != 0.0f) kj["outSlope"] = floatJson(k.outSlope);
        if (k.slopeType != 0) kj["slopeType"] = k.slopeType;
        if (k.keyType != 0) kj["keyType"] = k.keyType;
        if (k.tagged != 0) kj["tagged"] = k.tagged;
        keys.push_back(kj);
    }
    j["keys"] = keys;
    const Element* activation = curveWithId(scene, c.activation);
    if (activation) j["activation"] = curveJson(scene, *activation);
    return j;
}

// linkElements rebuilds the children by going through the models in id order. A list already in
// that order holds nothing new, so elementJson writes just the ones that differ.
bool childrenInIdOrder(const Element& e)
{
    return std::is_sorted(e.children.begin(), e.children.end());
}

// One element type serves all chapters, so every field is tested whatever the chapter is, and
// those still at their default take no room. The fields appear in the file in the order of these
// statements, so moving one changes the bytes of a saved scene.
Json elementJson(const Scene& scene, const Element& e)
{
    const Element d;
    Json j = Json::object();
    writeIdentity(e, j);
    // Models.
    if (e.modelType != d.modelType) j["modelType"] = e.modelType;
    if (e.parent != 0) j["parent"] = e.parent;
    if (!e.children.empty() && !childrenInIdOrder(e)) j["children"] = e.children;
    if (e.chainMember) j["chainMember"] = true;
    if (!e.vertices.empty()) j["vertices"] = verticesJson(e.vertices);
    if (!e.tags.empty()) j["tags"] = e.tags;
    if (!e.polygons.empty()) {
        Json p = Json::array();
        for (const Polygon& polygon : e.polygons) p.push_back(polygon.indices);
        j["polygons"] = p;
    }
    if (!e.holes.empty()) j["holes"] = e.holes;
    if (e.patchU != d.patchU) j["patchU"] = e.patchU;
    if (e.patchV != d.patchV) j["patchV"] = e.patchV;
    if (!e.shapes.empty()) {
        Json shapes = Json::array();
        for (const Shape& s : e.shapes) {
            Json sj = {{"vertices", verticesJson(s.vertices)}};
            if (s.weightCurve != 0) sj["weightCurve"] = s.weightCurve;
            shapes.push_back(sj);
        }
        j["shapes"] = shapes;
    }
    if (e.shapeAnimMode != d.shapeAnimMode) j["shapeAnimMode"] = e.shapeAnimMode;
    if (e.shapeInterpolation != d.shapeInterpolation) j["shapeInterpolation"] = e.shapeInterpolation;
    if (e.nodeVisibility != d.nodeVisibility) j["nodeVisibility"] = e.nodeVisibility;
    if (e.wireColor != d.wireColor) j["wireColor"] = e.wireColor;
    if (e.wireType != d.wireType) j["wireType"] = e.wireType;
    // Lights.
    if (e.lightType != d.lightType) j["lightType"] = e.lightType;
    // Cameras.
    if (e.depthOfFieldType != d.depthOfFieldType) j["depthOfFieldType"] = e.depthOfFieldType;
    // The flag decides and not the map, so an empty stored set is written as an empty object. The
    // reader sets the flag when the field is present, which keeps an empty set apart from none
    // stored.
    if (e.attributesStored) j["storedAttributes"] = channelMapJson(e.storedAttributes);
    // Materials.
    if (e.shadingModel != d.shadingModel) j["shadingModel"] = e.shadingModel;
    if (e.staticBlur != d.staticBlur) j["staticBlur"] = e.staticBlur;
    // 2D textures.
    if (e.pictureName != d.pictureName) j["pictureName"] = e.pictureName;
    if (e.blending != d.blending) j["blending"] = floatJson(e.blending);
    if (e.mapping != d.mapping) j["mapping"] = e.mapping;
    if (e.transparency != d.transparency) j["transparency"] = floatJson(e.transparency);
    if (e.reflection != d.reflection) j["reflection"] = floatJson(e.reflection);
    if (e.roughness != d.roughness) j["roughness"] = floatJson(e.roughness);
    // The four bounds go together as soon as one of them differs, since the reader accepts a crop
    // with four numbers and no other count.
    if (e.cropMinX != d.cropMinX || e.cropMinY != d.cropMinY || e.cropMaxX != d.cropMaxX || e.cropMaxY != d.cropMaxY)
        j["crop"] = Json::array({e.cropMinX, e.cropMinY, e.cropMaxX, e.cropMaxY});
    if (e.uScale != d.uScale) j["uScale"] = floatJson(e.uScale);
    if (e.uOffset != d.uOffset) j["uOffset"] = floatJson(e.uOffset);
    if (e.vScale != d.vScale) j["vScale"] = floatJson(e.vScale);
    if (e.vOffset != d.vOffset) j["vOffset"] = floatJson(e.vOffset);
    // Expressions.
    if (e.drivenId != 0) j["driven"] = refJson({e.drivenChapter, e.drivenId});
    if (e.parameter != d.parameter) j["parameter"] = e.parameter;
    if (!e.variableNames.empty()) j["variableNames"] = e.variableNames;
    if (!e.variableValues.empty()) j["variableValues"] = e.variableValues;
    if (e.text != d.text) j["text"] = e.text;
    writeContents(scene, e, j);
    return j;
}

// Writes what readDefinition reads, so the same form serves an effect definition file and the
// definition kept inside a saved operator.
Json definitionJson(const EffectDefinition& def)
{
    Json j = {{"library", def.library}, {"effect", def.effect}, {"name", def.presentedName}, {"module", def.module}};
    Json values = Json::array();
    for (const CustomValueDefinition& v : def.values) {
        Json vj = {{"keyword", v.keyword}, {"kind", kindName(v.value.kind)}, {"default", valueJson(v.value)}};
        if (v.item != 0) vj["item"] = v.item;
        values.push_back(vj);
    }
    j["values"] = values;
    Json popups = Json::object();
    for (const auto& p : def.popups) popups[p.first] = p.second;
    j["popups"] = popups;
    return j;
}

// An instance counts once it is live and until it is cleaned up. reviveOperators sets live after a
// successful init, so one whose init failed is not written at the next save.
bool isOperatorOf(const Context& c, const Scene& scene) { return c.live && !c.cleanedUp && c.sceneId == scene.id; }

// The full definition goes along, so loading the scene does not need the effect's own definition
// file. The context id and the scene id are left out, because reviveOperators gives both anew.
Json operatorJson(const Context& c)
{
    Json j = Json::object();
    j["definition"] = definitionJson(c.definition);
    j["arguments"] = refsJson(c.arguments);
    Json results = Json::array();
    for (const auto& line : c.results) results.push_back(refsJson(line));
    j["results"] = results;
    Json values = Json::object();
    // The kind comes from the current value and not from the definition. On loading, too, the kind
    // written here is the one that counts.
    for (const auto& v : c.values) values[v.first] = {{"kind", kindName(v.second.kind)}, {"value", valueJson(v.second)}};
    j["values"] = values;
    j["icon"] = c.icon;
    j["autoUpdate"] = c.autoUpdate;
    return j;
}

// Builds the whole document in memory from the scene, and from the parts that live in the host:
// the databases and this scene's operators. It runs after the operators' save entries, so what
// they stored is included.
Json sceneJson(const Scene& scene)
{
    Json j = Json::object();
    Json elements = Json::object();
    // Chapters follow the name table and elements follow their slots, so each list is in id order.
    // Dead slots are skipped: the ids on either side show the gap, and place() fills it again on
    // loading.
    for (const ChapterName& chapter : kChapterNames) {
        Json list = Json::array();
        for (const auto& slot : scene.elements[static_cast<size_t>(chapter.chapter)])
            if (slot && slot->alive) list.push_back(elementJson(scene, *slot));
        if (!list.empty()) elements[chapter.name] = list;
    }
    j["elements"] = elements;

    Json relations = Json::array();
    for (const Relation& r : scene.relations) {
        Json rj = {{"id", r.id}, {"type", r.type}, {"a", refJson({r.aChapter, r.aId})}, {"b", refJson({r.bChapter, r.bId})}};
        if (r.active != 1) rj["active"] = r.active;
        const Element* activation = curveWithId(scene, r.activation);
        if (activation) rj["activation"] = curveJson(scene, *activation);
        relations.push_back(rj);
    }
    if (!relations.empty()) j["relations"] = relations;

    j["selection"] = refsJson(scene.selection);
    j["selectMode"] = scene.selectMode;
    j["playControl"] = {{"start", scene.play.start}, {"end", scene.play.end}, {"current", scene.play.current},
                        {"rate", floatJson(scene.play.rate)}};
    j["renderControl"] = {{"xResolution", scene.render.xRes}, {"yResolution", scene.render.yRes},
                          {"yResolutionAuto", scene.render.yResAuto}, {"rlePrefix", scene.render.rlePrefix}};

    const HostState& h = host();
    Json databases = Json::array();
    for (const Database& d : h.databases) {
        Json dj = {{"name", d.name}, {"directory", d.directory}};
        if (d.id == h.currentDatabase) dj["current"] = true;
        databases.push_back(dj);
    }
    // Written even when it is empty. On loading, a list that is present replaces the host's
    // databases, so an empty one clears them, while a file without the field leaves them alone.
    j["databases"] = databases;

    if (!scene.pictureExtents.empty()) {
        Json extents = Json::object();
        for (const auto& p : scene.pictureExtents) extents[p.first] = Json::array({p.second.first, p.second.second});
        j["pictureExtents"] = extents;
    }
    if (scene.hasInitialActivationKey)
        j["initialActivationKey"] = {{"time", floatJson(scene.initialActivationTime)},
                                     {"value", floatJson(scene.initialActivationValue)}};

    // Taken in the order of the host's contexts. reviveOperators runs the inits in file order, so
    // the order written here decides which operator is rebuilt first.
    Json operators = Json::array();
    for (const auto& c : h.contexts)
        if (isOperatorOf(*c, scene)) operators.push_back(operatorJson(*c));
    if (!operators.empty()) j["operators"] = operators;
    return j;
}

// ---------------------------------------------------------------------------------------------
// Layout: nested objects indented by two, short runs of plain values kept on one line, so that a
// key or a vertex reads as one line and a diff shows what changed.

constexpr size_t kOneLineWidth = 120;

bool isPlain(const Json& j) { return !j.is_structured(); }

void layout(const Json& j, int indent, std::string& out);

// Appends to out when it returns true and leaves it untouched otherwise, so layout() can go on to
// the spread form without undoing anything.
bool layoutOnOneLine(const Json& j, std::string& out)
{
    // A value that holds another object or array is spread out however short it is. A list of
    // polygons therefore takes one line for each polygon, with that polygon's indices together on
    // it.
    bool allPlain = true;
    for (const auto& item : j.items())
        if (!isPlain(item.value())) allPlain = false;
    if (!allPlain) return false;
    std::string line = j.is_object() ? "{" : "[";
    bool first = true;
    for (const auto& item : j.items()) {
        if (!first) line += ", ";
        first = false;
        // The key is wrapped as a JSON string so that quotes and control characters in it are
        // escaped. With the default handler dump() throws on text that is not valid UTF-8, and
        // replace puts the replacement character there, so the save goes on.
        if (j.is_object()) line += Json(item.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ": ";
        line += item.value().dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    line += j.is_object() ? "}" : "]";
    // Measures the run by itself, without the indent or the key in front of it. A run of 120
    // characters stays on one line and one of 121 is spread out.
    if (line.size() > kOneLineWidth) return false;
    out += line;
    return true;
}

void layout(const Json& j, int indent, std::string& out)
{
    if (isPlain(j)) {
        out += j.dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    if (j.empty()) {
        out += j.is_object() ? "{}" : "[]";
        return;
    }
    if (layoutOnOneLine(j, out)) return;
    // Items stand two columns deeper than the value that holds them, while the closing bracket
    // returns to the value's own indent.
    const std::string pad(static_cast<size_t>(indent + 2), ' ');
    out += j.is_object() ? "{\n" : "[\n";
    size_t n = 0;
    for (const auto& item : j.items()) {
        out += pad;
        if (j.is_object()) out += Json(item.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ": ";
        layout(item.value(), indent + 2, out);
        // The count goes up before the comparison, so the last item gets no comma, which JSON
        // would not allow. Of three items, the first two get one.
        out += ++n < j.size() ? ",\n" : "\n";
    }
    out += std::string(static_cast<size_t>(indent), ' ');
    out += j.is_object() ? "}" : "]";
}

// ---------------------------------------------------------------------------------------------
// Reading. Every read names where in the file it is, so that an error says what is wrong where.

std::string at(const std::string& where, const std::string& key) { return where.empty() ? key : where + "." + key; }
// Together the two forms build paths step by step: elements, then elements.model, then
// elements.model[2], then elements.model[2].name.
std::string at(const std::string& where, size_t index) { return where + "[" + std::to_string(index) + "]"; }

// The library calls both 3 and 3.5 a number. Singling out integers keeps a message from saying
// that an integer was expected and a number found without telling the two apart.
const char* typeName(const Json& j)
{
    if (j.is_number_integer()) return "an integer";
    return j.type_name();
}

void expectObject(const Json& j, const std::string& where)
{
    if (!j.is_object()) fail(where, std::string("expected an object, found ") + typeName(j));
}

void expectArray(const Json& j, const std::string& where)
{
    if (!j.is_array()) fail(where, std::string("expected an array, found ") + typeName(j));
}

// Unknown keys are refused: a misspelt field would otherwise be dropped without a word.
void checkKeys(const Json& j, const std::string& where, std::initializer_list<const char*> allowed)
{
    // Testing for an object here saves the callers from doing so. It must come first, because
    // items() also runs over an array, with the indices as keys, and the message would then be
    // about an unknown field 0.
    expectObject(j, where);
    for (const auto& item : j.items()) {
        bool known = false;
        for (const char* a : allowed)
            if (item.key() == a) known = true;
        if (!known) fail(at(where, item.key()), "unknown field");
    }
}

// The pointer leads into the parsed document and lasts as long as that document does. A field set
// to null is found, not absent, so it is the reader of the field that refuses it.
const Json* find(const Json& j, const char* key)
{
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

// For fields without a default. The error names the full path of the absent field, not just the
// object that lacks it.
const Json& need(const Json& j, const char* key, const std::string& where)
{
    const Json* v = find(j, key);
    if (!v) fail(at(where, key), "missing");
    return *v;
}

// Both ends of the range are allowed. A number written with a decimal point is refused even when
// it is whole: 3.0 counts as a float to the parser.
int64_t readInteger(const Json& j, const std::string& where, int64_t low, int64_t high)
{
    if (!j.is_number_integer()) fail(where, std::string("expected an integer, found ") + typeName(j));
    int64_t v = 0;
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        // Numbers above the int64 range reach here as unsigned. Cast first, 18446744073709551615
        // would become -1 and could pass the range test, so the comparison is made before the
        // cast. It relies on high not being negative.
        if (u > static_cast<uint64_t>(high)) fail(where, std::to_string(u) + " is out of range");
        v = static_cast<int64_t>(u);
    } else {
        v = j.get<int64_t>();
    }
    if (v < low || v > high) fail(where, std::to_string(v) + " is out of range");
    return v;
}

int32_t readInt(const Json& j, const std::string& where)
{
    return static_cast<int32_t>(readInteger(j, where, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int16_t readShort(const Json& j, const std::string& where)
{
    return static_cast<int16_t>(readInteger(j, where, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// Starts at 1 because 0 stands for none in fields such as parent and drivenId.
int32_t readId(const Json& j, const std::string& where)
{
    return static_cast<int32_t>(readInteger(j, where, 1, std::numeric_limits<int32_t>::max()));
}

// Takes a number or one of the three words that floatJson writes, spelt in exactly that way. Other
// text is refused, even when it holds digits.
double readDouble(const Json& j, const std::string& where)
{
    if (j.is_number()) return j.get<double>();
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s == "nan") return std::numeric_limits<double>::quiet_NaN();
        if (s == "inf") return std::numeric_limits<double>::infinity();
        if (s == "-inf") return -std::numeric_limits<double>::infinity();
    }
    fail(where, std::string("expected a number, found ") + typeName(j));
}

float readFloat(const Json& j, const std::string& where)
{
    double d = readDouble(j, where);
    // A finite number such as 1e39 has no float and is refused. Infinity and NaN skip the test,
    // since a float can hold them and they are given as words.
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        fail(where, "out of the range of a float");
    return static_cast<float>(d);
}

std::string readString(const Json& j, const std::string& where)
{
    if (!j.is_string()) fail(where, std::string("expected a string, found ") + typeName(j));
    return j.get<std::string>();
}

bool readBool(const Json& j, const std::string& where)
{
    if (!j.is_boolean()) fail(where, std::string("expected true or false, found ") + typeName(j));
    return j.get<bool>();
}

// Leaves the field as it is when the key is absent, so any default has to be in place before the
// call. readElement does this with the name, and readKey with the interpolation.
template <class T, class Read>
void optional(const Json& j, const char* key, const std::string& where, T& field, Read read)
{
    if (const Json* v = find(j, key)) field = read(*v, at(where, key));
}

// T is named by the caller, and each item is read with its index in the path, so a bad fourth tag
// is reported at tags[3].
template <class T, class Read>
std::vector<T> readList(const Json& j, const std::string& where, Read read)
{
    expectArray(j, where);
    std::vector<T> out;
    out.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) out.push_back(read(j[i], at(where, i)));
    return out;
}

std::vector<uint8_t> readHex(const Json& j, const std::string& where)
{
    std::string s = readString(j, where);
    // The loop below takes two digits at a time, so an odd count would read past the last digit.
    // Text such as abc is refused here.
    if (s.size() % 2 != 0) fail(where, "hex bytes need an even number of digits");
    // Accepts upper-case digits too, for files written by hand, though hexOf writes lower-case
    // ones.
    auto digit = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        fail(where, std::string("'") + c + "' is not a hex digit");
    };
    std::vector<uint8_t> bytes;
    bytes.reserve(s.size() / 2);
    // For 1f the digits are 1 and 15, which give 1 * 16 + 15 = 31.
    for (size_t i = 0; i < s.size(); i += 2) bytes.push_back(static_cast<uint8_t>(digit(s[i]) * 16 + digit(s[i + 1])));
    return bytes;
}

int32_t readChannel(const std::string& name, const std::string& where)
{
    int32_t channel = channelNumber(name);
    if (channel == 0) fail(where, "unknown channel '" + name + "'");
    return channel;
}

std::map<int32_t, float> readChannelMap(const Json& j, const std::string& where)
{
    expectObject(j, where);
    std::map<int32_t, float> out;
    for (const auto& item : j.items()) {
        std::string w = at(where, item.key());
        int32_t channel = readChannel(item.key(), w);
        // The keys can differ and still mean one channel, once by its word and once by its number.
        // emplace reports the second, which would otherwise be lost.
        if (!out.emplace(channel, readFloat(item.value(), w)).second) fail(w, "channel given twice");
    }
    return out;
}

VertexRecord readVertex(const Json& j, const std::string& where)
{
    expectArray(j, where);
    // All four numbers are required. There is no default for w, so [x, y, z] is refused.
    if (j.size() != 4) fail(where, "a vertex is [x, y, z, w]");
    return {readDouble(j[0], at(where, 0)), readDouble(j[1], at(where, 1)), readDouble(j[2], at(where, 2)),
            readDouble(j[3], at(where, 3))};
}

Value::Kind readKind(const Json& j, const std::string& where)
{
    std::string s = readString(j, where);
    if (s == "state") return Value::kState;
    if (s == "int") return Value::kInt;
    if (s == "float") return Value::kFloat;
    if (s == "string") return Value::kString;
    fail(where, "unknown kind '" + s + "' (state, int, float or string)");
}

// The kind picks the range as well as the type: 40000 is accepted as an int and refused as a
// state, which is 16 bits wide. A float may be written as 1, while an int may not be written as
// 1.0.
Value readValueOfKind(const Json& j, Value::Kind kind, const std::string& where)
{
    switch (kind) {
    case Value::kState: return Value::ofState(readShort(j, where));
    case Value::kInt: return Value::ofInt(readInt(j, where));
    case Value::kFloat: return Value::ofFloat(readFloat(j, where));
    case Value::kString: return Value::ofString(readString(j, where));
    }
    return Value();
}

// Reads a definition file, where the path starts out empty, and the definition inside a scene's
// operator, where the path leads to it. A rule changed here holds for both.
EffectDefinition readDefinition(const Json& j, const std::string& where)
{
    checkKeys(j, where, {"library", "effect", "name", "module", "values", "popups"});
    EffectDefinition def;
    def.library = readString(need(j, "library", where), at(where, "library"));
    def.effect = readString(need(j, "effect", where), at(where, "effect"));
    if (def.library.empty()) fail(at(where, "library"), "empty");
    if (def.effect.empty()) fail(at(where, "effect"), "empty");
    optional(j, "name", where, def.presentedName, readString);
    optional(j, "module", where, def.module, readString);
    if (const Json* values = find(j, "values")) {
        std::string w = at(where, "values");
        expectArray(*values, w);
        std::set<std::string> keywords;
        for (size_t i = 0; i < values->size(); ++i) {
            const Json& v = (*values)[i];
            std::string vw = at(w, i);
            checkKeys(v, vw, {"keyword", "kind", "default", "item"});
            CustomValueDefinition cv;
            cv.keyword = readString(need(v, "keyword", vw), at(vw, "keyword"));
            // The keyword becomes the key of the operator's values, so a second value of that name
            // would overwrite the first one there.
            if (!keywords.insert(cv.keyword).second) fail(at(vw, "keyword"), "'" + cv.keyword + "' is defined twice");
            Value::Kind kind = readKind(need(v, "kind", vw), at(vw, "kind"));
            // Set before the default is looked for, so that a value without a default still has
            // its declared kind.
            cv.value.kind = kind;
            if (const Json* d = find(v, "default")) cv.value = readValueOfKind(*d, kind, at(vw, "default"));
            optional(v, "item", vw, cv.item, readInt);
            def.values.push_back(cv);
        }
    }
    if (const Json* popups = find(j, "popups")) {
        std::string w = at(where, "popups");
        expectObject(*popups, w);
        for (const auto& p : popups->items()) def.popups[p.key()] = readString(p.value(), at(w, p.key()));
    }
    return def;
}

// Ids: an element, curve, key or relation given an id keeps it; one without takes one more than
// the highest id its table has issued so far. See README: scene files.
struct IdTable {
    // Holds the ids given in the file and the ones issued here alike, so a clash between the two
    // is also found.
    std::set<int32_t> taken;
    int32_t highest = 0;

    // Objects with id 5, no id, id 3 and no id get 5, 6, 3 and 7, since a lower given id does not
    // bring the highest down. An issued id can be claimed by a later object: after one without an
    // id took 1, an object that gives 1 is refused.
    int32_t take(const Json& object, const std::string& where)
    {
        int32_t id = 0;
        if (const Json* given = find(object, "id")) {
            id = readId(*given, at(where, "id"));
        } else {
            // Stops before highest + 1 would overflow. An object with an id of its own can still
            // be read then.
            if (highest == std::numeric_limits<int32_t>::max()) fail(where, "no id left");
            id = highest + 1;
        }
        if (!taken.insert(id).second) fail(at(where, "id"), "id " + std::to_string(id) + " is taken");
        highest = std::max(highest, id);
        return id;
    }
};

// What the file says about one operator, kept apart until the new scene is in place. The contexts
// made from it belong to the host, which still has the old scene while the file is being read.
struct PendingOperator {
    EffectDefinition definition;
    // Comes from loadLibrary. An operator whose library did not load is refused before it joins
    // the list, so this is set for those that reach reviveOperators.
    Library* library = nullptr;
    std::vector<ElementRef> arguments;
    std::vector<std::vector<ElementRef>> results;
    std::map<std::string, Value> values;
    int32_t icon = 0;
    int32_t autoUpdate = 1;
};

// Held back for the same reason as an operator: the host's list is replaced once the whole file
// has been accepted.
struct PendingDatabase {
    std::string name;
    std::string directory;
    bool current = false;
};

// Turns a parsed file into a scene in several passes, because elements may refer to others that
// come later in the file. An error leaves by exception and the partly filled reader is dropped.
// Between passes it keeps pointers into the document, so the Json given to read() must last until
// read() returns. The scene and its counters start fresh, so use one reader for one file.
class SceneReader {
public:
    explicit SceneReader(std::string directory) : directory_(std::move(directory)) {}

    void read(const Json& root)
    {
        checkKeys(root, "", {"elements", "relations", "selection", "selectMode", "playControl", "renderControl",
                             "databases", "pictureExtents", "initialActivationKey", "operators"});
        // The option shapes the activation curves that the file does not list keys for.
        if (const Json* key = find(root, "initialActivationKey")) {
            std::string w = "initialActivationKey";
            checkKeys(*key, w, {"time", "value"});
            scene.hasInitialActivationKey = true;
            scene.initialActivationTime = readFloat(need(*key, "time", w), at(w, "time"));
            scene.initialActivationValue = readFloat(need(*key, "value", w), at(w, "value"));
        }
        // Elements come before everything that refers to them. This pass creates them in all
        // chapters and sets aside what needs another element or a curve.
        if (const Json* elements = find(root, "elements")) readElements(*elements);
        for (const auto& pending : curvesOf_) readCurves(*pending.first, pending.second.first, pending.second.second);
        // Has to follow the curves, because the weight curves of shapes are looked up in the curve
        // table. It also has to follow the elements, since parents and driven elements may be
        // named anywhere in the file.
        linkElements();
        if (const Json* relations = find(root, "relations")) readRelations(*relations);
        if (const Json* selection = find(root, "selection")) scene.selection = readRefs(*selection, "selection");
        optional(root, "selectMode", "", scene.selectMode, readInt);
        if (const Json* play = find(root, "playControl")) readPlay(*play);
        if (const Json* render = find(root, "renderControl")) readRender(*render);
        if (const Json* list = find(root, "databases")) readDatabases(*list);
        if (const Json* extents = find(root, "pictureExtents")) readExtents(*extents);
        if (const Json* list = find(root, "operators")) readOperators(*list);
        // Comes last because relations may bring activation curves, whose keys also take ids. Run
        // earlier, it could set the next key id too low.
        finish();
    }

    // Filled by read(), and moved into the current scene by loadSceneFile when that has returned.
    Scene scene;
    // Tells an empty list, which clears the host's databases, from a file that does not mention
    // them.
    bool databasesGiven = false;
    std::vector<PendingDatabase> databases;
    std::vector<PendingOperator> operators;

private:
    std::string directory_;
    std::array<IdTable, kChapterCount> ids_;
    // One table for the whole scene and not one per curve, because scene.keyCurve finds a key's
    // curve from the key's id alone.
    IdTable keyIds_;
    IdTable relationIds_;
    // Elements whose curves are read once every element exists, with the element and its place.
    std::vector<std::pair<const Json*, std::pair<Element*, std::string>>> curvesOf_;
    // Models whose parent is resolved once every element exists.
    std::vector<std::pair<Element*, std::pair<const Json*, std::string>>> models_;
    std::vector<std::pair<Element*, std::pair<const Json*, std::string>>> expressions_;

    // Makes sure that the slot for the id exists, then brings it to life. The slots hold pointers,
    // so an element stays where it is in memory when the table grows. The references and pointers
    // that the reader keeps across later calls depend on that.
    Element& place(int32_t chapter, int32_t id)
    {
        auto& table = scene.elements[static_cast<size_t>(chapter)];
        // Placing id 4 in an empty table adds four dead slots and then revives the last. If the
        // file lists id 2 later, its slot is already there and is revived in turn.
        while (table.size() < static_cast<size_t>(id)) {
            // Ids not in the file stand for elements that were removed: a dead slot keeps the
            // ids of the others.
            auto gap = std::make_unique<Element>();
            gap->chapter = chapter;
            gap->id = static_cast<int32_t>(table.size()) + 1;
            gap->alive = false;
            table.push_back(std::move(gap));
        }
        Element& e = *table[static_cast<size_t>(id) - 1];
        e.alive = true;
        // Follows the order of reading, across chapters, and not the order of the ids.
        e.created = scene.nextCreated++;
        return e;
    }

    // The fields that elements and curves share. Names are left to the callers, which put the
    // default name in first, and the curves of an element are read in a later pass.
    void readCommon(const Json& j, const std::string& where, Element& e)
    {
        optional(j, "prefix", where, e.prefix, readString);
        optional(j, "revision", where, e.revision, readInt);
        if (const Json* userData = find(j, "userData")) {
            std::string w = at(where, "userData");
            expectObject(*userData, w);
            for (const auto& item : userData->items()) {
                std::string bw = at(w, item.key());
                checkKeys(item.value(), bw, {"bytes", "flag"});
                UserData& blob = e.userData[item.key()];
                blob.bytes = readHex(need(item.value(), "bytes", bw), at(bw, "bytes"));
                optional(item.value(), "flag", bw, blob.flag, readShort);
            }
        }
        if (const Json* statics = find(j, "statics")) e.statics = readChannelMap(*statics, at(where, "statics"));
    }

    void readElements(const Json& elements)
    {
        expectObject(elements, "elements");
        for (const auto& chapterItem : elements.items()) {
            std::string w = at("elements", chapterItem.key());
            int32_t chapter = chapterNumber(chapterItem.key());
            // chapterNumber does not know curves, so without this test the message would call a
            // chapter unknown that references do accept.
            if (chapter == 0 && chapterItem.key() == kCurveChapterName)
                fail(w, "function curves are written inside the element they animate");
            if (chapter == 0) fail(w, "unknown chapter '" + chapterItem.key() + "'");
            const Json& list = chapterItem.value();
            expectArray(list, w);
            for (size_t i = 0; i < list.size(); ++i) readElement(list[i], at(w, i), chapter);
        }
    }

    // Fills in one element from the fields that elementJson writes. Apart from parent and
    // children, a field is not checked against the chapter, so a light with vertices is read as
    // written. A new field has to be added to the list of keys as well as read below, or files
    // that have it are refused.
    void readElement(const Json& j, const std::string& where, int32_t chapter)
    {
        checkKeys(j, where, {"id", "name", "prefix", "revision", "userData", "statics", "curves", "modelType", "parent",
                             "children", "chainMember", "vertices", "tags", "polygons", "holes", "patchU", "patchV",
                             "shapes", "shapeAnimMode", "shapeInterpolation", "nodeVisibility", "wireColor",
                             "wireType", "lightType", "depthOfFieldType", "storedAttributes", "shadingModel",
                             "staticBlur", "pictureName", "blending", "mapping", "transparency", "reflection",
                             "roughness", "crop", "uScale", "uOffset", "vScale", "vOffset", "driven", "parameter",
                             "variableNames", "variableValues", "text"});
        int32_t id = ids_[static_cast<size_t>(chapter)].take(j, where);
        Element& e = place(chapter, id);
        e.chapter = chapter;
        e.id = id;
        readCommon(j, where, e);
        optional(j, "modelType", where, e.modelType, readInt);
        // defaultName is given the element with its chapter, id, prefix and model type already in
        // place. A name in the file then replaces the result.
        e.name = defaultName(e);
        optional(j, "name", where, e.name, readString);
        // Put off until the elements of all chapters exist. Both pointers stay valid: the element
        // does not move, and the document outlives the reader's work.
        if (find(j, "curves")) curvesOf_.push_back({&need(j, "curves", where), {&e, at(where, "curves")}});
        if (chapter == kChapterModel) models_.push_back({&e, {&j, where}});
        else if (find(j, "parent") || find(j, "children")) fail(where, "only models have a parent or children");
        optional(j, "chainMember", where, e.chainMember, readBool);
        if (const Json* v = find(j, "vertices")) e.vertices = readList<VertexRecord>(*v, at(where, "vertices"), readVertex);
        if (const Json* t = find(j, "tags")) e.tags = readList<int16_t>(*t, at(where, "tags"), readShort);
        if (const Json* p = find(j, "polygons")) {
            std::string w = at(where, "polygons");
            expectArray(*p, w);
            for (size_t i = 0; i < p->size(); ++i)
                e.polygons.push_back({readList<int32_t>((*p)[i], at(w, i), readInt)});
        }
        if (const Json* h = find(j, "holes")) e.holes = readList<int32_t>(*h, at(where, "holes"), readInt);
        optional(j, "patchU", where, e.patchU, readInt);
        optional(j, "patchV", where, e.patchV, readInt);
        if (const Json* shapes = find(j, "shapes")) {
            std::string w = at(where, "shapes");
            expectArray(*shapes, w);
            for (size_t i = 0; i < shapes->size(); ++i) {
                std::string sw = at(w, i);
                const Json& s = (*shapes)[i];
                checkKeys(s, sw, {"vertices", "weightCurve"});
                Shape shape;
                if (const Json* v = find(s, "vertices")) shape.vertices = readList<VertexRecord>(*v, at(sw, "vertices"), readVertex);
                // Stored unchecked for now, since no curve has been read yet. linkElements looks
                // the id up later.
                optional(s, "weightCurve", sw, shape.weightCurve, readInt);
                e.shapes.push_back(shape);
            }
        }
        optional(j, "shapeAnimMode", where, e.shapeAnimMode, readInt);
        optional(j, "shapeInterpolation", where, e.shapeInterpolation, readInt);
        optional(j, "nodeVisibility", where, e.nodeVisibility, readShort);
        optional(j, "wireColor", where, e.wireColor, readInt);
        optional(j, "wireType", where, e.wireType, readInt);
        optional(j, "lightType", where, e.lightType, readInt);
        optional(j, "depthOfFieldType", where, e.depthOfFieldType, readInt);
        // The presence of the field sets the flag, even for an empty object, as elementJson writes
        // it.
        if (const Json* stored = find(j, "storedAttributes")) {
            e.attributesStored = true;
            e.storedAttributes = readChannelMap(*stored, at(where, "storedAttributes"));
        }
        optional(j, "shadingModel", where, e.shadingModel, readInt);
        optional(j, "staticBlur", where, e.staticBlur, readShort);
        optional(j, "pictureName", where, e.pictureName, readString);
        optional(j, "blending", where, e.blending, readFloat);
        optional(j, "mapping", where, e.mapping, readInt);
        optional(j, "transparency", where, e.transparency, readFloat);
        optional(j, "reflection", where, e.reflection, readFloat);
        optional(j, "roughness", where, e.roughness, readFloat);
        if (const Json* crop = find(j, "crop")) {
            std::vector<int32_t> c = readList<int32_t>(*crop, at(where, "crop"), readInt);
            if (c.size() != 4) fail(at(where, "crop"), "a crop is [minX, minY, maxX, maxY]");
            e.cropMinX = c[0], e.cropMinY = c[1], e.cropMaxX = c[2], e.cropMaxY = c[3];
        }
        optional(j, "uScale", where, e.uScale, readFloat);
        optional(j, "uOffset", where, e.uOffset, readFloat);
        optional(j, "vScale", where, e.vScale, readFloat);
        optional(j, "vOffset", where, e.vOffset, readFloat);
        // Put off because the element it drives may stand further on in the file, or in a chapter
        // not read yet.
        if (find(j, "driven")) expressions_.push_back({&e, {&j, where}});
        optional(j, "parameter", where, e.parameter, readString);
        if (const Json* n = find(j, "variableNames")) e.variableNames = readList<std::string>(*n, at(where, "variableNames"), readString);
        if (const Json* v = find(j, "variableValues")) e.variableValues = readList<std::string>(*v, at(where, "variableValues"), readString);
        optional(j, "text", where, e.text, readString);
    }

    void readCurves(const Json& curves, Element* owner, const std::string& where)
    {
        expectObject(curves, where);
        for (const auto& item : curves.items()) {
            std::string w = at(where, item.key());
            int32_t channel = readChannel(item.key(), w);
            // One channel can be given by its word and by its number. Without this test the second
            // curve would take the channel, and the first would stay in the table without being
            // reachable from its owner.
            if (owner->curves.count(channel)) fail(w, "channel given twice");
            Element& curve = readCurve(item.value(), w);
            // The owner is set here and not in readCurve, which also reads activation curves.
            // Those are tied to another curve or to a relation through activationOf or relationOf.
            curve.curve.ownerChapter = owner->chapter;
            curve.curve.ownerId = owner->id;
            curve.curve.channel = channel;
            owner->curves[channel] = curve.id;
        }
    }

    // Activation curves may nest; a bound keeps a hostile file from exhausting the stack.
    static constexpr int kMaxActivationDepth = 64;

    // The outermost curve has depth 0, so depths up to 64 are read and the next is refused. The
    // result refers to an element in the scene's table and stays valid while further curves are
    // added.
    Element& readCurve(const Json& j, const std::string& where, int depth = 0)
    {
        if (depth > kMaxActivationDepth) fail(where, "activation curves nest too deep");
        checkKeys(j, where, {"id", "name", "prefix", "revision", "userData", "statics", "interpolation",
                             "preExtrapolation", "postExtrapolation", "active", "keys", "activation"});
        int32_t id = ids_[kChapterCurve].take(j, where);
        Element& e = place(kChapterCurve, id);
        e.chapter = kChapterCurve;
        e.id = id;
        e.name = defaultName(e);
        optional(j, "name", where, e.name, readString);
        readCommon(j, where, e);
        Curve& c = e.curve;
        // Has to be read before the keys, because readKey copies it into each key that gives none
        // of its own.
        optional(j, "interpolation", where, c.interpolation, readInt);
        optional(j, "preExtrapolation", where, c.preExtrapolation, readInt);
        optional(j, "postExtrapolation", where, c.postExtrapolation, readInt);
        optional(j, "active", where, c.active, readShort);
        if (const Json* keys = find(j, "keys")) {
            std::string w = at(where, "keys");
            expectArray(*keys, w);
            for (size_t i = 0; i < keys->size(); ++i) readKey((*keys)[i], at(w, i), e);
        }
        if (const Json* activation = find(j, "activation")) {
            // The two curves point at each other: this one names its activation, and the
            // activation names the curve it acts on. Its id is taken after this curve's id and
            // after the ids of this curve's keys.
            Element& a = readCurve(*activation, at(where, "activation"), depth + 1);
            a.curve.activationOf = e.id;
            c.activation = a.id;
        }
        return e;
    }

    void readKey(const Json& j, const std::string& where, Element& curveElement)
    {
        checkKeys(j, where, {"id", "time", "value", "interpolation", "inSlope", "outSlope", "slopeType", "keyType", "tagged"});
        Curve& c = curveElement.curve;
        Key k;
        k.id = keyIds_.take(j, where);
        // Rises in file order, so keys at the same time keep the order in which the file lists
        // them.
        k.seq = scene.nextKeySeq++;
        k.time = readFloat(need(j, "time", where), at(where, "time"));
        k.value = readFloat(need(j, "value", where), at(where, "value"));
        k.interpolation = c.interpolation;
        optional(j, "interpolation", where, k.interpolation, readInt);
        optional(j, "inSlope", where, k.inSlope, readFloat);
        optional(j, "outSlope", where, k.outSlope, readFloat);
        optional(j, "slopeType", where, k.slopeType, readInt);
        optional(j, "keyType", where, k.keyType, readInt);
        optional(j, "tagged", where, k.tagged, readShort);
        // The three tables have to agree: the key by its id, the id by time and sequence, and the
        // curve by key id. Writing goes through the order and fetches each key with at(), which
        // throws when the id is not among the keys.
        c.keys.emplace(k.id, k);
        c.order.emplace(std::make_pair(k.time, k.seq), k.id);
        scene.keyCurve[k.id] = curveElement.id;
    }

    // A name has to fit exactly one live element of the chapter. When two share it the file is
    // refused, so that the result does not depend on which comes first.
    Element* byName(int32_t chapter, const std::string& name, const std::string& where)
    {
        Element* found = nullptr;
        for (auto& slot : scene.elements[static_cast<size_t>(chapter)]) {
            if (!slot->alive || slot->name != name) continue;
            if (found) fail(where, std::string("several ") + refChapterName(chapter) + "s are named '" + name + "': give the id");
            found = slot.get();
        }
        if (!found) fail(where, std::string("no ") + refChapterName(chapter) + " named '" + name + "'");
        return found;
    }

    Element* byId(int32_t chapter, int32_t id, const std::string& where)
    {
        Element* e = findElement(scene, chapter, id);
        if (!e) fail(where, std::string("no ") + refChapterName(chapter) + " with id " + std::to_string(id));
        return e;
    }

    // An element of a known chapter, by id or by name.
    Element* readElementOf(int32_t chapter, const Json& j, const std::string& where)
    {
        // The type of the value decides: 12 is an id, while "12" in quotes is a name.
        if (j.is_string()) return byName(chapter, j.get<std::string>(), where);
        if (j.is_number_integer()) return byId(chapter, readId(j, where), where);
        fail(where, std::string("expected an id or a name, found ") + typeName(j));
    }

    // An element of any chapter: [chapter, id or name].
    ElementRef readRef(const Json& j, const std::string& where)
    {
        if (!j.is_array() || j.size() != 2 || !j[0].is_string())
            fail(where, "expected [chapter, id or name], e.g. [\"model\", \"body\"]");
        int32_t chapter = refChapterNumber(j[0].get<std::string>());
        if (chapter == 0) fail(at(where, 0), "unknown chapter '" + j[0].get<std::string>() + "'");
        // A name is turned into an id here, so the reference holds the id alone, and a saved file
        // shows ids even where a name was written by hand.
        Element* e = readElementOf(chapter, j[1], at(where, 1));
        return {e->chapter, e->id};
    }

    std::vector<ElementRef> readRefs(const Json& j, const std::string& where)
    {
        expectArray(j, where);
        std::vector<ElementRef> out;
        for (size_t i = 0; i < j.size(); ++i) out.push_back(readRef(j[i], at(where, i)));
        return out;
    }

    // Works in steps that build on each other: parents first, then the children worked out from
    // them, then the orders that the file gives for children, and last the elements that
    // expressions drive.
    void linkElements()
    {
        for (auto& m : models_) {
            Element& e = *m.first;
            const Json& j = *m.second.first;
            const std::string& where = m.second.second;
            if (const Json* parent = find(j, "parent")) {
                Element* p = readElementOf(kChapterModel, *parent, at(where, "parent"));
                // The shortest loop gets a message of its own. Longer ones show up in the walk
                // below.
                if (p == &e) fail(at(where, "parent"), "a model cannot be its own parent");
                e.parent = p->id;
            }
            std::string w = at(where, "shapes");
            // A weight curve of 0 means that the shape has none and is not looked up.
            for (size_t i = 0; i < e.shapes.size(); ++i)
                if (e.shapes[i].weightCurve != 0 && !findElement(scene, kChapterCurve, e.shapes[i].weightCurve))
                    fail(at(at(w, i), "weightCurve"), "no curve with id " + std::to_string(e.shapes[i].weightCurve));
        }
        for (auto& slot : scene.elements[kChapterModel]) {
            if (!slot->alive) continue;
            // A loop in the hierarchy would send every walk up it round for ever.
            int32_t steps = 0;
            // Among n slots a chain without a loop has at most n - 1 steps, so taking more than n
            // proves one. The parents resolved above are live, which is why the lookup can be
            // followed without a test.
            for (Element* up = slot.get(); up->parent != 0; up = findElement(scene, kChapterModel, up->parent))
                if (++steps > static_cast<int32_t>(scene.elements[kChapterModel].size()))
                    fail("elements.model", "the parents of '" + slot->name + "' form a loop");
            // The parent's list is built from the children's side. Models are visited in slot
            // order, so each list comes out in id order, the order that elementJson does not
            // write.
            if (slot->parent != 0) findElement(scene, kChapterModel, slot->parent)->children.push_back(slot->id);
        }
        for (auto& m : models_) {
            Element& e = *m.first;
            const Json* children = find(*m.second.first, "children");
            if (!children) continue;
            std::string w = at(m.second.second, "children");
            std::vector<int32_t> order;
            expectArray(*children, w);
            for (size_t i = 0; i < children->size(); ++i)
                order.push_back(readElementOf(kChapterModel, (*children)[i], at(w, i))->id);
            // A list of children can change their order and nothing else, so sorted copies are
            // compared. If models 3, 5 and 8 name this parent, [8, 3, 5] is accepted, while [8, 3]
            // and [8, 3, 3, 5] are refused.
            std::vector<int32_t> a = order, b = e.children;
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            if (a != b) fail(w, "must list exactly the models whose parent is '" + e.name + "'");
            e.children = order;
        }
        for (auto& x : expressions_) {
            ElementRef r = readRef(need(*x.second.first, "driven", x.second.second), at(x.second.second, "driven"));
            x.first->drivenChapter = r.chapter;
            x.first->drivenId = r.id;
        }
    }

    // Comes after the elements, since both ends of a pair may be in any chapter and are given by
    // id or name. The pairs keep the order of the file.
    void readRelations(const Json& relations)
    {
        expectArray(relations, "relations");
        for (size_t i = 0; i < relations.size(); ++i) {
            const Json& j = relations[i];
            std::string w = at("relations", i);
            checkKeys(j, w, {"id", "type", "a", "b", "active", "activation"});
            Relation r;
            r.id = relationIds_.take(j, w);
            r.type = readInt(need(j, "type", w), at(w, "type"));
            ElementRef a = readRef(need(j, "a", w), at(w, "a"));
            ElementRef b = readRef(need(j, "b", w), at(w, "b"));
            r.aChapter = a.chapter, r.aId = a.id, r.bChapter = b.chapter, r.bId = b.id;
            optional(j, "active", w, r.active, readShort);
            if (const Json* activation = find(j, "activation")) {
                // The curve gets a slot in the common curve table, but it has no owner or channel.
                // The relation and the curve find each other through activation and relationOf.
                Element& curve = readCurve(*activation, at(w, "activation"));
                curve.curve.relationOf = r.id;
                r.activation = curve.id;
            }
            scene.relations.push_back(r);
        }
    }

    // A setting that is left out keeps the value a new scene starts with, not that of the scene
    // being replaced.
    void readPlay(const Json& j)
    {
        const std::string w = "playControl";
        checkKeys(j, w, {"start", "end", "current", "rate"});
        optional(j, "start", w, scene.play.start, readInt);
        optional(j, "end", w, scene.play.end, readInt);
        optional(j, "current", w, scene.play.current, readInt);
        optional(j, "rate", w, scene.play.rate, readFloat);
    }

    void readRender(const Json& j)
    {
        const std::string w = "renderControl";
        checkKeys(j, w, {"xResolution", "yResolution", "yResolutionAuto", "rlePrefix"});
        optional(j, "xResolution", w, scene.render.xRes, readInt);
        optional(j, "yResolution", w, scene.render.yRes, readInt);
        optional(j, "yResolutionAuto", w, scene.render.yResAuto, readShort);
        optional(j, "rlePrefix", w, scene.render.rlePrefix, readString);
    }

    // A relative directory is taken from the scene file's directory, so that the file can be
    // loaded from anywhere and the plug-ins still find the files beside it.
    void readDatabases(const Json& j)
    {
        expectArray(j, "databases");
        // Set before the loop, so that an empty list counts as given too.
        databasesGiven = true;
        int currents = 0;
        for (size_t i = 0; i < j.size(); ++i) {
            std::string w = at("databases", i);
            checkKeys(j[i], w, {"name", "directory", "current"});
            PendingDatabase d;
            d.name = readString(need(j[i], "name", w), at(w, "name"));
            d.directory = readString(need(j[i], "directory", w), at(w, "directory"));
            optional(j[i], "current", w, d.current, readBool);
            // The count goes up just for entries marked current, so the second of those fails. A
            // list with none marked is accepted.
            if (d.current && ++currents > 1) fail(at(w, "current"), "only one database can be current");
            std::filesystem::path p(d.directory);
            // In a scene file in /data/shots, the directory ../db becomes /data/db. The path is
            // worked out as text, without looking at the disk. An empty directory, one with a root
            // or drive, and one in a file loaded by its bare name are kept as written.
            if (!d.directory.empty() && !p.has_root_directory() && !p.has_root_name() && !directory_.empty())
                d.directory = (std::filesystem::path(directory_) / p).lexically_normal().generic_string();
            databases.push_back(d);
        }
    }

    void readExtents(const Json& j)
    {
        expectObject(j, "pictureExtents");
        for (const auto& item : j.items()) {
            std::string w = at("pictureExtents", item.key());
            std::vector<int32_t> xy = readList<int32_t>(item.value(), w, readInt);
            if (xy.size() != 2) fail(w, "an extent is [x, y]");
            scene.pictureExtents[item.key()] = {xy[0], xy[1]};
        }
    }

    // Comes after the elements, because arguments, results and icons refer to them. Nothing is run
    // here: the operators are collected for reviveOperators.
    void readOperators(const Json& j)
    {
        expectArray(j, "operators");
        std::set<int32_t> icons;
        for (size_t i = 0; i < j.size(); ++i) {
            std::string w = at("operators", i);
            const Json& o = j[i];
            checkKeys(o, w, {"definition", "arguments", "results", "values", "icon", "autoUpdate"});
            PendingOperator op;
            op.definition = readDefinition(need(o, "definition", w), at(w, "definition"));
            if (const Json* a = find(o, "arguments")) op.arguments = readRefs(*a, at(w, "arguments"));
            if (const Json* r = find(o, "results")) {
                std::string rw = at(w, "results");
                expectArray(*r, rw);
                for (size_t k = 0; k < r->size(); ++k) op.results.push_back(readRefs((*r)[k], at(rw, k)));
            }
            // The definition's defaults go in first and the values in the file replace them. A
            // value the file does not give keeps its default, and one the definition does not name
            // is kept all the same.
            for (const CustomValueDefinition& v : op.definition.values) op.values[v.keyword] = v.value;
            if (const Json* values = find(o, "values")) {
                std::string vw = at(w, "values");
                expectObject(*values, vw);
                for (const auto& item : values->items()) {
                    std::string kw = at(vw, item.key());
                    checkKeys(item.value(), kw, {"kind", "value"});
                    Value::Kind kind = readKind(need(item.value(), "kind", kw), at(kw, "kind"));
                    op.values[item.key()] = readValueOfKind(need(item.value(), "value", kw), kind, at(kw, "value"));
                }
            }
            op.icon = readElementOf(kChapterIcon, need(o, "icon", w), at(w, "icon"))->id;
            // Refuses a second operator with the same icon, even if the two have different
            // definitions.
            if (!icons.insert(op.icon).second) fail(at(w, "icon"), "two operators share one icon");
            optional(o, "autoUpdate", w, op.autoUpdate, readInt);
            // Loaded while the file is still being read, so a library that cannot be loaded
            // refuses the file before the current scene is touched.
            op.library = loadLibrary(op.definition.library);
            if (!op.library) fail(at(at(w, "definition"), "library"), "cannot load library '" + op.definition.library + "'");
            operators.push_back(op);
        }
    }

    // New keys and relations get ids above the highest in the file: with 12 as the highest key id,
    // the next key gets 13.
    void finish()
    {
        scene.nextKeyId = keyIds_.highest + 1;
        scene.nextRelationId = relationIds_.highest + 1;
    }
};

bool readFile(const std::string& path, std::string* text)
{
    // Opened as binary so that the text reaches the parser without any change of line ends.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    // An empty file sets the failure flag on the string stream and not on the file, so it passes
    // as empty text, and the parser is the one to refuse it.
    if (in.bad()) return false;
    *text = s.str();
    return true;
}

// nlohmann's messages begin with "[json.exception.parse_error.101] "; the rest says where.
std::string parseMessage(const std::exception& e)
{
    // Text without the bracketed prefix, or without its end, is returned as it is.
    std::string m = e.what();
    if (m.compare(0, 1, "[") == 0) {
        size_t end = m.find("] ");
        if (end != std::string::npos) m = m.substr(end + 2);
    }
    return m;
}

// Writes through error without testing it, so it has to be given a string. readJsonFile passes one
// of its own because its caller may pass null.
bool parseFile(const std::string& path, Json* root, std::string* error)
{
    std::string text;
    if (!readFile(path, &text)) {
        *error = path + ": cannot open file";
        return false;
    }
    try {
        *root = Json::parse(text);
    } catch (const std::exception& e) {
        *error = path + ": invalid JSON: " + parseMessage(e);
        return false;
    }
    return true;
}

std::string describe(const std::string& path, const FileError& e)
{
    return path + ": " + (e.where.empty() ? "" : e.where + ": ") + e.what;
}

// Callers of the loaders and of saveSceneFile may pass null when they do not want the text.
void setError(std::string* error, const std::string& text)
{
    if (error) *error = text;
}

// The old content's operators go with it, as when the host closes a scene.
void closeOperators(const Scene& scene)
{
    // The ids are collected first and each is looked up again, so the loop does not depend on the
    // host's list staying the same while instances are removed. One that is gone by its turn is
    // skipped.
    std::vector<int32_t> ids;
    for (const auto& c : host().contexts)
        if (!c->cleanedUp && c->sceneId == scene.id) ids.push_back(c->id);
    for (int32_t id : ids)
        if (Context* c = findContext(id)) removeInstance(*c);
}

// Needs the new scene in place with its final id, because each context is tied to that id. All the
// contexts are created before the first init runs, so the first operator to start finds the others
// already in the host's list.
void reviveOperators(Scene& scene, std::vector<PendingOperator>& operators)
{
    HostState& h = host();
    std::vector<int32_t> ids;
    for (PendingOperator& op : operators) {
        auto owned = std::make_unique<Context>();
        Context& c = *owned;
        c.id = h.nextContextId++;
        c.sceneId = scene.id;
        c.definition = op.definition;
        c.library = op.library;
        c.arguments = op.arguments;
        c.results = op.results;
        c.values = op.values;
        c.icon = op.icon;
        c.autoUpdate = op.autoUpdate;
        // The reference c is still valid after this, since moving the pointer does not move the
        // context it points to.
        h.contexts.push_back(std::move(owned));
        ids.push_back(c.id);
    }
    // In creation order, each rebuilt by its init for a loaded scene. See README: scene files.
    for (int32_t id : ids) {
        // Looked up anew each time, because the entry points run before it may have changed the
        // host's list.
        Context* c = findContext(id);
        if (!c) continue;
        // An operator without an init entry counts as having succeeded.
        HostStatus status = hasEntry(*c, "init") ? runEntry(*c, "init", kContextLoadedScene, 0) : 0;
        // Going live takes a successful init and an update entry as well. Otherwise the instance
        // is cleaned up, by its own cleanup entry if it has one, and is then left out of later
        // saves.
        if (status == 0 && hasEntry(*c, "update")) {
            c->live = true;
        } else if (!c->cleanedUp) {
            if (hasEntry(*c, "cleanup")) runEntry(*c, "cleanup", 0, 0);
            else c->cleanedUp = true;
        }
    }
}

// Both loaders must word an unreadable file, a parse error and refused content alike, so `use`
// runs inside the one guard that words them.
template <typename Use>
bool readJsonFile(const std::string& path, std::string* error, Use use)
{
    // The document is local to this block and outlives the call to use(), as SceneReader needs.
    // FileError is not derived from std::exception, so it has a handler of its own, which adds the
    // place in the file to the message.
    try {
        Json root;
        std::string parseError;
        if (!parseFile(path, &root, &parseError)) {
            setError(error, parseError);
            return false;
        }
        use(root);
        return true;
    } catch (const FileError& e) {
        setError(error, describe(path, e));
    } catch (const std::exception& e) {
        setError(error, path + ": " + e.what());
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

bool loadEffectDefinition(const std::string& path, EffectDefinition* out, std::string* error)
{
    return readJsonFile(path, error, [&](const Json& root) {
        // Read in full before it is copied to out, so a refused file leaves the caller's
        // definition as it was. With a null out, the file is just checked.
        EffectDefinition def = readDefinition(root, "");
        if (out) *out = def;
    });
}

bool loadSceneFile(const std::string& path, std::string* error)
{
    return readJsonFile(path, error, [&](const Json& root) {
        // The parent of shots/a.json is shots. For a bare file name it is empty, and relative
        // database directories are then kept as written.
        SceneReader reader(std::filesystem::path(path).parent_path().generic_string());
        reader.read(root);

        // Everything is read: only now does the current scene change. It keeps its place (tests
        // hold it by reference) but takes a new id, so handles into the old content go stale.
        HostState& h = host();
        Scene& scene = currentScene();
        // Has to run before the scene is replaced: the operators are found by the old scene id,
        // and their cleanup still has the old content to work on.
        closeOperators(scene);
        scene = std::move(reader.scene);
        // Set after the move, which brings along the id of the reader's scene. The host and the
        // revived operators then use the new one.
        scene.id = h.nextSceneId++;
        scene.open = true;
        h.currentScene = scene.id;
        if (reader.databasesGiven) {
            h.databases.clear();
            h.currentDatabase = 0;
            for (const PendingDatabase& d : reader.databases) registerDatabase(d.name, d.directory, d.current);
        }
        // Comes last, so that an init finds the new elements, the scene's id and the databases all
        // in place.
        reviveOperators(scene, reader.operators);
    });
}

bool saveSceneFile(const std::string& path, std::string* error)
{
    try {
        Scene& scene = currentScene();
        // Operators write what they keep into the scene before it is written. See README: scene files.
        std::vector<int32_t> ids;
        for (const auto& c : host().contexts)
            if (isOperatorOf(*c, scene) && hasEntry(*c, "save")) ids.push_back(c->id);
        // Collected and looked up again as in closeOperators, since a save entry may change the
        // list of contexts. The document is built after the last of them has run.
        for (int32_t id : ids)
            if (Context* c = findContext(id)) runEntry(*c, "save", kContextSave, 0);

        std::string text;
        // The whole text is made before the file is opened. Opening it empties it, so an exception
        // while the text is being built leaves an earlier file as it was.
        layout(sceneJson(scene), 0, text);
        text += "\n";
        // Binary mode keeps line ends the same on every platform, so the same scene gives the same
        // bytes.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) {
            setError(error, path + ": cannot open file for writing");
            return false;
        }
        out << text;
        // Closing writes out what is still buffered, so a full disk may show up no earlier than
        // here. The stream is therefore tested after the close and not after the output.
        out.close();
        if (!out) {
            setError(error, path + ": cannot write file");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        setError(error, path + ": " + e.what());
    }
    return false;
}

void setStatusEcho(bool on) { host().echoStatus = on; }

// Gives code outside this namespace block the spelling used in the file, so that a channel has one
// name throughout.
std::string channelName(int32_t channel) { return nameOfChannel(channel); }

}  // namespace zrsim
