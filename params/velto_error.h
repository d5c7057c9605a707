#pragma once

#include <stdexcept>
#include <string>

namespace velto {

// The one error type of the program: its text is what the user reads in the
// message box, so it is always a finished, user-facing sentence.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message), message_(message) {}

    // The whole text, NUL bytes included, where what() stops at the first.
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

// A file could not be made because something is at its name already.
class NameTaken : public Error {
public:
    NameTaken(const std::string& message, std::string path) : Error(message), path_(std::move(path)) {}
    // The name that is taken.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace velto
