// Picture names, the scan of a folder for a sequence's number range, the test that a sequence's
// pictures exist, and the picture each frame shows.
#include "picture_plate/plate_hold.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "curve_library/status_bar.h"
#include "picture_plate/file_search.h"

namespace {

// "-2147483648": the longest number "%d" writes, so that any picture number fits a base that
// passed the scan.
constexpr int32_t kLongestNumber = 11;
constexpr char kPictureExtension[] = "pic";

// The picture's number from the leading digits of its field (none: 0); false for a number that
// does not fit 32 bits, whose file is then skipped.
bool readNumberField(const char* field, int32_t* number)
{
    int64_t value = 0;
    for (const char* c = field; *c >= '0' && *c <= '9'; ++c) {
        value = value * 10 + (*c - '0');
        if (value > INT32_MAX) return false;
    }
    *number = (int32_t)value;
    return true;
}

// The base name's room for '.', the widest number and ".pic" within a name buffer.
bool baseLeavesRoom(size_t baseLength, int32_t digitCount)
{
    size_t digits = (size_t)(digitCount > kLongestNumber ? digitCount : kLongestNumber);
    return baseLength + 1 + digits + 1 + sizeof kPictureExtension <= (size_t)kPlateNameSize;
}

struct ScanProgress {
    bool firstEntry;
    bool numbered;
    bool stillFound;
};

// One entry of the search: the still is found, a number is taken into the range, or the entry is
// skipped.
void takeEntry(char* entry, PictureSequence* found, ScanProgress* progress)
{
    bool first = progress->firstEntry;
    progress->firstEntry = false;
    char* dot = strrchr(entry, '.');
    if (!dot || strcmp(dot + 1, kPictureExtension) != 0) return;
    *dot = '\0';
    if (found->singlePicture && first) {
        progress->stillFound = true;
        return;
    }
    char* field = strrchr(entry, '.');
    if (!field) return;
    ++field;
    int32_t number = 0;
    if (!readNumberField(field, &number)) return;
    int32_t digitsLessOne = (int32_t)strlen(field) - 1;
    if (!progress->numbered) {
        progress->numbered = true;
        found->smallest = number;
        found->largest = number;
        found->digitCountLessOne = digitsLessOne;
    } else if (number < found->smallest) {
        found->smallest = number;
        found->digitCountLessOne = digitsLessOne;
    } else if (number > found->largest) {
        found->largest = number;
    }
}

}  // namespace

bool findPictureSequence(const char* name, PictureSequence* found)
{
    memset(found, 0, sizeof *found);
    size_t length = strnlen(name, (size_t)kPlateNameSize);
    // Never cut: a cut name would scan some other sequence than the one the user typed.
    if (length >= (size_t)kPlateNameSize) return false;
    if (length == 0) {
        showStatus(kStatusError, "No picture filename selected");
        return false;
    }
    const char* slash = strrchr(name, '/');
    const char* filePart = slash ? slash + 1 : name;
    const char* extension = strrchr(filePart, '.');
    if (!extension) {
        showStatus(kStatusError, "Need a .pic picture file");
        return false;
    }
    size_t baseLength = (size_t)(extension - name);
    const char* numberDot = NULL;
    for (const char* c = filePart; c < extension; ++c)
        if (*c == '.') numberDot = c;
    found->singlePicture = numberDot == NULL;
    if (numberDot) baseLength = (size_t)(numberDot - name);
    memcpy(found->baseName, name, baseLength);
    found->baseName[baseLength] = '\0';
    // A wildcard would let the search widen to pictures the user never named.
    if (strpbrk(found->baseName, "*?")) return false;

    char pattern[kPlateNameSize];
    int written = snprintf(pattern, sizeof pattern, "%s.*.%s", found->baseName, kPictureExtension);
    if (written < 0 || written >= (int)sizeof pattern) return false;

    char entry[kFileEntryNameSize];
    FileSearch* search = fileSearchFirst(pattern, entry);
    if (!search) return false;
    ScanProgress progress = {true, false, false};
    do {
        takeEntry(entry, found, &progress);
    } while (!progress.stillFound && fileSearchNext(search, entry));
    fileSearchClose(search);

    if (progress.stillFound) {
        found->digitCountLessOne = 0;
        found->hasRange = 0;
    } else if (progress.numbered) {
        found->hasRange = 1;
    } else {
        return false;
    }
    return baseLeavesRoom(baseLength, found->digitCountLessOne + 1);
}

