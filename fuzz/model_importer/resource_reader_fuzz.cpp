// Feeds arbitrary bytes to the resource-file reader as a database resource file: the list fill
// and a lookup of every listed name (and of a few others). Beyond the sanitizers' findings, a name
// or directory that is empty, over the limit or holds a separator is a crash, and so is a lookup
// that misses a listed name.
#include "model_importer/import_kit.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void checkToken(const char* text)
{
    size_t length = std::strlen(text);
    if (length == 0 || length > static_cast<size_t>(kImportTextLimit)) std::abort();
    if (std::strpbrk(text, " \t\r\n")) std::abort();
}

HostStatus collect(void* cookie, const char* name)
{
    checkToken(name);
    static_cast<std::vector<std::string>*>(cookie)->push_back(name);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* file = std::tmpfile();
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::vector<std::string> names;
    forEachDatabaseName(file, collect, &names);
    names.push_back("DATABASE");
    names.push_back("PATH");
    for (const std::string& name : names) {
        char path[kImportTextSize] = "unchanged";
        bool found = findDatabasePath(file, name.c_str(), path);
        if (name != "DATABASE" && name != "PATH" && !found) std::abort();
        if (std::strcmp(path, "unchanged") != 0) checkToken(path);
    }
    std::fclose(file);
    return 0;
}
