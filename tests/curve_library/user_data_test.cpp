// User-data blobs: fetching with the host's byte-order flag, and the field primitives.
#include "curve_library/user_data.h"
#include "curve_test_helpers.h"

#include <cstring>
#include <vector>

namespace {

// Blobs attached to simulated models are fetched through the host calls, while the field reader
// and writer are checked on plain byte arrays. A fetch hands back a block, its size and a swap
// flag without reordering the bytes; reversing is left to each field read. Both field functions
// return the position after the field, so calls are chained, with widths and order agreed by the
// caller since the blob stores neither. SetUp fills sc, which the fetch tests pass by address.
class UserDataTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        sc = zrsim::sceneHandleOf(scene());
    }

    SceneHandle sc{};
};

TEST_F(UserDataTest, FetchCopiesTheBlobAndTellsItsByteOrder)
{
    struct Case {
        const char* name;
        int16_t hostFlag;
        int16_t expectedSwap;
    };
    // Flag 7 must come out as 1: the result is normalised, not passed on.
    const Case kCases[] = {{"native", 0, 0}, {"other byte order", 1, 1}, {"any non-zero flag", 7, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        zrsim::Element& model = zrsim::addModel(scene(), "holder");
        // Five bytes make a length that is no multiple of a field width, and the same order is
        // expected back under either flag.
        model.userData["Values"] = zrsim::UserData{{0x00, 0x00, 0x00, 0x01, 0xab}, c.hostFlag};
        ElementHandle handle = zrsim::handleOf(scene(), model);
        int16_t swap = -1;
        int32_t size = -1;
        unsigned char* blob = static_cast<unsigned char*>(userDataFetch(&sc, &handle, &swap, &size, "Values"));
        ASSERT_NE(blob, nullptr);
        EXPECT_EQ(swap, c.expectedSwap);
        EXPECT_EQ(size, 5);
        EXPECT_EQ(std::vector<unsigned char>(blob, blob + 5), (std::vector<unsigned char>{0, 0, 0, 1, 0xab}));
        // The fetched block is the caller's to release.
        curvetest::releaseLibraryBlock(blob);
    }
}

TEST_F(UserDataTest, FetchGivesNullForAnAbsentTagOrAFailure)
{
    zrsim::Element& model = zrsim::addModel(scene(), "holder");
    model.userData["Values"] = zrsim::UserData{{1, 2, 3, 4}, 0};
    ElementHandle handle = zrsim::handleOf(scene(), model);
    int16_t swap = -1;
    int32_t size = -1;
    EXPECT_EQ(userDataFetch(&sc, &handle, &swap, &size, "values"), nullptr) << "tags are case-sensitive";
    // A fetch needs both the size and the data, and losing either gives null. Faults are cleared
    // so that each pass fails one call alone.
    for (const char* call : {"SAA_elementGetUserDataSize", "SAA_elementGetUserData"}) {
        SCOPED_TRACE(call);
        zrsim::failCall(call, 1, 41);
        EXPECT_EQ(userDataFetch(&sc, &handle, &swap, &size, "Values"), nullptr);
        zrsim::clearFaults();
    }
}

// 1 stored as 00 00 00 01: read with the flag it is 1 on any machine of the other order; read
// without it, the bytes stay as they are.
TEST_F(UserDataTest, ReadFieldReversesEachFieldReadWithTheFlag)
{
    const unsigned char blob[] = {0x00, 0x00, 0x00, 0x01, 0x12, 0x34};
    int32_t swapped = 0;
    const unsigned char* cursor = userDataReadField(blob, &swapped, 4, 1);
    EXPECT_EQ(cursor, blob + 4);
    const unsigned char expectedSwapped[] = {0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(&swapped, expectedSwapped, 4), 0);
    int32_t asIs = 0;
    userDataReadField(blob, &asIs, 4, 0);
    EXPECT_EQ(std::memcmp(&asIs, blob, 4), 0);
    // On the little-endian builds this project has, those bytes are 1 and 2 to the power 24.
    uint16_t one = 1;
    if (*reinterpret_cast<unsigned char*>(&one) == 1) {
        EXPECT_EQ(swapped, 1);
        EXPECT_EQ(asIs, 1 << 24);
    }
    int16_t shortField = 0;
    // cursor still stands at offset 4, so 12 34 is read as 34 12 and the result is offset 6.
    EXPECT_EQ(userDataReadField(cursor, &shortField, 2, 1), blob + 6);
    const unsigned char expectedShort[] = {0x34, 0x12};
    EXPECT_EQ(std::memcmp(&shortField, expectedShort, 2), 0);
}

TEST_F(UserDataTest, ReadFieldBelowWidthOneCopiesNothingOnBothBranches)
{
    const unsigned char blob[] = {1, 2, 3, 4};
    for (int16_t swap : {0, 1}) {
        // Widths below one must leave both the position and the destination alone; a negative
        // width turned into an unsigned size would copy far past the array.
        for (int32_t width : {0, -1, -4}) {
            SCOPED_TRACE(std::to_string(swap) + " " + std::to_string(width));
            unsigned char destination[4] = {9, 9, 9, 9};
            EXPECT_EQ(userDataReadField(blob, destination, width, swap), blob);
            EXPECT_EQ(destination[0], 9);
            EXPECT_EQ(destination[3], 9);
        }
    }
}

TEST_F(UserDataTest, WrittenFieldsReadBackWithoutTheFlag)
{
    const int32_t number = 123456;
    const float ratio = 0.75f;
    const int16_t flag = -2;
    const char text[8] = "CamData";
    // 18 bytes with no padding: the flag lies at offset 8 and the text at 10, its terminator
    // included.
    unsigned char blob[4 + 4 + 2 + 8];
    unsigned char* cursor = blob;
    cursor = userDataWriteField(cursor, &number, 4);
    cursor = userDataWriteField(cursor, &ratio, 4);
    cursor = userDataWriteField(cursor, &flag, 2);
    cursor = userDataWriteField(cursor, text, 8);
    EXPECT_EQ(cursor, blob + sizeof blob);
    // cursor is now one past the end, so a zero width may write nothing.
    EXPECT_EQ(userDataWriteField(cursor, &number, 0), cursor);

    int32_t numberBack = 0;
    float ratioBack = 0.0f;
    int16_t flagBack = 0;
    char textBack[8] = {};
    const unsigned char* reading = blob;
    reading = userDataReadField(reading, &numberBack, 4, 0);
    reading = userDataReadField(reading, &ratioBack, 4, 0);
    reading = userDataReadField(reading, &flagBack, 2, 0);
    reading = userDataReadField(reading, textBack, 8, 0);
    EXPECT_EQ(numberBack, number);
    EXPECT_EQ(ratioBack, ratio);
    EXPECT_EQ(flagBack, flag);
    EXPECT_STREQ(textBack, text);
}

}  // namespace
