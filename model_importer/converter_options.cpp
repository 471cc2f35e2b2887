// The converter's arguments: the argument list itself, the custom values of both dialogs turned
// into options row by row, and numbers printed alike whatever the locale.
#include "import_kit.h"

#include "curve_library/array_alloc.h"

#include <locale.h>
#include <stdlib.h>
#include <string.h>

namespace {

enum OptionKind : int32_t {
    kOptionState,     // the argument alone, when the state is on
    kOptionInt,       // the argument and the value, when it is not the default
    kOptionFloat,     // the argument and the value, when it is not the default
    kOptionListed,    // the argument and the value, only when it is one of kListedRoughness
    kOptionText,      // the argument and the text, when it is not empty
    kOptionRadio      // the argument and the text, when the radio state is on and the text not empty
};

enum OptionEffect : int32_t {
    kSetsNothing,
    kSetsConvertOnly,
    kSetsModelsOnly
};

struct OptionRow {
    OptionKind kind;
    const char* keyword;      // for a radio row: its state
    const char* argument;
    const char* textKeyword;  // radio rows only
    int32_t intDefault;
    float floatDefault;
    int32_t decimals;
    OptionEffect effect;
};

constexpr OptionRow state(const char* keyword, const char* argument, OptionEffect effect = kSetsNothing)
{
    return {kOptionState, keyword, argument, nullptr, 0, 0.0f, 0, effect};
}
constexpr OptionRow integer(const char* keyword, const char* argument, int32_t unless)
{
    return {kOptionInt, keyword, argument, nullptr, unless, 0.0f, 0, kSetsNothing};
}
constexpr OptionRow real(const char* keyword, const char* argument, float unless)
{
    return {kOptionFloat, keyword, argument, nullptr, 0, unless, 6, kSetsNothing};
}
constexpr OptionRow listed(const char* keyword, const char* argument)
{
    return {kOptionListed, keyword, argument, nullptr, 0, 0.0f, 1, kSetsNothing};
}
constexpr OptionRow text(const char* keyword, const char* argument)
{
    return {kOptionText, keyword, argument, nullptr, 0, 0.0f, 0, kSetsNothing};
}
constexpr OptionRow radio(const char* stateKeyword, const char* textKeyword, const char* argument)
{
    return {kOptionRadio, stateKeyword, argument, textKeyword, 0, 0.0f, 0, kSetsNothing};
}

// The converter knows these values of "r_op" only; any other (its default 3.5 among them) is
// left to the converter's own default. Compared as the dialog's 32-bit floats.
constexpr float kListedRoughness[] = {2.1f, 2.5f, 2.6f, 2.62f, 2.65f, 3.0f};

constexpr OptionRow kDxfOptions[] = {
    state("A_op", "-A", kSetsConvertOnly),
    state("C_op", "-C"),
    state("G_op", "-G"),
    state("s_op", "-s"),
    state("M_op", "-M", kSetsModelsOnly),
    integer("m_op", "-m", 250),
    real("p_op", "-p", 0.0f),
    listed("r_op", "-r"),
    text("c_op", "-c"),
    radio("RADIO_D_op", "D_op", "-D"),
    radio("RADIO_d_op", "d_op", "-d"),
    radio("RADIO_K_op", "K_op", "-K"),
    radio("RADIO_k_op", "k_op", "-k"),
};

constexpr OptionRow kIgesOptions[] = {
    state("A_op", "-A", kSetsConvertOnly),
    state("C_op", "-C"),
    state("f_op", "-f"),
    state("F_op", "-F"),
    state("L_op", "-L"),
    state("l_op", "-l"),
    state("M_op", "-M", kSetsModelsOnly),
    real("e_op", "-e", 0.01f),
    integer("m_op", "-m", 250),
    real("p_op", "-p", 0.0f),
    listed("r_op", "-r"),
    integer("S_op", "-S", 3),
    integer("s_op", "-s", 3),
    integer("T_op", "-T", 3),
    integer("t_op", "-t", 3),
};

// Four fixed, at most two for each option row, then -R, -o, the two names, the program and the null.
static_assert(4 + 2 * (sizeof kDxfOptions / sizeof kDxfOptions[0]) + 8 <= kMaxArguments, "argument list too short");
static_assert(4 + 2 * (sizeof kIgesOptions / sizeof kIgesOptions[0]) + 8 <= kMaxArguments, "argument list too short");

bool isListedRoughness(float value)
{
    for (float listedValue : kListedRoughness)
        if (value == listedValue) return true;
    return false;
}

void addNumber(ArgumentList* list, const char* argument, double value, int32_t decimals)
{
    char number[512];
    formatFixed(number, sizeof number, value, decimals);
    argumentsAdd(list, argument);
    argumentsAdd(list, number);
}

// Adds the argument and the custom value's text when the text is not empty.
HostStatus addText(ArgumentList* list, CustomValueList values, const char* keyword, const char* argument)
{
    char* value = NULL;
    HostStatus st = readCustomString(values, keyword, &value);
    if (st != 0) return st;
    if (value[0] != '\0') {
        argumentsAdd(list, argument);
        argumentsAdd(list, value);
    }
    free(value);
    return 0;
}

HostStatus addOption(ImportKitInstance* record, CustomValueList values, const OptionRow& row, ArgumentList* list)
{
    int16_t on = 0;
    int32_t whole = 0;
    float real = 0.0f;
    HostStatus st = 0;
    switch (row.kind) {
    case kOptionState:
        st = SAA_cusvalGetStateValue(values, row.keyword, &on);
        if (st != 0 || !on) return st;
        argumentsAdd(list, row.argument);
        if (row.effect == kSetsConvertOnly) record->convertOnly = 1;
        if (row.effect == kSetsModelsOnly) record->modelsOnly = 1;
        return 0;
    case kOptionInt: {
        st = SAA_cusvalGetIntValue(values, row.keyword, &whole);
        if (st != 0 || whole == row.intDefault) return st;
        char number[16];
        snprintf(number, sizeof number, "%d", (int)whole);
        argumentsAdd(list, row.argument);
        argumentsAdd(list, number);
        return 0;
    }
    case kOptionFloat:
        st = SAA_cusvalGetFloatValue(values, row.keyword, &real);
        if (st != 0 || real == row.floatDefault) return st;
        addNumber(list, row.argument, real, row.decimals);
        return 0;
    case kOptionListed:
        st = SAA_cusvalGetFloatValue(values, row.keyword, &real);
        if (st != 0 || !isListedRoughness(real)) return st;
        addNumber(list, row.argument, real, row.decimals);
        return 0;
    case kOptionText:
        return addText(list, values, row.keyword, row.argument);
    case kOptionRadio:
        st = SAA_cusvalGetStateValue(values, row.keyword, &on);
        if (st != 0 || !on) return st;
        return addText(list, values, row.textKeyword, row.argument);
    }
    return 0;
}

HostStatus buildOptions(ImportKitInstance* record, CustomValueList values, const OptionRow* rows, size_t count,
                        ArgumentList* list)
{
    record->modelsOnly = 0;
    record->convertOnly = 0;
    for (size_t i = 0; i < count; ++i) {
        HostStatus st = addOption(record, values, rows[i], list);
        if (st != 0) return st;
    }
    return list->failed ? kImportFailed : 0;
}

}  // namespace

