/*
 * Keeps a settings file as a list of its lines rather than a table of keys, so that saving gives
 * back blank lines, order and lines it does not understand. parse() fills the list, find() walks
 * it for a lookup, and the write methods change or add single lines in memory. Nothing reaches the
 * disk until save() writes the whole text through writeFileWhole(). A file that could not be read
 * is marked unreadable_, which bars save() from replacing it.
 */
#include "params/ini_file.h"

#include "params/atomic_file.h"
#include "params/file_reading.h"
#include "params/str_to_int.h"
#include "params/velto_error.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace velto {
namespace {

std::string_view trimBlanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Case is ignored for ASCII letters only, whatever the locale; other bytes must match exactly.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The name of a section header line, or false when the line is not one.
bool sectionName(std::string_view line, std::string_view& name)
{
    line = trimBlanks(line);
    if (line.empty() || line.front() != '[') return false;
    line.remove_prefix(1);
    // Without a "]" the search gives npos and the name runs to the end, so "[view" also names
    // view. Text after the bracket is ignored.
    name = trimBlanks(line.substr(0, line.find(']')));
    return true;
}

// The key and value of a key line, or false when the line has no "=".
bool keyAndValue(std::string_view line, std::string_view& key, std::string_view& value)
{
    // The first "=" splits the line: "a=b=c" has the key a and the value "b=c". A line such as
    // ";size=3" is a key line too, its key being ";size".
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    key = trimBlanks(line.substr(0, equals));
    value = trimBlanks(line.substr(equals + 1));
    return true;
}

// A key line with its end. A value that ends in CR gets a CR end of its own,
// or the reader would take the value's CR for the line's end.
std::string keyLine(std::string_view key, std::string_view value, std::string_view lineEnd)
{
    if (lineEnd.empty() && !value.empty() && value.back() == '\r') lineEnd = "\r";
    return std::string(key) + "=" + std::string(value) + std::string(lineEnd);
}

// A line's text without the CR of its CR LF end.
std::string_view content(std::string_view line)
{
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string fullName(const std::string& path)
{
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path))
{
    std::string text;
    int error = 0;
    switch (readRegularFile(path_, maxSettingsBytes, text, error)) {
    case FileReadResult::Missing:
        // No file yet is no fault: the object starts empty and save() creates the file.
        return;
    case FileReadResult::Read:
        break;
    case FileReadResult::TooLarge:
        unreadableReason_ =
            " (larger than " + std::to_string(maxSettingsBytes >> 20) + " MB: not a settings file of this program)";
        [[fallthrough]];
    default:
        // Never rewrite what could not be read: save() refuses instead.
        unreadable_ = true;
        return;
    }
    parse(text);
}

IniFile IniFile::fromText(const std::string& text)
{
    // Opening an empty path fails with ENOENT, so the constructor returns with no lines and
    // parse() starts from nothing.
    IniFile file("");
    file.parse(text);
    return file;
}

std::string IniFile::text() const
{
    std::string text = byteOrderMark_ ? "\xEF\xBB\xBF" : "";
    for (const std::string& line : lines_) text += line + '\n';
    return text;
}

void IniFile::parse(const std::string& text)
{
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    std::size_t start = 0;
    if (text.compare(0, byteOrderMark.size(), byteOrderMark) == 0) {
        start = byteOrderMark.size();
        byteOrderMark_ = true;
    }
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // A line keeps its bytes up to the LF, a CR before it included, so
        // that it is written back exactly.
        std::string line = text.substr(start, end - start);
        const bool endsInCr = !line.empty() && line.back() == '\r';
        // The first line decides the file's style. With "[a]\r\nx=1" newLineEnd_ becomes the CR
        // and the unfinished last line is stored as "x=1\r", so text() gives both lines a CR LF
        // end.
        if (lines_.empty() && endsInCr) newLineEnd_ = "\r";
        // The last line may lack its end; it gets the file's.
        if (end == text.size() && !endsInCr) line += newLineEnd_;
        lines_.push_back(std::move(line));
        start = end + 1;
    }
}

