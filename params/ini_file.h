#pragma once

#include "params/atomic_file.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

// An INI file held in memory. Reads tolerate any content (CR LF or LF lines,
// a UTF-8 byte-order mark, names in any letter case, blanks around names and
// values); writes change the text in memory and save() puts the whole file
// in place at once, every line it did not change byte for byte as it was.
// A file that is not a regular file, or is too large, reads as empty and is
// never saved over.
class IniFile {
public:
    // Larger files are not settings files this program wrote; they are
    // neither read whole nor rewritten.
    static constexpr std::size_t maxSettingsBytes = std::size_t{8} << 20;

    // A missing file reads as empty; nothing is created until save().
    explicit IniFile(std::string path);
    // Text held elsewhere (a picture's settings chunk), read as a file's would be.
    static IniFile fromText(const std::string& text);
    // The whole text, as save() writes it.
    std::string text() const;

    // The value of the first matching key; the default when the key, its
    // section or the file is missing.
    std::string readString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // A value starting "0x" has that prefix read as "$"; the default when the
    // text does not convert.
    std::int32_t readInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const;

    // The names of a section's keys, in file order.
    std::vector<std::string> keys(std::string_view section) const;

    // Replaces a present key where it stands, appends a missing key at the end
    // of its section and a missing section at the end of the file.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, std::int32_t value);

    // Writes the file to a temporary file beside it and renames it into
    // place, so a failure leaves the previous file as it was. Throws Error
    // "Unable to write to <full name>" (NameTaken where a new name is taken).
    void save(Placement placement = Placement::Replace) const;

private:
    struct Found {
        std::size_t sectionLine;  // lines_.size() when the section is missing
        std::size_t keyLine;      // lines_.size() when the key is missing
    };
    void parse(const std::string& text);
    Found find(std::string_view section, std::string_view key) const;
    std::size_t endOfSection(std::size_t headerLine) const;
    [[noreturn]] void failWrite(int error = 0) const;

    std::string path_;
    std::vector<std::string> lines_;  // without their LF
    std::string newLineEnd_;          // "\r" when the file's lines end in CR LF
    bool byteOrderMark_ = false;
    bool unreadable_ = false;
    std::string unreadableReason_;
};

}  // namespace velto
