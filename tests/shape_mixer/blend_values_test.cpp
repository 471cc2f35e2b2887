// The "Values" settings, byte for byte against blobs written by hand, in both byte orders and both
// forms, and blobs that do not fit.
#include "mixer_test_support.h"

#include "saa.h"
#include "shape_mixer/blend_values.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using mixertest::Mixer;
using zrsim::Element;
using Bytes = std::vector<uint8_t>;

// Little-endian fields, or big-endian ones for a blob written on a machine of the other order.
struct BlobWriter {
    bool big = false;
    Bytes bytes;

    // Appends the bytes of a number in memory order, or reversed for the other order. On a
    // little-endian machine 0.5f gives 00 00 00 3F, and 3F 00 00 00 with big set. The field must
    // be set before the first number is written, since bytes already appended are not turned.
    void number(const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) bytes.push_back(big ? b[n - 1 - i] : b[i]);
    }
    void f32(float v) { number(&v, 4); }
    void i32(int32_t v) { number(&v, 4); }
    void i16(int16_t v) { number(&v, 2); }
    // The length counts the closing NUL: "Ref" is written as 4 and four bytes, and an empty text
    // as 1 and a single NUL, five bytes in all. Only the length depends on the byte order.
    void text(const std::string& s)
    {
        i32(int32_t(s.size() + 1));
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
    }
};

// The values of one shape as a sparse list: a slot that is not named has the share 0.0.
struct ShapeValues {
    std::string name;
    std::vector<std::pair<int, float>> shares;   // slot, share
};

// The three shapes have no share, one share and two shares, one of them negative, and slot 4
// leaves a gap after slot 0, so that a shifted index shows. The shares are exact in binary, which
// allows plain equality after a load.
const std::vector<ShapeValues> kShapes = {{"Ref", {}}, {"Box", {{0, 0.5f}}}, {"Ball", {{0, 1.0f}, {4, -0.25f}}}};
const std::vector<std::pair<int, std::string>> kSlots = {{0, "exprex1"}, {4, "smile"}};

// Builds the expected blob independently of the code under test. A shape is 30 floats, then a
// 16-bit flag and its name; the 30 expression slots follow, each a name and a 16-bit active flag.
// The older form has no flag and name for the shapes. A list given as names replaces the names in
// kShapes and needs one entry for each shape there.
Bytes valuesBlob(bool big, bool older, const std::vector<std::string>& names = {})
{
    BlobWriter w;
    w.big = big;
    for (size_t k = 0; k < kShapes.size(); ++k) {
        for (int slot = 0; slot < 30; ++slot) {
            float share = 0.0f;
            for (auto& s : kShapes[k].shares) if (s.first == slot) share = s.second;
            w.f32(share);
        }
        // Leaving out the flag and name makes each shape of the older form exactly 120 bytes.
        if (older) continue;
        w.i16(1);
        w.text(names.empty() ? kShapes[k].name : names[k]);
    }
    for (int slot = 0; slot < 30; ++slot) {
        std::string name;
        for (auto& s : kSlots) if (s.first == slot) name = s.second;
        w.text(name);
        // A slot counts as active exactly when it has a name; the 28 empty slots take 4 + 1 + 2 =
        // 7 bytes each.
        w.i16(name.empty() ? 0 : 1);
    }
    return w.bytes;
}

// A text the instance owns as if the plug-in had allocated it: counted as one of its blocks, so
// that the plug-in's free balances it.
char* ownedText(const std::string& text)
{
    // This malloc is the test's own, so the simulator's block count has to be raised by hand.
    // Without that the plug-in's later free would take the count below its true value.
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    zrsimAllocCount(1);
    return copy;
}

void replaceOwnedText(char** slot, const std::string& text)
{
    // The old text is freed and its block taken off the count before the new one is added, so
    // replacing "shape1" by "Box" leaves the count as it was. A null slot just gains a block.
    if (*slot) {
        std::free(*slot);
        zrsimAllocCount(-1);
    }
    *slot = ownedText(text);
}

class BlendValuesTest : public HostTest {
protected:
    // Builds a mesh with the given number of shapes, none with keys, and a prepared mixer on it,
    // and sets ref, iconElement and icon. It has to be called again after a reset of the
    // simulator, because those members then point into the former scene.
    Mixer mixer(int32_t shapes = 3)
    {
        ref = &mixertest::addMesh("Ref");
        std::vector<mixertest::Keys> keys(static_cast<size_t>(shapes));
        mixertest::giveShapes(*ref, keys);
        Mixer m = mixertest::preparedMixer(*ref);
        iconElement = zrsim::findElement(scene(), zrsim::kChapterIcon, m.context->icon);
        icon = zrsim::handleOf(scene(), *iconElement);
        return m;
    }

