// Quotes arbitrary arguments (the input split at NUL bytes) as the converter's Windows command
// line is built, and splits the line back by the C runtime's rules: any difference is a crash.
#include "model_importer/import_kit.h"
#include "tests/model_importer/windows_command_line.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> arguments(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) arguments.emplace_back();
        else arguments.back() += static_cast<char>(data[i]);
    }
    std::string line;
    for (const std::string& a : arguments) {
        size_t length = quoteWindowsArgument(a.c_str(), nullptr);
        std::string q(length, '\0');
        if (quoteWindowsArgument(a.c_str(), &q[0]) != length) std::abort();
        line += (line.empty() ? "" : " ") + q;
    }
    if (imptest::splitWindowsCommandLine(line) != arguments) std::abort();
    return 0;
}
