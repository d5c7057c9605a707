#include "params/ini_file.h"

#include "params/atomic_file.h"
#include "params/str_to_int.h"
#include "params/velto_error.h"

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
    name = trimBlanks(line.substr(0, line.find(']')));
    return true;
}

// The key and value of a key line, or false when the line has no "=".
bool keyAndValue(std::string_view line, std::string_view& key, std::string_view& value)
{
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    key = trimBlanks(line.substr(0, equals));
    value = trimBlanks(line.substr(equals + 1));
    return true;
}

std::string keyLine(std::string_view key, std::string_view value)
{
    return std::string(key) + "=" + std::string(value);
}

bool readWholeFile(const std::string& path, std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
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
    std::error_code error;
    if (!std::filesystem::exists(path_, error)) return;
    std::string text;
    if (!readWholeFile(path_, text)) {
        // Never rewrite what could not be read: save() refuses instead.
        unreadable_ = true;
        return;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            if (lines_.empty()) newline_ = "\r\n";
        }
        lines_.push_back(std::move(line));
        start = end + 1;
    }
}

IniFile::Found IniFile::find(std::string_view section, std::string_view key) const
{
    Found found{lines_.size(), lines_.size()};
    bool inSection = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        std::string_view name, lineKey, value;
        if (sectionName(lines_[i], name)) {
            inSection = sameName(name, section);
            if (inSection && found.sectionLine == lines_.size()) found.sectionLine = i;
        } else if (inSection && keyAndValue(lines_[i], lineKey, value) && sameName(lineKey, key)) {
            found.keyLine = i;
            return found;
        }
    }
    return found;
}

std::size_t IniFile::endOfSection(std::size_t headerLine) const
{
    std::size_t lastContent = headerLine;
    for (std::size_t i = headerLine + 1; i < lines_.size(); ++i) {
        std::string_view name;
        if (sectionName(lines_[i], name)) break;
        if (!trimBlanks(lines_[i]).empty()) lastContent = i;
    }
    return lastContent + 1;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const
{
    const Found found = find(section, key);
    if (found.keyLine == lines_.size()) return std::string(defaultValue);
    std::string_view lineKey, value;
    keyAndValue(lines_[found.keyLine], lineKey, value);
    return std::string(value);
}

std::vector<std::string> IniFile::keys(std::string_view section) const
{
    std::vector<std::string> names;
    bool inSection = false;
    for (const std::string& line : lines_) {
        std::string_view name, key, value;
        if (sectionName(line, name))
            inSection = sameName(name, section);
        else if (inSection && keyAndValue(line, key, value))
            names.emplace_back(key);
    }
    return names;
}

std::int32_t IniFile::readInteger(std::string_view section, std::string_view key,
                                  std::int32_t defaultValue) const
{
    std::string text = readString(section, key, "");
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.replace(0, 2, "$");
    std::int32_t value = 0;
    return tryStrToInt(text, value) ? value : defaultValue;
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    const Found found = find(section, key);
    if (found.keyLine != lines_.size()) {
        lines_[found.keyLine] = keyLine(key, value);
    } else if (found.sectionLine != lines_.size()) {
        const auto at = static_cast<std::ptrdiff_t>(endOfSection(found.sectionLine));
        lines_.insert(lines_.begin() + at, keyLine(key, value));
    } else {
        lines_.push_back("[" + std::string(section) + "]");
        lines_.push_back(keyLine(key, value));
    }
}

void IniFile::writeInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    writeString(section, key, std::to_string(value));
}

void IniFile::save() const
{
    if (unreadable_) failWrite();
    std::string content;
    for (const std::string& line : lines_) content += line + newline_;

    if (replaceFileWhole(path_, content) != 0) failWrite();
}

void IniFile::failWrite() const
{
    throw Error("Unable to write to " + fullName(path_));
}

}  // namespace velto