    // The instance as the dialog would leave it for kShapes and kSlots.
    void fill(BlendInstance* in)
    {
        // The second bound lets the same values be put into an instance with fewer shapes than
        // kShapes; with four shapes the last one keeps its default name.
        for (size_t k = 0; k < kShapes.size() && k < size_t(in->shapeCount); ++k) {
            ShapeChannel& s = in->shapes[k];
            replaceOwnedText(&s.name, kShapes[k].name);
            for (auto& share : kShapes[k].shares) {
                s.expressionShares[share.first][0] = share.second;
                s.expressionShares[share.first][1] = 2.0f;   // intensities are not stored
            }
        }
        for (auto& slot : kSlots) {
            ExpressionSlot& e = in->expressions[slot.first];
            replaceOwnedText(&e.name, slot.second);
            e.active = 1;
        }
    }

    void expectLoaded(const BlendInstance* in, const std::vector<std::string>& names)
    {
        // Goes through all three entries of kShapes, so the instance must have at least that many
        // shapes. The names come from the caller because the older form holds none and leaves the
        // defaults standing.
        for (size_t k = 0; k < kShapes.size(); ++k) {
            EXPECT_STREQ(in->shapes[k].name, names[k].c_str());
            EXPECT_EQ(in->shapes[k].storedFlag, 1);
            for (int slot = 0; slot < 30; ++slot) {
                float share = 0.0f;
                for (auto& s : kShapes[k].shares) if (s.first == slot) share = s.second;
                EXPECT_EQ(in->shapes[k].expressionShares[slot][0], share) << k << " " << slot;
                // Every intensity must be 0.0 after a load, also for slots that got a share.
                EXPECT_EQ(in->shapes[k].expressionShares[slot][1], 0.0f);
            }
        }
        for (int slot = 0; slot < 30; ++slot) {
            std::string name;
            for (auto& s : kSlots) if (s.first == slot) name = s.second;
            EXPECT_STREQ(in->expressions[slot].name, name.c_str()) << slot;
            EXPECT_EQ(in->expressions[slot].active, name.empty() ? 0 : 1) << slot;
        }
    }

    void expectFreshStart(const BlendInstance* in)
    {
        // A fresh start is a warning, and the load still returns 0; a blob that is not found at
        // all gives the same text as an error. Afterwards shape 0 has the reference's name, the
        // others have "shape" with their index, and all shares and slots are empty.
        EXPECT_TRUE(zrtest::statusShown("Error loading old scene", kStatusWarning)) << zrtest::statusDump();
        EXPECT_STREQ(in->shapes[0].name, "Ref");
        for (int32_t k = 1; k < in->shapeCount; ++k)
            EXPECT_STREQ(in->shapes[k].name, ("shape" + std::to_string(k)).c_str());
        for (int32_t k = 0; k < in->shapeCount; ++k)
            for (int slot = 0; slot < 30; ++slot) EXPECT_EQ(in->shapes[k].expressionShares[slot][0], 0.0f);
        for (int slot = 0; slot < 30; ++slot) {
            EXPECT_STREQ(in->expressions[slot].name, "");
            EXPECT_EQ(in->expressions[slot].active, 0);
        }
    }

    Element* ref = nullptr;
    Element* iconElement = nullptr;
    ElementHandle icon{};
};

TEST_F(BlendValuesTest, SaveWritesTheBlobFieldByField)
{
    Mixer m = mixer();
    fill(m.instance);
    ASSERT_EQ(saveBlendValues(m.instance, &icon), 0);
    const zrsim::UserData& stored = iconElement->userData.at("Values");
    // 613 is the sum of 130 for "Ref", 130 for "Box" and 131 for "Ball" (120 + 2 + 4 + the name
    // with its NUL), then 14 for "exprex1", 12 for "smile" and 28 x 7 = 196 for the empty slots.
    ASSERT_EQ(stored.bytes.size(), 613u);
    EXPECT_EQ(stored.bytes, valuesBlob(false, false));
    // Two fixed places are checked apart from valuesBlob, so that an error shared by writer and
    // builder would show. Offset 130 is the first share of "Box", 0.5, and offset 391 = 130 + 130
    // + 131 is the length of "exprex1", 7 characters and the NUL.
    EXPECT_EQ(Bytes(stored.bytes.begin() + 130, stored.bytes.begin() + 134), (Bytes{0x00, 0x00, 0x00, 0x3F}));
    EXPECT_EQ(Bytes(stored.bytes.begin() + 391, stored.bytes.begin() + 395), (Bytes{0x08, 0x00, 0x00, 0x00}));
    mixertest::closeMixer(m);
}

