// What the curve library's tests share: curves built in the simulated host with every key
// attribute, and read back in key order.
#ifndef ZR_TESTS_CURVE_LIBRARY_CURVE_TEST_HELPERS_H
#define ZR_TESTS_CURVE_LIBRARY_CURVE_TEST_HELPERS_H

#include "curve_library/fcurve_snapshot.h"
#include "host_fixture.h"
#include "sim.h"

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace curvetest {

struct KeySpec {
    float time;
    float value;
    int32_t interpolation = 1;
    float inSlope = 0.0f;
    float outSlope = 0.0f;
    int32_t slopeType = 0;
    int32_t keyType = 0;
};

inline bool operator==(const KeySpec& a, const KeySpec& b)
{
    return a.time == b.time && a.value == b.value && a.interpolation == b.interpolation && a.inSlope == b.inSlope &&
           a.outSlope == b.outSlope && a.slopeType == b.slopeType && a.keyType == b.keyType;
}

inline std::ostream& operator<<(std::ostream& out, const KeySpec& k)
{
    return out << "{" << k.time << ", " << k.value << ", " << k.interpolation << ", " << k.inSlope << ", "
               << k.outSlope << ", " << k.slopeType << ", " << k.keyType << "}";
}

inline void addKeys(zrsim::Scene& scene, zrsim::Element& curve, const std::vector<KeySpec>& keys)
{
    for (const KeySpec& k : keys) {
        zrsim::Key& key = zrsim::addKey(scene, curve, k.time, k.value);
        key.interpolation = k.interpolation;
        key.inSlope = k.inSlope;
        key.outSlope = k.outSlope;
        key.slopeType = k.slopeType;
        key.keyType = k.keyType;
    }
}

// A model's translation-x curve holding the keys.
inline zrsim::Element& modelCurve(zrsim::Scene& scene, const std::vector<KeySpec>& keys,
                                  int32_t channel = kFcurveTranslationX)
{
    zrsim::Element& model = zrsim::addModel(scene, "");
    zrsim::Element& curve = zrsim::curveOf(scene, model, channel);
    addKeys(scene, curve, keys);
    return curve;
}

inline std::vector<KeySpec> keysOf(const zrsim::Element& curve)
{
    std::vector<KeySpec> out;
    for (const zrsim::Key& k : zrsim::keysInOrder(curve))
        out.push_back(KeySpec{k.time, k.value, k.interpolation, k.inSlope, k.outSlope, k.slopeType, k.keyType});
    return out;
}

inline std::vector<float> timesOf(const zrsim::Element& curve)
{
    std::vector<float> out;
    for (const zrsim::Key& k : zrsim::keysInOrder(curve)) out.push_back(k.time);
    return out;
}

inline std::vector<int32_t> keyIdsOf(const zrsim::Element& curve)
{
    std::vector<int32_t> out;
    for (const zrsim::Key& k : zrsim::keysInOrder(curve)) out.push_back(k.id);
    return out;
}

// The record's keys as specs, in record order.
inline std::vector<KeySpec> keysOf(const FcurveSnapshot& record)
{
    std::vector<KeySpec> out;
    for (int32_t i = 0; i < record.count; ++i)
        out.push_back(KeySpec{record.times[i], record.values[i], record.interpolations[i], record.inSlopes[i],
                              record.outSlopes[i], record.slopeTypes[i], record.keyTypes[i]});
    return out;
}

// A record filled by hand, as the animation reader fills one from text. Its arrays come from the
// test program's own allocator, which the library's counted free must not see, so such a record
// is released with releaseFilled, never with fcurveSnapshotFree.
void fillRecord(FcurveSnapshot* record, const std::vector<KeySpec>& keys);
void releaseFilled(FcurveSnapshot* record);

// Releases a block the library allocated for its caller (a fetched blob). The test program's free
// is not the library's counted one, so the host's count of live library blocks is told here.
void releaseLibraryBlock(void* block);

// The text fcurveSnapshotWrite gives for the record.
std::string writtenText(const FcurveSnapshot& record);

// Sets a locale whose decimal point is a comma, when the machine has one, for the object's life.
class CommaLocale {
public:
    CommaLocale()
    {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        saved_ = current ? current : "C";
        static const char* const kNames[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8",
                                             "German_Germany.1252", "German", "de-DE"};
        if (trySet(kNames)) return;
#if defined(ZR_TEST_LOCALE_DIR) && !defined(_WIN32)
        // The locale the build compiled into its own tree.
        setenv("LOCPATH", ZR_TEST_LOCALE_DIR, 1);
        setPath_ = true;
        if (trySet(kNames)) return;
#endif
        std::setlocale(LC_NUMERIC, saved_.c_str());
    }
    ~CommaLocale()
    {
        std::setlocale(LC_NUMERIC, saved_.c_str());
#if !defined(_WIN32)
        if (setPath_) unsetenv("LOCPATH");
#endif
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool active = false;

private:
    template <size_t N>
    bool trySet(const char* const (&names)[N])
    {
        for (const char* name : names) {
            if (std::setlocale(LC_NUMERIC, name) && std::string(std::localeconv()->decimal_point) == ",") {
                active = true;
                return true;
            }
        }
        return false;
    }

    std::string saved_;
    bool setPath_ = false;
};

}  // namespace curvetest

#endif  // ZR_TESTS_CURVE_LIBRARY_CURVE_TEST_HELPERS_H