IniFile::Found IniFile::find(std::string_view section, std::string_view key) const
{
    // In both fields lines_.size() stands for not found.
    Found found{lines_.size(), lines_.size()};
    bool inSection = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        std::string_view name, lineKey, value;
        if (sectionName(content(lines_[i]), name)) {
            inSection = sameName(name, section);
            // A section may appear more than once: the first header is kept as the place for new
            // keys, while the key is looked for under each of them until it is found.
            if (inSection && found.sectionLine == lines_.size()) found.sectionLine = i;
        } else if (inSection && keyAndValue(content(lines_[i]), lineKey, value) && sameName(lineKey, key)) {
            found.keyLine = i;
            return found;
        }
    }
    return found;
}

// A new key goes after the section's last line that is not blank, so the blank lines before the
// next header stay there. For the lines "[a]", "x=1", "" and "[b]" and header 0 the result is 2.
std::size_t IniFile::endOfSection(std::size_t headerLine) const
{
    std::size_t lastContent = headerLine;
    for (std::size_t i = headerLine + 1; i < lines_.size(); ++i) {
        std::string_view name;
        if (sectionName(content(lines_[i]), name)) break;
        if (!trimBlanks(content(lines_[i])).empty()) lastContent = i;
    }
    return lastContent + 1;
}

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    const Found found = find(section, key);
    if (found.keyLine == lines_.size()) return std::string(defaultValue);
    std::string_view lineKey, value;
    keyAndValue(content(lines_[found.keyLine]), lineKey, value);
    return std::string(value);
}

std::vector<std::string> IniFile::keys(std::string_view section) const
{
    // A key that stands twice is listed twice, though readString() gives only the first value.
    std::vector<std::string> names;
    bool inSection = false;
    for (const std::string& line : lines_) {
        std::string_view name, key, value;
        if (sectionName(content(line), name))
            inSection = sameName(name, section);
        else if (inSection && keyAndValue(content(line), key, value))
            names.emplace_back(key);
    }
    return names;
}

std::int32_t IniFile::readInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const
{
    std::string text = readString(section, key, "");
    // tryStrToInt() gets hex in the "$" form: "0x1F" becomes "$1F". A bare "0x" is passed on as it
    // is.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.replace(0, 2, "$");
    std::int32_t value = 0;
    return tryStrToInt(text, value) ? value : defaultValue;
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    const Found found = find(section, key);
    if (found.keyLine != lines_.size()) {
        std::string& line = lines_[found.keyLine];
        // What content() cuts off is the line's own CR or nothing, so a changed line keeps its end
        // even in a file of mixed ends. The key takes the caller's spelling, and blanks around the
        // "=" go.
        line = keyLine(key, value, std::string_view(line).substr(content(line).size()));
    } else if (found.sectionLine != lines_.size()) {
        const auto at = static_cast<std::ptrdiff_t>(endOfSection(found.sectionLine));
        lines_.insert(lines_.begin() + at, keyLine(key, value, newLineEnd_));
    } else {
        lines_.push_back("[" + std::string(section) + "]" + newLineEnd_);
        lines_.push_back(keyLine(key, value, newLineEnd_));
    }
}

void IniFile::writeInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    writeString(section, key, std::to_string(value));
}

void IniFile::save(Placement placement) const
{
    if (unreadable_) failWrite();
    const std::string text = this->text();
    if (const int error = writeFileWhole(path_, text, placement)) failWrite(error);
}

void IniFile::failWrite(int error) const
{
    const std::string message = "Unable to write to " + fullName(path_) + unreadableReason_;
    // EEXIST comes from a NewName save onto a taken path, and also when something other than a
    // regular file is in the way.
    if (error == EEXIST) throw NameTaken(message, path_);
    throw Error(message);
}

}  // namespace velto
