/*
 * Parses an integer in one pass: a single index moves over blanks, sign and base prefix, then the
 * digits accumulate in 64 bits against a limit the sign sets. strToInt turns a failed parse into
 * an Error.
 */
#include "params/str_to_int.h"

#include "params/velto_error.h"

#include <string>

namespace velto {
namespace {

int digitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    // In decimal text 'a' gives 10, which is not below base 10, so it is refused like any
    // non-digit.
    return value < base ? value : -1;
}

// Skips a hexadecimal prefix at position i and tells the base it selects.
int readBase(std::string_view text, std::size_t& i)
{
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        ++i;
        return 16;
    }
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        i += 2;
        return 16;
    }
    return 10;
}

}  // namespace

bool tryStrToInt(std::string_view text, std::int32_t& value)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const int base = readBase(text, i);
    // Blank text, a lone sign or a bare prefix such as "$" ends here.
    if (i == text.size()) return false;

    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0) return false;
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        // Checked after each digit, so the 64-bit magnitude cannot overflow however long the text
        // is.
        if (magnitude > limit) return false;
    }
    // Negated in 64 bits, because 2147483648 has no positive 32-bit form.
    value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                               : static_cast<std::int64_t>(magnitude));
    return true;
}

std::int32_t strToInt(std::string_view text)
{
    std::int32_t value = 0;
    if (!tryStrToInt(text, value)) throw Error("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

}  // namespace velto
