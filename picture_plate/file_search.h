// The file layer the picture scan stands on: the Windows file search and file tests on Windows,
// the same rules built on POSIX calls elsewhere, and a scripted listing in the test variant.
//
// Rules every layer keeps: '*' matches any run of characters, dots included; ASCII letters match
// in either case; directories are listed like files; a search that finds nothing leaves nothing
// open; names are the entries' long names, without their directory.
#ifndef ZR_PICTURE_PLATE_FILE_SEARCH_H
#define ZR_PICTURE_PLATE_FILE_SEARCH_H

#include <stdint.h>

struct FileSearch;

constexpr int32_t kFileEntryNameSize = 1024;

// Opens a search for the pattern ('/' separates directories; only the last part may hold '*')
// and writes the first entry's name. Null when nothing matches; nothing is then open.
FileSearch* fileSearchFirst(const char* pattern, char* name);
// Writes the next entry's name; false at the end of the listing.
bool fileSearchNext(FileSearch* search, char* name);
void fileSearchClose(FileSearch* search);

// Whether the path names an existing file that is no directory and may be read.
bool fileIsReadable(const char* path);

// The matcher of the layers that do their own matching: '*' any run, ASCII case ignored.
bool fileNameMatches(const char* pattern, const char* name);

#endif  // ZR_PICTURE_PLATE_FILE_SEARCH_H
