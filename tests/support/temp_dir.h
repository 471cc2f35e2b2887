// A directory of its own for each test, removed afterwards. Test programs of every build tree
// (and of every checkout on the machine) run at once over the same system temp directory, so a
// fixed file name there is shared by whichever runs happen to overlap.
#ifndef ZR_TESTS_SUPPORT_TEMP_DIR_H
#define ZR_TESTS_SUPPORT_TEMP_DIR_H

#include <string>

namespace zrtest {

// Paths use '/', which the effects need to tell a path from a bare name on every system.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path(const std::string& name) const;
    std::string root;
};

}  // namespace zrtest

#endif  // ZR_TESTS_SUPPORT_TEMP_DIR_H
