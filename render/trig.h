#pragma once

#include <atomic>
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

namespace velto {

// The x87 instructions, noting the largest argument a pixel gave them, so
// that their distance from the C library's values can be bounded afterwards.
struct MeasuredTrig {
    inline static thread_local long double largestArgument = 0;

    static void note(long double x)
    {
        const long double size = fabsl(x);
        // Beyond the limit both give exactly 0.
        if (size < trigLimit && size > largestArgument) largestArgument = size;
    }
    static void sinCos(long double x, long double& s, long double& c)
    {
        note(x);
        FastTrig::sinCos(x, s, c);
    }
    static long double sin(long double x)
    {
        note(x);
        return FastTrig::sin(x);
    }
    static long double cos(long double x)
    {
        note(x);
        return FastTrig::cos(x);
    }
};

// Pixels that had to be computed again with the C library's sine, for
// benchmarks to report how often the bound falls short.
inline std::atomic<long> exactFallbacks{0};

// A bound on |fsin(x) - sinl(x)| and |fcos(x) - cosl(x)|. The instructions
// reduce by a 66-bit pi, off by at most 2^-65, so for |x| = k pi/2 + r the
// reduced argument is off by at most (k + 1) 2^-66 <= |x| 2^-66.6 + 2^-66,
// which a sine passes on at most one to one; their result is within an ulp
// (2^-64) of the true value and the C library's within another. The bound
// takes four times the term in |x| and eight times the sum of the others.
inline long double trigDifferenceBound(long double largestArgument)
{
    return largestArgument * 0x1p-64L + 0x1p-59L;
}

}  // namespace velto
