// A directory of its own for each test, removed afterwards, so that test programs running at the
// same time, from this tree or another, never share a file. Paths use '/', which the effects need
// to tell a path from a bare name on every system.
#ifndef ZR_TESTS_SUPPORT_TEMP_DIR_H
#define ZR_TESTS_SUPPORT_TEMP_DIR_H

#include <string>

namespace zrtest {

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
