// The converter as a child process: started directly with its argument vector (never through a
// command interpreter), its standard error sent to a log file created anew, its standard output
// left as the host's, and waited for.
#include "import_kit.h"

#include "curve_library/array_alloc.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace {

#if defined(_WIN32)

// The whole command line: each argument quoted as the C runtime splits it back, one blank apart.
char* buildCommandLine(char* const* arguments)
{
    size_t length = 1;
    for (char* const* a = arguments; *a; ++a) length += quoteWindowsArgument(*a, NULL) + 1;
    char* line = length < (size_t)INT32_MAX ? (char*)allocArray((int32_t)length, 1) : NULL;
    if (!line) return NULL;
    size_t at = 0;
    for (char* const* a = arguments; *a; ++a) {
        if (at > 0) line[at++] = ' ';
        at += quoteWindowsArgument(*a, line + at);
    }
    line[at] = '\0';
    return line;
}

// A standard handle the child may inherit, or null when the host has none.
HANDLE inheritableCopy(DWORD which)
{
    HANDLE original = GetStdHandle(which);
    HANDLE copy = NULL;
    if (original == NULL || original == INVALID_HANDLE_VALUE) return NULL;
    if (!DuplicateHandle(GetCurrentProcess(), original, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
        return NULL;
    return copy;
}

void closeIfOpen(HANDLE handle)
{
    if (handle) CloseHandle(handle);
}

void logNotStarted(HANDLE log, const char* program, DWORD error)
{
    char line[2048];
    int length = snprintf(line, sizeof line, "Cannot start %s: Windows error %lu\n", program, (unsigned long)error);
    if (length < 0) return;
    if (length >= (int)sizeof line) length = (int)sizeof line - 1;
    DWORD written = 0;
    WriteFile(log, line, (DWORD)length, &written, NULL);
}

int32_t startAndWait(const char* program, char* const* arguments, HANDLE log)
{
    // The program's own name, so that nothing is searched for: no PATH, no other extension.
    char application[kImportTextSize + 8];
    snprintf(application, sizeof application, "%s.exe", program);
    char* line = buildCommandLine(arguments);
    if (!line) return kConverterNoMemory;
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inheritableCopy(STD_INPUT_HANDLE);
    startup.hStdOutput = inheritableCopy(STD_OUTPUT_HANDLE);
    startup.hStdError = log;
    PROCESS_INFORMATION process;
    memset(&process, 0, sizeof process);
    BOOL started = CreateProcessA(application, line, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process);
    DWORD error = started ? 0 : GetLastError();
    free(line);
    closeIfOpen(startup.hStdInput);
    closeIfOpen(startup.hStdOutput);
    if (!started) {
        logNotStarted(log, program, error);
        return kConverterNotStarted;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return kConverterRan;
}

#else

void logNotStarted(int log, const char* program, int error)
{
    char line[2048];
    int length = snprintf(line, sizeof line, "Cannot start %s: %s\n", program, strerror(error));
    if (length < 0) return;
    if (length >= (int)sizeof line) length = (int)sizeof line - 1;
    ssize_t written = write(log, line, (size_t)length);
    (void)written;
}

int32_t startAndWait(const char* program, char* const* arguments, int log)
{
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        logNotStarted(log, program, ENOMEM);
        return kConverterNotStarted;
    }
    int error = posix_spawn_file_actions_adddup2(&actions, log, STDERR_FILENO);
    pid_t child = 0;
    // The exact path: posix_spawn, unlike posix_spawnp, searches nothing.
    if (error == 0) error = posix_spawn(&child, program, &actions, NULL, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        logNotStarted(log, program, error);
        return kConverterNotStarted;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return kConverterRan;
}

#endif

}  // namespace

int32_t runConverter(const char* program, char* const* arguments, const char* logPath)
{
#if defined(_WIN32)
    SECURITY_ATTRIBUTES inherit;
    inherit.nLength = sizeof inherit;
    inherit.lpSecurityDescriptor = NULL;
    inherit.bInheritHandle = TRUE;
    HANDLE log = CreateFileA(logPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, NULL);
    if (log == INVALID_HANDLE_VALUE) return kConverterNoLog;
    int32_t run = startAndWait(program, arguments, log);
    CloseHandle(log);
    return run;
#else
    // A link planted at the log's name is refused, never followed: the log is written with the
    // host's rights. Close-on-exec keeps it from every child but the converter, which gets it as
    // its standard error.
    int log = open(logPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (log < 0) return kConverterNoLog;
    int32_t run = startAndWait(program, arguments, log);
    close(log);
    return run;
#endif
}
