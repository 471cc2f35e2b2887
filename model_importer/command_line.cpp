// Windows hands a program one command line, which its C runtime splits back into arguments: an
// argument is quoted so that the split gives it back exactly.
#include "import_kit.h"

#include <string.h>

namespace {

bool needsQuotes(const char* argument)
{
    return argument[0] == '\0' || strpbrk(argument, " \t\n\v\"") != NULL;
}

void put(char* out, size_t* length, char c)
{
    if (out) out[*length] = c;
    ++*length;
}

void putBackslashes(char* out, size_t* length, size_t count)
{
    for (size_t i = 0; i < count; ++i) put(out, length, '\\');
}

}  // namespace

size_t quoteWindowsArgument(const char* argument, char* out)
{
    size_t length = 0;
    if (!needsQuotes(argument)) {
        for (const char* c = argument; *c; ++c) put(out, &length, *c);
        return length;
    }
    put(out, &length, '"');
    for (const char* c = argument;; ++c) {
        // Backslashes are literal unless a quote follows them: then each is doubled and the quote
        // escaped; before the closing quote they are doubled alone.
        size_t backslashes = 0;
        while (*c == '\\') {
            ++backslashes;
            ++c;
        }
        if (*c == '\0') {
            putBackslashes(out, &length, backslashes * 2);
            break;
        }
        if (*c == '"') {
            putBackslashes(out, &length, backslashes * 2 + 1);
        } else {
            putBackslashes(out, &length, backslashes);
        }
        put(out, &length, *c);
    }
    put(out, &length, '"');
    return length;
}
