#pragma once

#include <cmath>

namespace velto {

// Sine and cosine in extended precision. Arguments of magnitude 2^63 or more
// give 0 for both.
inline constexpr long double trigLimit = 9223372036854775808.0L;

// The C library's sinl and cosl.
struct PlainTrig {
    static void sinCos(long double x, long double& s, long double& c)
    {
        if (fabsl(x) >= trigLimit) {
            s = c = 0;
            return;
        }
        s = sinl(x);
        c = cosl(x);
    }
    static long double sin(long double x) { return fabsl(x) >= trigLimit ? 0 : sinl(x); }
    static long double cos(long double x) { return fabsl(x) >= trigLimit ? 0 : cosl(x); }
};

// The x87 instructions, several times faster; their last bits may differ.
struct FastTrig {
    static void sinCos(long double x, long double& s, long double& c)
    {
        if (fabsl(x) >= trigLimit) {
            s = c = 0;
            return;
        }
        asm("fsincos" : "=t"(c), "=u"(s) : "0"(x));
    }
    static long double sin(long double x)
    {
        if (fabsl(x) >= trigLimit) return 0;
        asm("fsin" : "+t"(x));
        return x;
    }
    static long double cos(long double x)
    {
        if (fabsl(x) >= trigLimit) return 0;
        asm("fcos" : "+t"(x));
        return x;
    }
};

}  // namespace velto
