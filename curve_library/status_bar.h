// Status-bar messages, shown the same way by every library; header only, so the libraries that do
// not link the curve library use it too. Callers pass the literal text so that a search for a
// message finds the one place that shows it.
#ifndef ZR_CURVE_LIBRARY_STATUS_BAR_H
#define ZR_CURVE_LIBRARY_STATUS_BAR_H

#include <stdarg.h>
#include <stdio.h>

#include "saa.h"

static inline HostStatus showStatus(int32_t level, const char* text)
{
    return SAA_statusBarSet(text, level);
}

// Element names and paths can be longer than any fixed buffer; the shown text is cut, never the
// data it describes.
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
static inline HostStatus showStatusFormat(int32_t level, const char* format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return SAA_statusBarSet(text, level);
}

// The line every effect shows when it starts, at level 1.
static inline HostStatus showBanner(const char* effect, const char* module, const char* version)
{
    return showStatusFormat(kStatusInformation, "Name: %s, Module: %s, Version: %s", effect, module, version);
}

#endif  // ZR_CURVE_LIBRARY_STATUS_BAR_H
