// Values written through the INI file read back as written, after a save.
#include "params/ini_file.h"
#include "fuzz_files.h"

#include <cstdlib>
#include <map>

namespace {

// Names and values as the file can carry them: no line breaks, no "=" or
// "]" in names, no blanks at either end, names not starting with "[".
bool storable(const std::string& text, bool name)
{
    if (text.find_first_of(name ? "\r\n=]" : "\r\n") != std::string::npos) return false;
    if (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.back() == ' ' ||
                          text.back() == '\t'))
        return false;
    return !name || (!text.empty() && text.front() != '[' && text.front() != ';');
}

std::string lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input is a list of section, key and value triples split by NUL.
    std::vector<std::string> parts(1);
    for (std::size_t k = 0; k < size; ++k) {
        if (data[k] == 0) parts.emplace_back();
        else parts.back() += static_cast<char>(data[k]);
    }
    const std::string path = fuzzFile("round.ini");
    putFile(path, "");
    std::map<std::pair<std::string, std::string>, std::string> written;
    {
        velto::IniFile ini(path);
        for (std::size_t k = 0; k + 2 < parts.size(); k += 3) {
            if (!storable(parts[k], true) || !storable(parts[k + 1], true) || !storable(parts[k + 2], false))
                continue;
            ini.writeString(parts[k], parts[k + 1], parts[k + 2]);
            written[{lower(parts[k]), lower(parts[k + 1])}] = parts[k + 2];
        }
        ini.save();
    }
    const velto::IniFile reread(path);
    for (const auto& [name, value] : written)
        if (reread.readString(name.first, name.second, "\n") != value) std::abort();
    return 0;
}
