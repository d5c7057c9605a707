#pragma once

#include "params/color.h"

#include <string>

namespace velto {

// A caption that holds a parameter as text; readers convert it when they need
// the number, so it may hold any text a settings file gave it.
struct ValueLabel {
    std::string name;
    std::string text;
    Color color;
    Color fontColor;
    friend bool operator==(const ValueLabel&, const ValueLabel&) = default;
};

}  // namespace velto
