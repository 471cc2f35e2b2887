// Captures what the process writes to its standard error stream (file descriptor 2) between
// construction and text(), so that a test can read a plug-in's message to stderr. The plug-in and
// the test share the C runtime's descriptor table, so redirecting descriptor 2 reaches both.
#ifndef ZR_TESTS_SUPPORT_STDERR_CAPTURE_H
#define ZR_TESTS_SUPPORT_STDERR_CAPTURE_H

#include <cstdio>
#include <string>

#if defined(_WIN32)
#include <io.h>
#define ZR_DUP _dup
#define ZR_DUP2 _dup2
#define ZR_CLOSE _close
#define ZR_FILENO _fileno
#else
#include <unistd.h>
#define ZR_DUP dup
#define ZR_DUP2 dup2
#define ZR_CLOSE close
#define ZR_FILENO fileno
#endif

namespace zrtest {

struct StderrCapture {
    std::FILE* sink = nullptr;
    int saved = -1;

    StderrCapture()
    {
        std::fflush(stderr);
        sink = std::tmpfile();
        if (!sink) return;
        saved = ZR_DUP(2);
        ZR_DUP2(ZR_FILENO(sink), 2);
    }
    ~StderrCapture()
    {
        restore();
        if (sink) std::fclose(sink);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Ends the capture and gives what was written.
    std::string text()
    {
        restore();
        std::string out;
        if (!sink) return out;
        std::rewind(sink);
        char buffer[512];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, sink)) > 0) out.append(buffer, n);
        return out;
    }

private:
    void restore()
    {
        if (saved < 0) return;
        std::fflush(stderr);
        ZR_DUP2(saved, 2);
        ZR_CLOSE(saved);
        saved = -1;
    }
};

}  // namespace zrtest

#endif  // ZR_TESTS_SUPPORT_STDERR_CAPTURE_H