void commitPictureSequence(PlateHoldInstance* record, const PictureSequence* found, bool setRange)
{
    memcpy(record->baseName, found->baseName, sizeof record->baseName);
    record->singlePicture = found->singlePicture;
    record->digitCountLessOne = found->digitCountLessOne;
    if (setRange && found->hasRange) {
        record->firstPicture = found->smallest;
        record->lastPicture = found->largest;
    }
}

bool scanPictureSequence(PlateHoldInstance* record, const char* name, bool setRange)
{
    PictureSequence found;
    if (!findPictureSequence(name, &found)) return false;
    commitPictureSequence(record, &found, setRange);
    return true;
}

bool sequencePictureName(const char* baseName, int32_t digitCountLessOne, int32_t number, char* name)
{
    char digits[kLongestNumber + 1];
    snprintf(digits, sizeof digits, "%d", (int)number);
    int64_t width = (int64_t)digitCountLessOne + 1;
    int64_t zeros = width - (int64_t)strlen(digits);
    if (zeros < 0) zeros = 0;
    size_t baseLength = strlen(baseName);
    size_t needed = baseLength + 1 + (size_t)zeros + strlen(digits) + 1 + sizeof kPictureExtension;
    if (zeros > kPlateNameSize || needed > (size_t)kPlateNameSize) {
        name[0] = '\0';
        return false;
    }
    char* out = name;
    memcpy(out, baseName, baseLength);
    out += baseLength;
    *out++ = '.';
    memset(out, '0', (size_t)zeros);
    out += zeros;
    snprintf(out, (size_t)(name + kPlateNameSize - out), "%s.%s", digits, kPictureExtension);
    return true;
}

bool framePictureName(const PlateHoldInstance* record, int32_t number, char* name)
{
    return sequencePictureName(record->baseName, record->digitCountLessOne, number, name);
}

bool checkSequenceFiles(const char* baseName, int32_t digitCountLessOne, int32_t first, int32_t last, int32_t step)
{
    if (!baseName || baseName[0] == '\0' || first > last || step <= 0) return false;
    char name[kPlateNameSize];
    // 64 bits: a step past the last number must end the walk, not wrap it round.
    for (int64_t n = first; n < last; n += step) {
        if (!sequencePictureName(baseName, digitCountLessOne, (int32_t)n, name)) return false;
        if (!fileIsReadable(name)) return false;
    }
    return true;
}

int32_t framePictureNumber(const PlateHoldInstance* record, int32_t frame)
{
    // 64 bits: a range or a frame distance near the ends of int32 must not wrap.
    int64_t count = (int64_t)record->lastPicture - record->firstPicture + 1;
    if (count < 1) return record->firstPicture;
    int64_t offset = ((int64_t)frame - record->startFrame) * record->step;
    if (record->loop) {
        offset %= count;
        if (offset < 0) offset += count;
    } else if (offset < 0) {
        offset = 0;
    } else if (offset >= count) {
        offset = count - 1;
    }
    return (int32_t)(record->firstPicture + offset);
}

bool framePicture(const PlateHoldInstance* record, int32_t frame, char* name)
{
    if (record->singlePicture) {
        int written = snprintf(name, (size_t)kPlateNameSize, "%s.%s", record->baseName, kPictureExtension);
        return written >= 0 && written < kPlateNameSize;
    }
    return framePictureName(record, framePictureNumber(record, frame), name);
}
