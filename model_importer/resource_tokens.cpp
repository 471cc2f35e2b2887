// The host's database resource files: runs of characters split by blanks, tabs and line ends.
// Both files and every lookup read them through this one reader.
#include "import_kit.h"

#include <string.h>

namespace {

bool isSeparator(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The next character, or EOF; refills the buffer a block at a time.
int nextCharacter(TokenReader* reader)
{
    if (reader->position == reader->end) {
        size_t n = fread(reader->buffer, 1, sizeof reader->buffer, reader->file);
        if (n == 0) return EOF;
        reader->position = 0;
        reader->end = (int32_t)n;
    }
    return (unsigned char)reader->buffer[reader->position++];
}

}  // namespace

void tokenReaderStart(TokenReader* reader, FILE* file)
{
    rewind(file);
    reader->file = file;
    reader->position = 0;
    reader->end = 0;
}

int32_t readResourceToken(TokenReader* reader, char* token)
{
    int c = nextCharacter(reader);
    while (c != EOF && isSeparator(c)) c = nextCharacter(reader);
    if (c == EOF) {
        token[0] = '\0';
        return kTokenEnd;
    }
    int32_t length = 0;
    bool holdsNul = false;
    // A token longer than the limit is read to its end, so that its tail never passes for the
    // next token.
    for (; c != EOF && !isSeparator(c); c = nextCharacter(reader)) {
        if (length < kImportTextSize) token[length++] = (char)c;
        holdsNul = holdsNul || c == '\0';
    }
    // A NUL byte would cut the name or directory short where it is used as text.
    if (length > kImportTextLimit || holdsNul) {
        token[0] = '\0';
        return kTokenUnusable;
    }
    token[length] = '\0';
    return kTokenText;
}

HostStatus forEachDatabaseName(FILE* file, DatabaseNameSink sink, void* cookie)
{
    TokenReader reader;
    char token[kImportTextSize];
    tokenReaderStart(&reader, file);
    for (int32_t kind = readResourceToken(&reader, token); kind != kTokenEnd; kind = readResourceToken(&reader, token)) {
        if (kind != kTokenText || strcmp(token, "DATABASE") != 0) continue;
        kind = readResourceToken(&reader, token);
        if (kind == kTokenEnd) break;
        if (kind != kTokenText) continue;
        HostStatus st = sink(cookie, token);
        if (st != 0) return st;
    }
    return 0;
}

bool findDatabasePath(FILE* file, const char* name, char* path)
{
    TokenReader reader;
    char token[kImportTextSize];
    tokenReaderStart(&reader, file);
    for (int32_t kind = readResourceToken(&reader, token); kind != kTokenEnd; kind = readResourceToken(&reader, token)) {
        if (kind != kTokenText || strcmp(token, name) != 0) continue;
        // The token between the name and its directory is the host's; only the directory is read.
        if (readResourceToken(&reader, token) == kTokenEnd) return true;
        if (readResourceToken(&reader, token) == kTokenText) memcpy(path, token, strlen(token) + 1);
        return true;
    }
    return false;
}
