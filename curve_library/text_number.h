// Numbers as text with '.' as the decimal point whatever the process locale, so that files
// written on one machine read back on any other.
#ifndef ZR_CURVE_LIBRARY_TEXT_NUMBER_H
#define ZR_CURVE_LIBRARY_TEXT_NUMBER_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

// As snprintf(buffer, size, "%.*f", decimals, value) in the C locale; returns the length the
// full text has, as snprintf does.
int textFormatFixed(char* buffer, size_t size, double value, int decimals);
// The decimal point the C library prints with under the present locale. Many numbers formatted
// together share one look-up: the answer only changes when the locale is set.
const char* textDecimalPoint(void);
// As textFormatFixed, with the point textDecimalPoint gave.
int textFormatFixedWithPoint(char* buffer, size_t size, double value, int decimals, const char* point);
// Writes the same text to the file; returns its length, or a negative value on a write error.
int textWriteFixed(FILE* file, double value, int decimals);
// Skip blanks and tabs, then read one number written with '.'; *end (when not null) receives
// the position after it. 1 when a number was read, else 0 with *end at the text's start.
int textParseFloat(const char* text, float* value, const char** end);
// The same for a decimal integer; a value outside int32 is not read.
int textParseInt(const char* text, int32_t* value, const char** end);

#endif  // ZR_CURVE_LIBRARY_TEXT_NUMBER_H
