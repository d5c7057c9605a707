/*
 * Fixes which texts strToInt reads as 32-bit integers and the message of the error it throws for
 * the others. Leading spaces, a sign and a hexadecimal prefix are accepted; trailing spaces, tabs
 * and fractions are not.
 */
#include "params/str_to_int.h"
#include "params/velto_error.h"

#include <gtest/gtest.h>

using velto::strToInt;

TEST(StrToInt, AcceptsDecimalAndHexadecimalForms)
{
    // The sign stands before the prefix: -$10 is minus hexadecimal 10, so -16.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"0", 0},
        {"42", 42},
        {"-42", -42},
        {"+7", 7},
        {"   12", 12},
        {"007", 7},
        {"$1F", 31},
        {"x1f", 31},
        {"X1F", 31},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$7FFFFFFF", INT32_MAX},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(strToInt(text), value) << text;
}

TEST(StrToInt, RejectsEverythingElseWithTheCaptionInTheMessage)
{
    // $80000000 is 2147483648, one past INT32_MAX, and is refused, not wrapped to a negative
    // number.
    const char* cases[] = {"",   " ",   "12 ",        "1a",          "abc",       "+",   "-",   "$",
                           "0x", "1.5", "2147483648", "-2147483649", "$80000000", "\t5", "--1", "5-"};
    for (const char* text : cases) {
        try {
            strToInt(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const velto::Error& error) {
            EXPECT_EQ(error.what(), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}
