// The shared record of the animation save and load effects: creation, the kept selection and the
// file path.
#include "anim_instance.h"

#include <stdlib.h>
#include <string.h>

#include "curve_library/array_alloc.h"
#include "curve_library/status_bar.h"

// Manages the record that the save and load effects share, from its creation to its release.
// startAnimInstance creates the record and leaves it attached to the host's context, so later
// entry points get it back from the context instead of from a global. startAnimInit does that
// fetch and then works out the file path, while collectAnimElements fills the element list from
// the host's selection. The record owns that list, each element's name and the chosen channels,
// and releaseAnimInstance frees them together. Nearly every step returns a host status, where 0
// means success and any other value ends the sequence.
AnimInstance* animInstanceCreate(CustomContext context, int32_t mode)
{
    AnimInstance* record = (AnimInstance*)malloc(sizeof(AnimInstance));
    if (!record) return NULL;
    // Zeroing also covers the scene, the flags and the load window. With null pointers and zero
    // counts, animInstanceFree works on a record that was never filled.
    memset(record, 0, sizeof *record);
    record->elements = NULL;
    record->chosenChannels = NULL;
    record->elementCount = 0;
    record->chosenCount = 0;
    record->mode = mode;
    // A record the host does not hold could never reach cleanup; releasing it here and failing
    // the creation is the only way it is not lost.
    if (SAA_customContextSetInstanceData(context, record) != 0) {
        free(record);
        return NULL;
    }
    return record;
}

HostStatus animInstanceFree(AnimInstance* record)
{
    if (!record) return 0;
    // The names are separate allocations reached through the array, so they go before it. A name
    // that was never fetched is null, which free accepts.
    for (int32_t i = 0; i < record->elementCount; ++i) free(record->elements[i].name);
    free(record->elements);
    free(record->chosenChannels);
    free(record);
    return 0;
}

// Builds the list in local arrays and hands it to the record only once it is complete, so a
// failure before that point leaves the record's elements and count as they were.
HostStatus collectAnimElements(AnimInstance* record)
{
    int32_t selected = 0;
    HostStatus st = SAA_selectlistGetNbElements(&record->scene, &selected);
    if (st != 0) return st;
    if (selected < 1) {
        (void)showStatus(kStatusWarning, "No elements selected");
        return kAnimFailed;
    }

    ScratchArray<ElementHandle> picked(selected);
    ScratchArray<AnimElement> kept(selected);
    if (!picked || !kept) {
        (void)showStatus(kStatusInformation, "Cannot alloc memory");
        return kAnimFailed;
    }
    st = SAA_selectlistGetElements(&record->scene, selected, picked.data);
    if (st != 0) return st;

    int32_t count = 0;
    for (int32_t i = 0; i < selected; ++i) {
        int32_t chapter = 0;
        st = SAA_elementGetChapter(&record->scene, &picked[i], &chapter);
        if (st != 0) return st;
        if (chapter != kChapterModel && chapter != kChapterCamera && chapter != kChapterLight) continue;
        // A camera or light selected twice would be written twice under one name; models are
        // kept as often as they are selected.
        bool twice = false;
        if (chapter != kChapterModel) {
            // Only entries already kept are compared, so the first occurrence stays and selection
            // order is preserved. Two handles count as the same element when their chapter and
            // words[2] agree.
            for (int32_t j = 0; j < count && !twice; ++j)
                twice = kept[j].chapter == chapter && kept[j].element.words[2] == picked[i].words[2];
        }
        if (twice) continue;
        kept[count].element = picked[i];
        kept[count].chapter = chapter;
        // Must be null, not left unset: fetchAnimElementName and animInstanceFree both pass this
        // pointer to free.
        kept[count].name = NULL;
        ++count;
    }

    // Reached when something was selected but none of it was a model, camera or light.
    if (count == 0) {
        (void)showStatus(kStatusError, "No elements selected");
        return kAnimFailed;
    }
    // Ownership passes to the record here. The array has room for every selected element, but only
    // the first count entries were filled: with five selected, one of another kind and one a
    // repeated light, elementCount is 3 and loops must stop there.
    record->elements = kept.release();
    record->elementCount = count;
    return showStatusFormat(kStatusInformation, "%d valid elements selected", (int)count);
}

