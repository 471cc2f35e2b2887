// Canary for the build set-up: numbers and text must come out byte-identical on every build.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// A macro keeps each format a literal, so -Wformat=2 still checks it.
#define ZR_FORMAT(fmt, v) format_into(buf, std::snprintf(buf, sizeof buf, fmt, v))

std::string format_into(const char* buf, int n) {
    return n < 0 ? std::string("<error>") : std::string(buf);
}

}  // namespace

TEST(Smoke, PrintfMatchesGlibc) {
    char buf[64];
    // msvcrt's own printf rounds and pads differently; the mingw ANSI stdio must be in use.
    EXPECT_EQ(ZR_FORMAT("%.10f", 0.1), "0.1000000000");
    EXPECT_EQ(ZR_FORMAT("%.10f", 2.5e-11), "0.0000000000");
    EXPECT_EQ(ZR_FORMAT("%g", 1e-5), "1e-05");
    EXPECT_EQ(ZR_FORMAT("%.3e", 12345.678), "1.235e+04");
    std::snprintf(buf, sizeof buf, "%zu|%lld", sizeof(int), 1234567890123LL);
    EXPECT_STREQ(buf, "4|1234567890123");
}

TEST(Smoke, DoubleArithmeticIsNotExtended) {
    char buf[64];
    // With x87 80-bit intermediates the product would not overflow and the division would undo it.
    volatile double big = 1e308;
    volatile double ten = 10.0;
    double r = big * ten;
    r = r / ten;
    EXPECT_TRUE(r > 1e308);
    volatile double a = 0.1, b = 0.2;
    EXPECT_EQ(ZR_FORMAT("%.17g", a + b), "0.30000000000000004");
}
