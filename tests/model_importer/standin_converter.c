/* A stand-in for the host's converter programs, copied by the tests to the converter's place in
 * the host installation. It records its arguments as its C runtime parsed them, writes a line to
 * standard error and one to standard output, and then does what the control file beside it says:
 *
 *   sleep <milliseconds>
 *   copy <from><TAB><to>        a file, e.g. a scene into the database's SCENES folder
 *   exit <code>
 *
 * Files beside it, for a program copied to <dir>/dxf2soft: <dir>/dxf2soft.control (read),
 * <dir>/dxf2soft.args (each argument followed by a NUL byte) and <dir>/dxf2soft.fds (the file each
 * inherited descriptor or handle past the standard three is open on, one a line). */
#if !defined(_WIN32)
#define _POSIX_C_SOURCE 200809L
#endif

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0600   /* GetFinalPathNameByHandleA */
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <time.h>
#include <unistd.h>
#endif

enum { kPathSize = 4096 };

static int ownPath(char* path)
{
#if defined(_WIN32)
    DWORD n = GetModuleFileNameA(NULL, path, kPathSize);
    if (n == 0 || n >= kPathSize) return 0;
    /* Drop the extension: the files beside it are named after the program. */
    char* dot = strrchr(path, '.');
    char* slash = strrchr(path, '\\');
    if (dot && (!slash || dot > slash)) *dot = '\0';
    return 1;
#else
    ssize_t n = readlink("/proc/self/exe", path, kPathSize - 1);
    if (n <= 0) return 0;
    path[n] = '\0';
    return 1;
#endif
}

static void waitFor(long milliseconds)
{
#if defined(_WIN32)
    Sleep((DWORD)milliseconds);
#else
    struct timespec t;
    t.tv_sec = milliseconds / 1000;
    t.tv_nsec = (milliseconds % 1000) * 1000000L;
    nanosleep(&t, NULL);
#endif
}

static void copyFile(const char* from, const char* to)
{
    FILE* in = fopen(from, "rb");
    FILE* out = in ? fopen(to, "wb") : NULL;
    char buffer[4096];
    size_t n;
    if (in && out)
        while ((n = fread(buffer, 1, sizeof buffer, in)) > 0) fwrite(buffer, 1, n, out);
    if (out) fclose(out);
    if (in) fclose(in);
}

static void recordArguments(const char* self, int argc, char** argv)
{
    char path[kPathSize + 16];
    snprintf(path, sizeof path, "%s.args", self);
    FILE* out = fopen(path, "wb");
    if (!out) return;
    for (int i = 1; i < argc; ++i) fwrite(argv[i], 1, strlen(argv[i]) + 1, out);
    fclose(out);
}

/* The file an inherited descriptor or handle names, or 0 when it names none. */
static int openFileName(int slot, char* target, size_t size)
{
#if defined(_WIN32)
    HANDLE handle = (HANDLE)(intptr_t)(slot * 4);
    if (handle == GetStdHandle(STD_INPUT_HANDLE) || handle == GetStdHandle(STD_OUTPUT_HANDLE) ||
        handle == GetStdHandle(STD_ERROR_HANDLE))
        return 0;
    if (GetFileType(handle) != FILE_TYPE_DISK) return 0;
    DWORD n = GetFinalPathNameByHandleA(handle, target, (DWORD)size, 0);
    return n > 0 && n < size;
#else
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", slot);
    ssize_t n = readlink(link, target, size - 1);
    if (n <= 0) return 0;
    target[n] = '\0';
    return 1;
#endif
}

/* Everything inherited past the standard three: the names of the files the handles are open on. */
static void recordDescriptors(const char* self)
{
    char path[kPathSize + 16];
    snprintf(path, sizeof path, "%s.fds", self);
    char names[16384];
    size_t used = 0;
    names[0] = '\0';
    for (int slot = 3; slot < 1024; ++slot) {
        char target[kPathSize];
        if (!openFileName(slot, target, sizeof target)) continue;
        int w = snprintf(names + used, sizeof names - used, "%s\n", target);
        if (w > 0 && (size_t)w < sizeof names - used) used += (size_t)w;
    }
    FILE* out = fopen(path, "wb");
    if (!out) return;
    fputs(names, out);
    fclose(out);
}

int main(int argc, char** argv)
{
    char self[kPathSize];
    if (!ownPath(self)) return 100;
    recordDescriptors(self);
    recordArguments(self, argc, argv);
#if defined(_WIN32)
    /* The same bytes in the log on every build. */
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    fprintf(stderr, "stand-in converter: error output\n");
    fflush(stderr);
    printf("stand-in converter: standard output\n");
    fflush(stdout);

    char path[kPathSize + 16];
    snprintf(path, sizeof path, "%s.control", self);
    FILE* control = fopen(path, "rb");
    if (!control) return 0;
    int code = 0;
    char line[2 * kPathSize];
    while (fgets(line, sizeof line, control)) {
        line[strcspn(line, "\r\n")] = '\0';
        if (strncmp(line, "sleep ", 6) == 0) waitFor(strtol(line + 6, NULL, 10));
        if (strncmp(line, "exit ", 5) == 0) code = (int)strtol(line + 5, NULL, 10);
        if (strncmp(line, "copy ", 5) == 0) {
            char* tab = strchr(line + 5, '\t');
            if (!tab) continue;
            *tab = '\0';
            copyFile(line + 5, tab + 1);
        }
    }
    fclose(control);
    return code;
}
