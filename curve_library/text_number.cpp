// Locale-independent number text. The C library formats and parses with the locale's decimal
// point; these swap it for '.' on the way out and back on the way in.
#include "curve_library/text_number.h"

#include <errno.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Long enough for "%.10f" of any double (at most 321 characters).
constexpr size_t kFormatBuffer = 512;
// Longer than any number these files hold; a longer token is refused rather than cut.
constexpr size_t kTokenBuffer = 128;

const char* localeDecimalPoint()
{
    const struct lconv* conventions = localeconv();
    if (!conventions || !conventions->decimal_point || !conventions->decimal_point[0]) return ".";
    return conventions->decimal_point;
}

bool isDot(const char* point) { return point[0] == '.' && point[1] == '\0'; }

// Replaces the given decimal point in a formatted number by '.'; returns the new length.
int useDotDecimalPoint(char* text, int length, const char* point)
{
    if (isDot(point)) return length;
    char* found = strstr(text, point);
    if (!found) return length;
    size_t pointLength = strlen(point);
    *found = '.';
    memmove(found + 1, found + pointLength, strlen(found + pointLength) + 1);
    return length - (int)(pointLength - 1);
}

// Some C libraries' strtof reads the locale's decimal point, others always '.': ask this one.
const char* parserDecimalPoint()
{
    char* end = NULL;
    static const char probe[] = "0.5";
    float half = strtof(probe, &end);
    if (half == 0.5f && end && *end == '\0') return ".";
    return localeDecimalPoint();
}

const char* skipBlanks(const char* text)
{
    while (*text == ' ' || *text == '\t') ++text;
    return text;
}

// Characters a number token may hold: digits, signs, the point, and letters for exponents, hex
// digits, infinities and NaNs; strtof decides how much of it is the number.
bool isNumberCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' || c == '-' ||
           c == '.';
}

}  // namespace

const char* textDecimalPoint(void) { return localeDecimalPoint(); }

int textFormatFixed(char* buffer, size_t size, double value, int decimals)
{
    return textFormatFixedWithPoint(buffer, size, value, decimals, localeDecimalPoint());
}

int textFormatFixedWithPoint(char* buffer, size_t size, double value, int decimals, const char* point)
{
    if (!point || !point[0]) point = ".";
    // With '.' already the library's point there is nothing to swap, nor any need for a copy.
    if (isDot(point)) {
        int length = snprintf(buffer, size, "%.*f", decimals, value);
        if (length < 0 && size > 0) buffer[0] = '\0';
        return length;
    }
    char local[kFormatBuffer];
    int length = snprintf(local, sizeof local, "%.*f", decimals, value);
    if (length < 0) {
        if (size > 0) buffer[0] = '\0';
        return length;
    }
    if ((size_t)length >= sizeof local) {
        // Only absurd decimal counts get here; format in place, as much as fits.
        length = snprintf(buffer, size, "%.*f", decimals, value);
        if (length >= 0 && size > 0) useDotDecimalPoint(buffer, (int)strlen(buffer), point);
        return length;
    }
    length = useDotDecimalPoint(local, length, point);
    if (size == 0) return length;
    size_t shown = (size_t)length < size ? (size_t)length : size - 1;
    memcpy(buffer, local, shown);
    buffer[shown] = '\0';
    return length;
}

int textWriteFixed(FILE* file, double value, int decimals)
{
    char local[kFormatBuffer];
    int length = textFormatFixed(local, sizeof local, value, decimals);
    if (length < 0) return length;
    if ((size_t)length < sizeof local) return fputs(local, file) < 0 ? -1 : length;
    char* text = (char*)malloc((size_t)length + 1);
    if (!text) return -1;
    textFormatFixed(text, (size_t)length + 1, value, decimals);
    int written = fputs(text, file) < 0 ? -1 : length;
    free(text);
    return written;
}

int textParseFloat(const char* text, float* value, const char** end)
{
    if (end) *end = text;
    const char* start = skipBlanks(text);
    size_t length = 0;
    while (length < kTokenBuffer - 1 && isNumberCharacter(start[length])) ++length;
    if (length == 0) return 0;

    // The token again, with the parser's decimal point in place of the first '.'.
    const char* point = parserDecimalPoint();
    size_t pointLength = strlen(point);
    char local[2 * kTokenBuffer];
    size_t dot = length;
    size_t used = 0;
    for (size_t i = 0; i < length; ++i) {
        if (start[i] == '.' && dot == length && pointLength < kTokenBuffer) {
            dot = i;
            memcpy(local + used, point, pointLength);
            used += pointLength;
            continue;
        }
        local[used++] = start[i];
    }
    local[used] = '\0';

    char* parsedEnd = NULL;
    float parsed = strtof(local, &parsedEnd);
    size_t consumed = (size_t)(parsedEnd - local);
    if (consumed == 0) return 0;
    if (dot < length && consumed > dot) consumed -= pointLength - 1;
    // A number that runs on past the token buffer is refused, not read in part.
    if (consumed == length && isNumberCharacter(start[length])) return 0;
    *value = parsed;
    if (end) *end = start + consumed;
    return 1;
}

int textParseInt(const char* text, int32_t* value, const char** end)
{
    if (end) *end = text;
    const char* start = skipBlanks(text);
    // strtol would skip line ends and other white space; a number must start here.
    if (!((*start >= '0' && *start <= '9') || *start == '+' || *start == '-')) return 0;
    errno = 0;
    char* parsedEnd = NULL;
    long parsed = strtol(start, &parsedEnd, 10);
    if (parsedEnd == start) return 0;
    if (errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX) return 0;
    *value = (int32_t)parsed;
    if (end) *end = parsedEnd;
    return 1;
}