TEST_F(BlendValuesTest, LoadReadsTheBlobInEitherByteOrder)
{
    for (bool big : {false, true}) {
        zrsim::reset();
        Mixer m = mixer();
        // The flag kept beside the bytes tells the load to reverse the numbers. The instance is
        // not filled beforehand, so the values found afterwards can only stem from the blob.
        iconElement->userData["Values"] = zrsim::UserData{valuesBlob(big, false), int16_t(big ? 1 : 0)};
        ASSERT_EQ(loadBlendValues(m.instance, &icon), 0) << big;
        expectLoaded(m.instance, {"Ref", "Box", "Ball"});
        EXPECT_TRUE(zrsim::statusLog().empty()) << zrtest::statusDump();
        mixertest::closeMixer(m);
    }
}

// A blob with the flag and shape count it is loaded under; what both labels the case and, by its
// first word, chooses the element that holds the blob.
struct BadBlob {
    const char* what;
    Bytes bytes;
    int16_t flag;
    int32_t shapes;
};

TEST_F(BlendValuesTest, ABlobThatDoesNotFitStartsAfreshAndStays)
{
    Bytes truncated = valuesBlob(false, false);
    truncated.pop_back();
    Bytes longer = valuesBlob(false, false);
    longer.push_back(0);
    Bytes unterminated = valuesBlob(false, false);
    // Offset 126 is where the first name starts, after 120 bytes of shares, 2 of flag and 4 of
    // length, so 129 is the NUL of "Ref". The size and all lengths stay right, and only a look at
    // the last byte of the text finds the fault in the blob.
    unterminated[126 + 3] = 'x';   // "Ref" loses its NUL
    const BadBlob cases[] = {
        {"reversed, read without the flag", valuesBlob(true, false), 0, 3},
        {"truncated", truncated, 0, 3},
        {"a byte too many", longer, 0, 3},
        {"a name without its NUL", unterminated, 0, 3},
        {"for four shapes", valuesBlob(false, false), 0, 4},
        {"for two shapes", valuesBlob(false, false), 0, 2},
        {"older form for four shapes", valuesBlob(false, true), 0, 4},
    };
    for (const BadBlob& c : cases) {
        zrsim::reset();
        Mixer m = mixer(c.shapes);
        // The instance is given names, shares and active slots first, so the test also proves that
        // a fresh start clears what was there before.
        fill(m.instance);
        // A label that begins with "older" puts the blob on the reference model, where the older
        // form is kept; the others go on the icon. Renaming a case can therefore change what it
        // tests.
        bool older = std::string(c.what).find("older") == 0;
        Element* holder = older ? ref : iconElement;
        holder->userData["Values"] = zrsim::UserData{c.bytes, c.flag};
        EXPECT_EQ(loadBlendValues(m.instance, &icon), 0) << c.what;
        expectFreshStart(m.instance);
        EXPECT_EQ(holder->userData.at("Values").bytes, c.bytes) << c.what << ": kept until the next save";
        mixertest::closeMixer(m);
    }
}

TEST_F(BlendValuesTest, TheOlderFormLoadsAndTheNextSaveReplacesIt)
{
    Mixer m = mixer();
    Bytes older = valuesBlob(false, true);
    // 582 is 3 x 120 for the shares and 222 for the slots.
    ASSERT_EQ(older.size(), 582u);
    ref->userData["Values"] = zrsim::UserData{older, 0};
    ASSERT_EQ(loadBlendValues(m.instance, &icon), 0);
    expectLoaded(m.instance, {"Ref", "shape1", "shape2"});

    ASSERT_EQ(saveBlendValues(m.instance, &icon), 0);
    ASSERT_EQ(iconElement->userData.count("Values"), 1u);
    // The default names make the blob five bytes longer than 613: "shape1" has three characters
    // more than "Box", and "shape2" two more than "Ball".
    EXPECT_EQ(iconElement->userData.at("Values").bytes.size(), 618u);
    EXPECT_EQ(iconElement->userData.at("Values").bytes, valuesBlob(false, false, {"Ref", "shape1", "shape2"}));
    EXPECT_EQ(ref->userData.count("Values"), 0u) << "the older form goes at the first save";
    mixertest::closeMixer(m);
}

