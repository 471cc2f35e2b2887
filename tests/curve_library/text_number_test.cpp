// Number text with '.' whatever the process locale.
#include "curve_library/text_number.h"
#include "curve_test_helpers.h"

#include <cstdio>
#include <string>

namespace {

// Tables of cases go through the fixed-decimal writers and the float and integer readers.
// formatted sends a row through a buffer and written sends it through a stream, so both writers
// are held to one expected text. checkFloats and checkInts walk the parser tables as plain
// functions, because the last test runs them and the format table again while a comma-decimal
// locale is held.
struct FormatCase {
    double value;
    int decimals;
    const char* expected;
};

// 0.1f widened to double is about 0.10000000149, so ten decimals end in 15. Negative zero keeps
// its sign, and zero decimals leave out the dot.
const FormatCase kFormatCases[] = {
    {0.5, 10, "0.5000000000"},
    {-1.25, 10, "-1.2500000000"},
    {static_cast<double>(0.1f), 10, "0.1000000015"},
    {1234.5, 6, "1234.500000"},
    {-0.0, 3, "-0.000"},
    {3.0, 0, "3"},
    {1e20, 2, "100000000000000000000.00"},
};

std::string formatted(const FormatCase& c)
{
    // The longest row, 1e20 with two decimals, takes 24 characters, so no row is cut and the
    // returned length equals the string's.
    char buffer[64];
    int length = textFormatFixed(buffer, sizeof buffer, c.value, c.decimals);
    EXPECT_EQ(length, static_cast<int>(std::string(buffer).size()));
    return buffer;
}

std::string written(const FormatCase& c)
{
    std::FILE* file = std::tmpfile();
    if (!file) return "<no temporary file>";
    int length = textWriteFixed(file, c.value, c.decimals);
    std::string text;
    // A stream must be repositioned between writing and reading.
    std::rewind(file);
    for (int ch = std::fgetc(file); ch != EOF; ch = std::fgetc(file)) text.push_back(static_cast<char>(ch));
    std::fclose(file);
    EXPECT_EQ(length, static_cast<int>(text.size()));
    return text;
}

TEST(TextNumberTest, FormatsFixedDecimalsWithADot)
{
    for (const FormatCase& c : kFormatCases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(formatted(c), c.expected);
        EXPECT_EQ(written(c), c.expected);
    }
}

TEST(TextNumberTest, FormatTruncatesLikeSnprintfAndReturnsTheFullLength)
{
    char small[5];
    // The full text -1.2500 has 7 characters; five bytes hold four of them and the terminator.
    EXPECT_EQ(textFormatFixed(small, sizeof small, -1.25, 4), 7);
    EXPECT_STREQ(small, "-1.2");
    EXPECT_EQ(textFormatFixed(nullptr, 0, 2.5, 1), 3);
}

struct FloatCase {
    const char* text;
    int read;
    float value;
    size_t consumed;
};

// consumed counts skipped blanks too: two spaces, a tab and 13 characters make 16. A newline is
// not skipped, and a comma ends the number.
const FloatCase kFloatCases[] = {
    {"1.5", 1, 1.5f, 3},
    {"  \t-0.0001000000   2", 1, -0.0001f, 16},
    {"+3", 1, 3.0f, 2},
    {"2.5e3x", 1, 2500.0f, 5},
    {"7.", 1, 7.0f, 2},
    {".25", 1, 0.25f, 3},
    {"1.2.3", 1, 1.2f, 3},
    {"", 0, 0.0f, 0},
    {"   ", 0, 0.0f, 0},
    {"\n1.0", 0, 0.0f, 0},
    {"abc", 0, 0.0f, 0},
    {"-", 0, 0.0f, 0},
    {"1,5", 1, 1.0f, 1},
};

void checkFloats()
{
    for (const FloatCase& c : kFloatCases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        float value = -99.0f;
        const char* end = nullptr;
        EXPECT_EQ(textParseFloat(c.text, &value, &end), c.read);
        // end is set on failure too, to the start of the text, which gives 0.
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.consumed);
        if (c.read) EXPECT_EQ(value, c.value);
        else EXPECT_EQ(value, -99.0f) << "a failed read leaves the value";
    }
}

TEST(TextNumberTest, ParsesFloatsWrittenWithADot)
{
    checkFloats();
}

TEST(TextNumberTest, RefusesANumberLongerThanItsTokenBuffer)
{
    // 303 characters are refused and 102 accepted, so the limit lies between them.
    std::string longNumber = "1." + std::string(300, '0') + "1";
    float value = 0.0f;
    EXPECT_EQ(textParseFloat(longNumber.c_str(), &value, nullptr), 0);
    std::string fits = "1." + std::string(100, '0');
    EXPECT_EQ(textParseFloat(fits.c_str(), &value, nullptr), 1);
    EXPECT_EQ(value, 1.0f);
}

struct IntCase {
    const char* text;
    int read;
    int32_t value;
    size_t consumed;
};

const IntCase kIntCases[] = {
    {"42", 1, 42, 2},
    {" \t-7   3", 1, -7, 4},
    {"+5", 1, 5, 2},
    {"2147483647", 1, 2147483647, 10},
    {"-2147483648", 1, INT32_MIN, 11},
    {"2147483648", 0, 0, 0},
    {"-2147483649", 0, 0, 0},
    {"99999999999999999999", 0, 0, 0},
    {"12.5", 1, 12, 2},
    {"\n3", 0, 0, 0},
    {"- 3", 0, 0, 0},
    {"x1", 0, 0, 0},
};

void checkInts()
{
    for (const IntCase& c : kIntCases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        int32_t value = -99;
        const char* end = nullptr;
        EXPECT_EQ(textParseInt(c.text, &value, &end), c.read);
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.consumed);
        EXPECT_EQ(value, c.read ? c.value : -99);
    }
}

TEST(TextNumberTest, ParsesDecimalIntegersAndRefusesOverflow)
{
    checkInts();
}

TEST(TextNumberTest, FormatsAndParsesTheSameUnderACommaDecimalLocale)
{
    curvetest::CommaLocale comma;
    if (!comma.active) GTEST_SKIP() << "no comma-decimal locale installed";
    for (const FormatCase& c : kFormatCases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(formatted(c), c.expected);
        EXPECT_EQ(written(c), c.expected);
    }
    checkFloats();
    checkInts();
}

}  // namespace
