// The text-to-integer conversion against a plain reading of its rules.
#include "params/str_to_int.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Leading blanks, a sign, then "$", "x", "X", "0x" or "0X" and hexadecimal
// digits, or decimal digits; nothing after; within 32 bits.
bool referenceReading(std::string_view text, std::int64_t& value)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // The sign comes before any prefix, so "-$10" reads as -16 while "$-10" fails the digit test
    // below.
    int sign = 1;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        sign = text.front() == '-' ? -1 : 1;
        text.remove_prefix(1);
    }
    int base = 10;
    // At most one prefix is taken: without the break, "0xx1" would lose both "0x" and "x" and pass
    // as 1.
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (text.substr(0, prefix.size()) == prefix) {
            base = 16;
            text.remove_prefix(prefix.size());
            break;
        }
    }
    const std::string_view digits = base == 16 ? "0123456789abcdefABCDEF" : "0123456789";
    // A lone sign or prefix leaves nothing here and is refused.
    if (text.empty() || text.find_first_not_of(digits) != std::string_view::npos) return false;
    const std::size_t firstSignificant = text.find_first_not_of('0');
    if (firstSignificant == std::string_view::npos) {
        value = 0;
        return true;
    }
    // Leading zeros go first, so the length test counts significant digits only. Eight hexadecimal
    // or ten decimal digits fit 64 bits, so strtoll cannot overflow.
    text.remove_prefix(firstSignificant);
    if (text.size() > (base == 16 ? 8u : 10u)) return false;
    const std::int64_t magnitude = std::strtoll(std::string(text).c_str(), nullptr, base);
    value = sign * magnitude;
    // Hexadecimal does not wrap: "$FFFFFFFF" is 4294967295 and is refused, while "-$80000000" is
    // just in range.
    return value >= INT32_MIN && value <= INT32_MAX;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::int64_t expected = 0;
    const bool valid = referenceReading(text, expected);
    std::int32_t value = 0;
    if (velto::tryStrToInt(text, value) != valid) std::abort();
    // The value is compared only for accepted text.
    if (valid && value != expected) std::abort();
    return 0;
}