TEST_F(BlendValuesTest, WithoutABlobTheLoadFails)
{
    Mixer m = mixer();
    iconElement->userData["Values"] = zrsim::UserData{{}, 0};   // empty: the older form is looked for
    EXPECT_EQ(loadBlendValues(m.instance, &icon), kMixerRefused);
    EXPECT_TRUE(zrtest::statusShown("Error loading old scene", kStatusError));
    mixertest::closeMixer(m);
}

TEST_F(BlendValuesTest, AFailedSaveKeepsTheOlderBlob)
{
    Mixer m = mixer();
    ref->userData["Values"] = zrsim::UserData{valuesBlob(false, true), 0};
    ASSERT_EQ(loadBlendValues(m.instance, &icon), 0);
    // The new blob cannot be written, so the older one must still be there: the save may remove it
    // only after the write has succeeded.
    zrsim::failCall("SAA_elementSetUserData", 1, 7);
    EXPECT_EQ(saveBlendValues(m.instance, &icon), kMixerRefused);
    EXPECT_TRUE(zrtest::statusShown("Bad Result", kStatusError));
    EXPECT_EQ(ref->userData.count("Values"), 1u) << "the scene keeps its settings";
    mixertest::closeMixer(m);
}

TEST_F(BlendValuesTest, SaveAndLoadFollowTheFailureConvention)
{
    for (bool older : {false, true}) {
        SCOPED_TRACE(older ? "older form" : "current form");
        Mixer m;
        auto setup = [&] {
            m = mixer();
            Element* holder = older ? ref : iconElement;
            holder->userData["Values"] = zrsim::UserData{valuesBlob(false, older), 0};
        };
        auto run = [&] {
            // The load comes first so that the save works on loaded values; in the older form that
            // save also goes through the removal of the blob on the reference.
            HostStatus st = loadBlendValues(m.instance, &icon);
            if (st == 0) st = saveBlendValues(m.instance, &icon);
            return mixertest::closeMixer(m, st);
        };
        // A failed size query before a removal counts as nothing to remove (the save goes on); in
        // the load it is a blob not found, which ends in "Error loading old scene" and 124.
        zrtest::SweepCounts counts = zrtest::sweepHostCalls(setup, run, mixertest::expectMixer({
            zrtest::ignoredCall("SAA_statusBarSet"), zrtest::ignoredCall("SAA_elementGetUserDataSize")}));
        EXPECT_EQ(counts.status, 0);
        // The blob and its lengths give 95 without a message; a name or the fetch's copy 124.
        zrtest::sweepAllocations(setup, run, [](const zrtest::SweepRun& r) {
            EXPECT_TRUE(r.status == kMixerFailed || r.status == kMixerRefused) << r.k;
        });
    }
}

TEST_F(BlendValuesTest, TheCheckerRefusesLengthsBeyondTheBlob)
{
    Bytes blob = valuesBlob(false, false);
    EXPECT_TRUE(valuesBlobFits(blob.data(), int32_t(blob.size()), 0, 3, true));
    // With the byte order flag set, the length 4 of "Ref" is read as 0x04000000, far more than the
    // blob holds.
    EXPECT_FALSE(valuesBlobFits(blob.data(), int32_t(blob.size()), 1, 3, true));
    // The length takes bytes 122 to 125, lowest first, so FF 00 00 7F is 0x7F0000FF. The checker
    // must refuse it before it looks for the NUL at that distance.
    blob[122] = 0xFF;   // Ref's L becomes huge
    blob[125] = 0x7F;
    EXPECT_FALSE(valuesBlobFits(blob.data(), int32_t(blob.size()), 0, 3, true));
    // A length of 0 is refused too, since even an empty text is stored with its NUL and has length
    // 1.
    blob[122] = 0x00;   // L of 0
    blob[125] = 0x00;
    EXPECT_FALSE(valuesBlobFits(blob.data(), int32_t(blob.size()), 0, 3, true));
    // Zero shapes do not make an empty blob valid: the thirty slots alone need at least 7 bytes
    // each.
    EXPECT_FALSE(valuesBlobFits(nullptr, 0, 0, 0, true));
}

}  // namespace
