// Loading a slot from any settings file, then saving it: the file's other
// lines survive, and a second save changes nothing.
#include "params/settings_slots.h"
#include "params/velto_error.h"
#include "fuzz_files.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string original(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzzFile("velto022.ini");
    putFile(path, original);
    velto::ParameterSet params;
    velto::SettingsSlots slots(params, path);
    try {
        slots.ReadIniFile("style1");
    } catch (const velto::Error&) {
        // A value that does not convert stops the load; the save goes on.
    }
    slots.WriteIniFile("style1", "");
    const std::string once = takeFile(path);
    slots.WriteIniFile("style1", "");
    if (takeFile(path) != once) std::abort();
    // Every line that holds no key of the saved slot is still there.
    std::size_t start = 0;
    while (start < original.size()) {
        std::size_t end = original.find('\n', start);
        if (end == std::string::npos) end = original.size();
        const std::string line = original.substr(start, end - start);
        if (line.find('=') == std::string::npos && line.find('[') == std::string::npos &&
            once.find(line) == std::string::npos)
            std::abort();
        start = end + 1;
    }
    return 0;
}
