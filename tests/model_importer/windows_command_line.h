// The Windows C runtime's split of a command line into its arguments (those after the program's
// name): blanks and tabs separate outside quotes; 2n backslashes and a quote give n backslashes and
// open or close a quoted run, 2n+1 and a quote give n backslashes and a literal quote; other
// backslashes are literal. What the tests and the fuzz target parse a quoted argument back with.
#ifndef ZR_TESTS_MODEL_IMPORTER_WINDOWS_COMMAND_LINE_H
#define ZR_TESTS_MODEL_IMPORTER_WINDOWS_COMMAND_LINE_H

#include <string>
#include <vector>

namespace imptest {

inline std::vector<std::string> splitWindowsCommandLine(const std::string& line)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i == line.size()) break;
        std::string argument;
        bool quoted = false;
        while (i < line.size()) {
            size_t backslashes = 0;
            while (i < line.size() && line[i] == '\\') {
                ++backslashes;
                ++i;
            }
            if (i < line.size() && line[i] == '"') {
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    argument += '"';
                } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    argument += '"';   // a doubled quote inside a quoted run
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
                continue;
            }
            argument.append(backslashes, '\\');
            if (i == line.size()) break;
            if (!quoted && (line[i] == ' ' || line[i] == '\t')) break;
            argument += line[i++];
        }
        out.push_back(argument);
    }
    return out;
}

}  // namespace imptest

#endif  // ZR_TESTS_MODEL_IMPORTER_WINDOWS_COMMAND_LINE_H
