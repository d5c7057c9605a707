#pragma once

#include <string>

namespace velto {

// Throws Error "Cannot create file "<full path>". <system text for error>";
// NameTaken when the error is EEXIST.
[[noreturn]] void throwCannotCreate(const std::string& path, int error);

}  // namespace velto
