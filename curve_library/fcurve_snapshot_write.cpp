// The text block of a snapshot, as the animation file carries it.
#include "curve_library/fcurve_snapshot.h"

#include <stdlib.h>
#include <string.h>

#include "curve_library/text_number.h"

// Room for any key line: four floats of at most 51 characters ("-" and 39 digits of FLT_MAX, the
// point, ten decimals) and three ints of at most 11, each with its three blanks, and the line end.
// A line that still does not fit is formatted again in a block of its own size.
static constexpr size_t kKeyLineBuffer = 512;

// Floats print from their single-precision values with ten decimals, as the readers expect.
static constexpr int kFloatDecimals = 10;

// Appends the text of one field at *used, counting its full length even where it does not fit, so
// that the caller learns the size the line needs, as snprintf tells it.
static void appendFloat(char* line, size_t size, size_t* used, float value, const char* point)
{
    char* at = *used < size ? line + *used : NULL;
    size_t room = *used < size ? size - *used : 0;
    int length = textFormatFixedWithPoint(at, room, (double)value, kFloatDecimals, point);
    if (length < 0) length = 0;
    *used += (size_t)length;
    for (int i = 0; i < 3; ++i, ++*used)
        if (*used + 1 < size) line[*used] = ' ';
    if (size > 0) line[*used < size ? *used : size - 1] = '\0';
}

// "%d   " by hand: integers need no point swap, and a library call per field is what this
// path keeps down.
static void appendInt(char* line, size_t size, size_t* used, int32_t value)
{
    char digits[16];
    size_t count = 0;
    uint32_t magnitude = value < 0 ? 0u - (uint32_t)value : (uint32_t)value;
    do {
        digits[count++] = (char)('0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0);
    if (value < 0) digits[count++] = '-';
    while (count > 0) {
        if (*used + 1 < size) line[*used] = digits[count - 1];
        ++*used;
        --count;
    }
    for (int i = 0; i < 3; ++i, ++*used)
        if (*used + 1 < size) line[*used] = ' ';
    if (size > 0) line[*used < size ? *used : size - 1] = '\0';
}

// Formats key i's line as snprintf would: as much as fits, and the full length returned. Where the
// library's point is already '.', one call formats the whole line; other locales need each float
// on its own, so that the point swap touches nothing else of the line.
static int formatKeyLine(char* line, size_t size, const FcurveSnapshot* record, int32_t i, const char* point)
{
    if (point[0] == '.' && point[1] == '\0')
        return snprintf(line, size, "%.10f   %.10f   %d   %.10f   %.10f   %d   %d   \n", (double)record->times[i],
                        (double)record->values[i], (int)record->interpolations[i], (double)record->inSlopes[i],
                        (double)record->outSlopes[i], (int)record->slopeTypes[i], (int)record->keyTypes[i]);
    size_t used = 0;
    appendFloat(line, size, &used, record->times[i], point);
    appendFloat(line, size, &used, record->values[i], point);
    appendInt(line, size, &used, record->interpolations[i]);
    appendFloat(line, size, &used, record->inSlopes[i], point);
    appendFloat(line, size, &used, record->outSlopes[i], point);
    appendInt(line, size, &used, record->slopeTypes[i]);
    appendInt(line, size, &used, record->keyTypes[i]);
    if (used + 1 < size) line[used] = '\n';
    ++used;
    if (size > 0) line[used < size ? used : size - 1] = '\0';
    return (int)used;
}

static void writeKeyLine(FILE* file, const FcurveSnapshot* record, int32_t i, const char* point)
{
    char line[kKeyLineBuffer];
    int length = formatKeyLine(line, sizeof line, record, i, point);
    if (length < 0) return;
    if ((size_t)length < sizeof line) {
        fwrite(line, 1, (size_t)length, file);
        return;
    }
    char* text = (char*)malloc((size_t)length + 1);
    if (!text) return;
    length = formatKeyLine(text, (size_t)length + 1, record, i, point);
    if (length > 0) fwrite(text, 1, (size_t)length, file);
    free(text);
}

static void writeBlock(FILE* file, const FcurveSnapshot* record, const char* point)
{
    // Seven ints with their blanks take at most 7 * 14 characters.
    char header[128];
    int length = snprintf(header, sizeof header, "%d   %d   %d   %d   %d   %d   %d   \n", (int)record->channel,
                          (int)record->interpolation, (int)record->preExtrapolation, (int)record->postExtrapolation,
                          (int)record->count, (int)record->active, record->activation ? 1 : 0);
    if (length > 0 && (size_t)length < sizeof header) fwrite(header, 1, (size_t)length, file);
    // A record whose capture failed part way may lack arrays; it prints its header only.
    if (!record->times || !record->values || !record->interpolations || !record->inSlopes ||
        !record->outSlopes || !record->slopeTypes || !record->keyTypes)
        return;
    for (int32_t i = 0; i < record->count; ++i) writeKeyLine(file, record, i, point);
}

// Floats are written with '.' whatever the locale: the file is read back on machines whose
// locale may use a decimal comma.
HostStatus fcurveSnapshotWrite(FILE* file, const FcurveSnapshot* record)
{
    for (const FcurveSnapshot* level = record; level; level = level->activation)
        writeBlock(file, level, textDecimalPoint());
    return 0;
}
