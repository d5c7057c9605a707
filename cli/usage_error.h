#pragma once

#include <stdexcept>
#include <string>

namespace velto::cli {

// Bad usage of the command line: exit status 2, the text on one line.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace velto::cli
