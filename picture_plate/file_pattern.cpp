// The pattern matcher of the file layers that match for themselves (our own on POSIX systems and
// the scripted one of the tests), built to the Windows file search's rules for the patterns the
// scan makes.
#include "picture_plate/file_search.h"

namespace {

char foldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

}  // namespace

bool fileNameMatches(const char* pattern, const char* name)
{
    // One backtracking point is enough: a later '*' can absorb whatever an earlier one would.
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern && foldCase(*pattern) == foldCase(*name)) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}
