// The file layer on POSIX systems, to the Windows file search's rules: names match ignoring
// ASCII case, a path that does not exist as written is looked up ignoring case (the name as
// written first), entries come sorted by name, and there are no short names.
#include "picture_plate/file_search.h"

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "curve_library/array_alloc.h"


struct FileSearch {
    char** names;
    int32_t count;
    int32_t next;
};

namespace {

constexpr size_t kPathSize = 1024;

bool exists(const char* path)
{
    struct stat status;
    return lstat(path, &status) == 0;
}

// The entry of `directory` named `part` in any ASCII case, the smallest such name when several
// differ only in case.
bool findFoldedEntry(const char* directory, const char* part, char* found, size_t size)
{
    DIR* dir = opendir(directory[0] ? directory : ".");
    if (!dir) return false;
    bool any = false;
    while (struct dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, part) != 0) continue;
        if (any && strcmp(entry->d_name, found) >= 0) continue;
        if (strlen(entry->d_name) >= size) continue;
        snprintf(found, size, "%s", entry->d_name);
        any = true;
    }
    closedir(dir);
    return any;
}

// The path as it exists on disk: as written when it does, else each part looked up ignoring
// case. False when some part is not there in any case.
bool resolvePath(const char* path, char* resolved)
{
    if (strlen(path) >= kPathSize) return false;
    if (path[0] == '\0' || exists(path)) {
        snprintf(resolved, kPathSize, "%s", path);
        return true;
    }
    size_t length = 0;
    resolved[0] = '\0';
    const char* part = path;
    if (*part == '/') {
        resolved[length++] = '/';
        resolved[length] = '\0';
        ++part;
    }
    while (*part) {
        const char* end = strchr(part, '/');
        size_t partLength = end ? (size_t)(end - part) : strlen(part);
        char name[kPathSize];
        memcpy(name, part, partLength);
        name[partLength] = '\0';
        char candidate[kPathSize];
        snprintf(candidate, sizeof candidate, "%s%s", resolved, name);
        char folded[kPathSize];
        if (partLength == 0 || strcmp(name, ".") == 0 || strcmp(name, "..") == 0 || exists(candidate)) {
            snprintf(folded, sizeof folded, "%s", name);
        } else if (!findFoldedEntry(resolved, name, folded, sizeof folded)) {
            return false;
        }
        int written = snprintf(resolved + length, kPathSize - length, "%s%s", folded, end ? "/" : "");
        if (written < 0 || (size_t)written >= kPathSize - length) return false;
        length += (size_t)written;
        part = end ? end + 1 : part + partLength;
    }
    return true;
}

int compareNames(const void* a, const void* b)
{
    return strcmp(*(char* const*)a, *(char* const*)b);
}

void freeSearch(FileSearch* search)
{
    for (int32_t i = 0; i < search->count; ++i) free(search->names[i]);
    free(search->names);
    free(search);
}

// Adds one matching name; false when memory is short.
bool addName(FileSearch* search, int32_t* capacity, const char* name)
{
    if (search->count == *capacity) {
        if (*capacity > INT32_MAX / 2) return false;
        int32_t grown = *capacity ? *capacity * 2 : 16;
        char** names = (char**)allocArray(grown, sizeof(char*));
        if (!names) return false;
        if (search->count) memcpy(names, search->names, (size_t)search->count * sizeof(char*));
        free(search->names);
        search->names = names;
        *capacity = grown;
    }
    char* copy = strdup(name);
    if (!copy) return false;
    search->names[search->count++] = copy;
    return true;
}

}  // namespace

FileSearch* fileSearchFirst(const char* pattern, char* name)
{
    const char* slash = strrchr(pattern, '/');
    size_t directoryLength = slash ? (size_t)(slash - pattern) + 1 : 0;
    if (directoryLength >= kPathSize) return nullptr;
    char directory[kPathSize];
    memcpy(directory, pattern, directoryLength);
    directory[directoryLength] = '\0';
    char resolved[kPathSize];
    if (!resolvePath(directory, resolved)) return nullptr;
    const char* filePattern = pattern + directoryLength;

    DIR* dir = opendir(resolved[0] ? resolved : ".");
    if (!dir) return nullptr;
    FileSearch* search = (FileSearch*)calloc(1, sizeof(FileSearch));
    bool complete = search != nullptr;
    int32_t capacity = 0;
    while (complete) {
        struct dirent* entry = readdir(dir);
        if (!entry) break;
        if (strlen(entry->d_name) >= (size_t)kFileEntryNameSize) continue;
        if (!fileNameMatches(filePattern, entry->d_name)) continue;
        complete = addName(search, &capacity, entry->d_name);
    }
    closedir(dir);
    // A listing cut short by memory would hide pictures: the search then finds nothing.
    if (!complete || search->count == 0) {
        if (search) freeSearch(search);
        return nullptr;
    }
    qsort(search->names, (size_t)search->count, sizeof(char*), compareNames);
    snprintf(name, (size_t)kFileEntryNameSize, "%s", search->names[0]);
    search->next = 1;
    return search;
}

bool fileSearchNext(FileSearch* search, char* name)
{
    if (search->next >= search->count) return false;
    snprintf(name, (size_t)kFileEntryNameSize, "%s", search->names[search->next++]);
    return true;
}

void fileSearchClose(FileSearch* search)
{
    freeSearch(search);
}

bool fileIsReadable(const char* path)
{
    char resolved[kPathSize];
    if (!resolvePath(path, resolved)) return false;
    struct stat status;
    if (stat(resolved, &status) != 0) return false;
    if (S_ISDIR(status.st_mode)) return false;
    return access(resolved, R_OK) == 0;
}