void argumentsStart(ArgumentList* list)
{
    list->count = 0;
    list->tooLong = false;
    list->failed = false;
    list->items[0] = NULL;
}

namespace {

// The two texts as one block of the list's own; null when it cannot be allocated. An entry over the
// text limit marks the list.
char* joinedCopy(ArgumentList* list, const char* first, const char* second)
{
    size_t a = strlen(first);
    size_t b = strlen(second);
    char* copy = a + b < (size_t)INT32_MAX ? (char*)allocArray((int32_t)(a + b + 1), 1) : NULL;
    if (!copy) {
        list->failed = true;
        return NULL;
    }
    memcpy(copy, first, a);
    memcpy(copy + a, second, b + 1);
    if (a + b > (size_t)kImportTextLimit) list->tooLong = true;
    return copy;
}

}  // namespace

void argumentsAddJoined(ArgumentList* list, const char* first, const char* second)
{
    if (list->failed) return;
    // One slot stays for the terminating null that the process start needs.
    if (list->count >= kMaxArguments - 1) {
        list->failed = true;
        return;
    }
    char* copy = joinedCopy(list, first, second);
    if (!copy) return;
    list->items[list->count++] = copy;
    list->items[list->count] = NULL;
}

void argumentsAdd(ArgumentList* list, const char* text) { argumentsAddJoined(list, text, ""); }

void argumentsSetProgram(ArgumentList* list, const char* program)
{
    if (list->failed || list->count == 0) return;
    char* copy = joinedCopy(list, program, "");
    if (!copy) return;
    free(list->items[0]);
    list->items[0] = copy;
}

void argumentsRelease(ArgumentList* list)
{
    for (int32_t i = 0; i < list->count; ++i) free(list->items[i]);
    list->count = 0;
    list->items[0] = NULL;
}

HostStatus readCustomString(CustomValueList values, const char* keyword, char** text)
{
    int32_t length = 0;
    HostStatus st = SAA_cusvalGetStringLength(values, keyword, &length);
    if (st != 0) return st;
    if (length < 0 || length == INT32_MAX) return kImportFailed;
    char* value = (char*)allocArray(length + 1, 1);
    if (!value) return kImportFailed;
    value[0] = '\0';
    st = SAA_cusvalGetStringValue(values, keyword, length + 1, value);
    if (st != 0) {
        free(value);
        return st;
    }
    *text = value;
    return 0;
}

void formatFixed(char* buffer, size_t size, double value, int decimals)
{
    snprintf(buffer, size, "%.*f", decimals, value);
    // The C library prints the locale's decimal point; the converter reads '.'.
    const struct lconv* conventions = localeconv();
    const char* point = conventions && conventions->decimal_point ? conventions->decimal_point : ".";
    if (point[0] == '\0' || strcmp(point, ".") == 0) return;
    char* found = strstr(buffer, point);
    if (!found) return;
    size_t pointLength = strlen(point);
    *found = '.';
    memmove(found + 1, found + pointLength, strlen(found + pointLength) + 1);
}

HostStatus buildDxfOptions(ImportKitInstance* record, CustomValueList values, ArgumentList* list)
{
    return buildOptions(record, values, kDxfOptions, sizeof kDxfOptions / sizeof kDxfOptions[0], list);
}

HostStatus buildIgesOptions(ImportKitInstance* record, CustomValueList values, ArgumentList* list)
{
    return buildOptions(record, values, kIgesOptions, sizeof kIgesOptions / sizeof kIgesOptions[0], list);
}
