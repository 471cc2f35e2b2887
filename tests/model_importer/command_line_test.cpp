// The converter's command line on Windows, checked on every build: each argument quoted so that
// the C runtime's split gives the same arguments back; and option numbers whatever the locale.
#include "model_importer/import_kit.h"
#include "tests/curve_library/curve_test_helpers.h"
#include "windows_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string quoted(const std::string& argument)
{
    std::string out(quoteWindowsArgument(argument.c_str(), nullptr), '\0');
    quoteWindowsArgument(argument.c_str(), &out[0]);
    return out;
}

struct QuoteCase {
    const char* argument;
    const char* quoted;
};

TEST(CommandLineTest, ArgumentsAreQuotedOnlyWhenTheyMustBe)
{
    const QuoteCase cases[] = {
        {"plain", "plain"},
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"tab\there", "\"tab\there\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"v\vtab", "\"v\vtab\""},
        {"say\"hi", "\"say\\\"hi\""},
        {"a\\b", "a\\b"},                       // no quote after them: backslashes stay single
        {"a\\\\b c", "\"a\\\\b c\""},
        {"end\\", "end\\"},                     // not quoted, so nothing follows to double for
        {"end two\\", "\"end two\\\\\""},       // n at the end of a quoted one become 2n
        {"q\\\"x", "\"q\\\\\\\"x\""},           // n before a quote become 2n+1
    };
    for (const QuoteCase& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(quoted(c.argument), c.quoted);
    }
}

TEST(CommandLineTest, TheRuntimeSplitGivesEveryArgumentBack)
{
    const std::vector<std::string> arguments = {
        "-c", "", "two words", "say \"hi\"", "\"", "\\", "\\\\", "trailing\\", "dir\\sub dir\\", "\\\"",
        "a\tb", "x\ny", "C:\\cad files\\part.dxf", "-M", "end\\\\\\"};
    std::string line;
    for (const std::string& a : arguments) line += (line.empty() ? "" : " ") + quoted(a);
    EXPECT_EQ(imptest::splitWindowsCommandLine(line), arguments);
}

TEST(CommandLineTest, OptionNumbersUseADotWhateverTheLocale)
{
    curvetest::CommaLocale comma;
    if (!comma.active) GTEST_SKIP() << "no comma-decimal locale on this machine";
    char text[64];
    formatFixed(text, sizeof text, 0.25, 6);
    EXPECT_STREQ(text, "0.250000");
    formatFixed(text, sizeof text, 2.65f, 1);
    EXPECT_STREQ(text, "2.7");
    formatFixed(text, sizeof text, -1.5, 1);
    EXPECT_STREQ(text, "-1.5");
}

}  // namespace
