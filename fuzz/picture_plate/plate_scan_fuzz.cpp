// Scans a fuzzed picture name over a fuzzed folder listing, checks the sequence it finds, then
// names the pictures of fuzzed frames. Beyond the sanitizers' findings, a name that does not end
// within its 1024-byte buffer, or a search left open, is a crash.
#include "file_search/scripted_files.h"
#include "picture_plate/plate_hold.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The length search stops at kPlateNameSize, so a name with no terminator is reported without
// reading past its buffer.
void checkName(const char* name)
{
    if (strnlen(name, (size_t)kPlateNameSize) >= (size_t)kPlateNameSize) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The simulator is reset once per process; later inputs clear only the status log and script
    // their own files, so other simulator state carries over between runs.
    static bool started = false;
    if (!started) {
        zrsim::reset();
        zrsim::setCallLogEnabled(false);
        started = true;
    }
    zrsim::clearStatusLog();
    FuzzedDataProvider input(data, size);
    // Up to 1200 characters here, and 1100 for the listed paths, lets the input exceed the
    // 1024-byte name buffer.
    std::string name = input.ConsumeRandomLengthString(1200);
    std::vector<zrsim::ScriptedFile> files;
    int32_t count = input.ConsumeIntegralInRange<int32_t>(0, 48);
    for (int32_t i = 0; i < count; ++i) {
        zrsim::ScriptedFile f;
        f.path = input.ConsumeRandomLengthString(1100);
        f.directory = input.ConsumeBool();
        f.readable = input.ConsumeBool();
        files.push_back(f);
    }
    zrsim::scriptFiles(files, input.ConsumeIntegralInRange<int32_t>(-1, 64));

    PlateHoldInstance* record = plateHoldCreate();
    if (!record) return 0;
    bool found = scanPictureSequence(record, name.c_str(), input.ConsumeBool());
    // Tested before the result is looked at, so a scan that finds nothing must also have closed
    // its searches.
    if (zrsim::openFileSearches() != 0) std::abort();
    checkName(record->baseName);
    if (found) {
        (void)checkSequenceFiles(record->baseName, record->digitCountLessOne, input.ConsumeIntegral<int32_t>(),
                                 input.ConsumeIntegral<int32_t>(), input.ConsumeIntegralInRange<int32_t>(-1, 1 << 20));
        // These replace what the scan stored with unrelated values: the last picture may precede
        // the first, and the step may be zero or negative.
        record->firstPicture = input.ConsumeIntegral<int32_t>();
        record->lastPicture = input.ConsumeIntegral<int32_t>();
        record->step = input.ConsumeIntegral<int32_t>();
        record->startFrame = input.ConsumeIntegral<int32_t>();
        record->loop = input.ConsumeBool();
        char picture[kPlateNameSize];
        for (int i = 0; i < 8 && input.remaining_bytes() > 0; ++i) {
            int32_t frame = input.ConsumeIntegral<int32_t>();
            if (framePicture(record, frame, picture)) checkName(picture);
            int32_t number = framePictureNumber(record, frame);
            // With pictures 5 to 9, number 10 aborts; with first 9 and last 5 no number could
            // pass, so the check is skipped.
            if (record->lastPicture >= record->firstPicture &&
                (number < record->firstPicture || number > record->lastPicture))
                std::abort();
        }
    }
    plateHoldFree(record);
    return 0;
}
