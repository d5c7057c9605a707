#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace velto {

// What names a thing wherever it is made (a picture's passes, a film): 16
// hex digits of a 64-bit FNV-1a hash of texts that describe it, added in order.
class TextHash {
public:
    void add(std::string_view text)
    {
        for (const char c : text) hash_ = (hash_ ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
    }
    std::string hex() const
    {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
        return text;
    }

private:
    std::uint64_t hash_ = 0xCBF29CE484222325u;
};

}  // namespace velto
