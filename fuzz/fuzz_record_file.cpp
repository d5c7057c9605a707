// Any bytes as a picture record file: a clear message or a record that
// writes and reads back the same.
#include "history/record_file.h"
#include "params/velto_error.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    velto::PictureRecord record;
    try {
        record = velto::recordFromJson(text, "fuzz.json");
    } catch (const velto::Error&) {
        return 0;
    }
    const velto::PictureRecord again = velto::recordFromJson(velto::recordToJson(record), "again.json");
    if (again.passes.size() != record.passes.size() || again.randomState != record.randomState)
        std::abort();
    for (std::size_t k = 0; k < record.passes.size(); ++k)
        if (!(again.passes[k].values == record.passes[k].values) ||
            again.passes[k].outcome != record.passes[k].outcome ||
            again.passes[k].cursor != record.passes[k].cursor)
            std::abort();
    return 0;
}
