// The text block of a snapshot, as the animation file carries it.
#include "curve_library/fcurve_snapshot.h"

#include "curve_library/text_number.h"

static void writeInt(FILE* file, int32_t value)
{
    fprintf(file, "%d   ", (int)value);
}

// Floats go through the locale-independent writer: the file is read back on machines whose
// locale may use a decimal comma.
static void writeFloat(FILE* file, float value)
{
    textWriteFixed(file, (double)value, 10);
    fputs("   ", file);
}

static void writeBlock(FILE* file, const FcurveSnapshot* record)
{
    writeInt(file, record->channel);
    writeInt(file, record->interpolation);
    writeInt(file, record->preExtrapolation);
    writeInt(file, record->postExtrapolation);
    writeInt(file, record->count);
    writeInt(file, record->active);
    writeInt(file, record->activation ? 1 : 0);
    fputs("\n", file);
    // A record whose capture failed part way may lack arrays; it prints its header only.
    if (!record->times || !record->values || !record->interpolations || !record->inSlopes ||
        !record->outSlopes || !record->slopeTypes || !record->keyTypes)
        return;
    for (int32_t i = 0; i < record->count; ++i) {
        writeFloat(file, record->times[i]);
        writeFloat(file, record->values[i]);
        writeInt(file, record->interpolations[i]);
        writeFloat(file, record->inSlopes[i]);
        writeFloat(file, record->outSlopes[i]);
        writeInt(file, record->slopeTypes[i]);
        writeInt(file, record->keyTypes[i]);
        fputs("\n", file);
    }
}

HostStatus fcurveSnapshotWrite(FILE* file, const FcurveSnapshot* record)
{
    for (const FcurveSnapshot* level = record; level; level = level->activation) writeBlock(file, level);
    return 0;
}