// Edits path in place, so it must hold kAnimPathSize bytes, and after a failure its content is not
// usable. With the database at /db, "walk" becomes "/db/ANIMATION/walk.ZR_ani", while "shots/walk"
// only gains the extension.
HostStatus buildAnimFilePath(CustomValueList list, char* path, int32_t mode)
{
    int32_t length = 0;
    HostStatus st = SAA_cusvalGetStringLength(list, "ANIMATION_FILE", &length);
    if (st != 0) return st;
    if (length < 0) length = 0;
    // A name cut to fit the buffer would name another file; it is refused instead.
    if (length >= kAnimPathSize) {
        (void)showStatus(kStatusError, "Animation file name too long");
        return kAnimFailed;
    }
    st = SAA_cusvalGetStringValue(list, "ANIMATION_FILE", length + 1, path);
    if (st != 0) return st;
    path[length] = '\0';
    if (path[0] == '\0') {
        (void)showStatus(kStatusError, "No animation file name given");
        return kAnimFailed;
    }

    if (!strstr(path, ".ZR_ani")) {
        static const char kExtension[] = ".ZR_ani";
        size_t used = strlen(path);
        // sizeof counts the terminator, so the extension needs 8 bytes: a name of 1016 characters
        // just fits in 1024, one of 1017 is refused.
        if (used + sizeof kExtension > (size_t)kAnimPathSize) {
            (void)showStatus(kStatusError, "Animation file name too long");
            return kAnimFailed;
        }
        memcpy(path + used, kExtension, sizeof kExtension);
    }

    // A bare name lives in the current database's animation directory; anything with a '/' is
    // taken as the user wrote it, relative or absolute.
    if (!strchr(path, '/')) {
        DatabaseHandle database = 0;
        st = SAA_databaseGetCurrent(&database, 1);
        if (st != 0) return st;
        int32_t directoryLength = 0;
        st = SAA_databaseGetPathLength(database, &directoryLength);
        if (st != 0) return st;
        if (directoryLength < 0) directoryLength = 0;
        if (directoryLength >= kAnimPathSize) {
            (void)showStatus(kStatusError, "Animation file name too long");
            return kAnimFailed;
        }
        char directory[kAnimPathSize];
        st = SAA_databaseGetPath(database, directoryLength + 1, directory);
        if (st != 0) return st;
        directory[directoryLength] = '\0';
        // A second buffer is needed because path is itself an input to the formatting, and
        // snprintf must not write over its own source.
        char built[kAnimPathSize];
        int written = snprintf(built, sizeof built, "%s/ANIMATION/%s", directory, path);
        // snprintf returns the length the full text needs, so a result of kAnimPathSize or more
        // means it was cut.
        if (written < 0 || written >= kAnimPathSize) {
            (void)showStatus(kStatusError, "Animation file name too long");
            return kAnimFailed;
        }
        memcpy(path, built, (size_t)written + 1);
    }

    if (mode == kAnimModeLoad) return showStatusFormat(kStatusInformation, "Reading file: %s", path);
    return showStatusFormat(kStatusInformation, "Writing file: %s", path);
}

HostStatus startAnimInstance(CustomContext context, int32_t mode, AnimInstance** record)
{
    *record = NULL;
    HostStatus st = showBanner("ZR_Load/SaveAnimation", "Motion", "2.00");
    if (st != 0) return st;
    st = SAA_errorSetFilter(5);
    if (st != 0) return st;
    st = SAA_sceneInitInternal("SDKv1.82.1");
    if (st != 0) return st;
    // Created after the host steps above, so a failure in those leaves nothing to release.
    AnimInstance* created = animInstanceCreate(context, mode);
    if (!created) return kAnimFailed;
    *record = created;
    return SAA_sceneGetCurrent(&created->scene);
}

// The table ends at a row with a null callback, and a row's items end at the first 0 or after 39
// entries. A failed registration stops at once and leaves the earlier ones in place.
HostStatus registerAnimBindings(CustomContext context, const CallbackBinding* table, AnimInstance* record)
{
    for (const CallbackBinding* row = table; row->callback; ++row) {
        for (int32_t i = 0; i < 39 && row->items[i] != 0; ++i) {
            HostStatus st = SAA_dialogitemAddCallback(context, row->items[i], row->callback, record);
            if (st != 0) return st;
        }
    }
    return 0;
}

HostStatus releaseAnimInstance(CustomContext context)
{
    // The filter's status cannot stop the release: the record would be lost with the instance.
    (void)SAA_errorSetFilter(5);
    void* record = NULL;
    HostStatus st = SAA_customContextGetInstanceData(context, &record);
    if (st != 0) return st;
    // A context without a record gives null here, which animInstanceFree accepts, so cleanup still
    // returns 0.
    return animInstanceFree((AnimInstance*)record);
}

HostStatus fetchAnimInstance(CustomContext context, AnimInstance** record)
{
    void* attached = NULL;
    HostStatus st = SAA_customContextGetInstanceData(context, &attached);
    if (st != 0) return st;
    // Unlike in releaseAnimInstance, a missing record is an error here, because callers go on to
    // use it.
    if (!attached) return kAnimFailed;
    *record = (AnimInstance*)attached;
    return 0;
}

HostStatus startAnimInit(CustomContext context, const char* banner, int32_t mode, AnimInstance** record,
                         CustomValueList* list, char* path)
{
    HostStatus st = SAA_errorSetFilter(5);
    if (st != 0) return st;
    st = showStatus(kStatusInformation, banner);
    if (st != 0) return st;
    st = fetchAnimInstance(context, record);
    if (st != 0) return st;
    st = SAA_customContextGetCustomValueList(context, list);
    if (st != 0) return st;
    return buildAnimFilePath(*list, path, mode);
}

HostStatus fetchAnimElementName(SceneHandle* scene, AnimElement* element)
{
    // A second init fetches the names again; the first ones go first.
    free(element->name);
    // Cleared at once so that a failure below leaves null rather than a freed pointer, which
    // animInstanceFree would free again.
    element->name = NULL;
    int32_t length = 0;
    HostStatus st = SAA_elementGetNameLength(scene, &element->element, &length);
    if (st != 0) return st;
    if (length < 0) length = 0;
    char* name = (char*)malloc((size_t)length + 1);
    if (!name) return kAnimFailed;
    st = SAA_elementGetName(scene, &element->element, length + 1, name);
    if (st != 0) {
        free(name);
        return st;
    }
    name[length] = '\0';
    element->name = name;
    return 0;
}
