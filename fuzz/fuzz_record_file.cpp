// Any bytes as a picture record file: a clear message or a record that
// writes and reads back the same; a short record that loads replays the same
// twice and, rendered at scale 1, is its canvas.
#include "history/record_file.h"
#include "history/replay.h"
#include "params/velto_error.h"
#include "render/scaled_renderer.h"

#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

struct Replayed {
    velto::ColorPlanes planes;
    velto::Canvas canvas;
};

// The picture a record makes, or nothing when its replay is refused.
std::optional<Replayed> replayed(const velto::PictureRecord& record)
{
    Replayed out;
    try {
        velto::replayPicture(record.passes, out.planes, out.canvas);
    } catch (const velto::Error&) {
        return std::nullopt;
    }
    return out;
}

void checkReplays(const velto::PictureRecord& record)
{
    const std::optional<Replayed> first = replayed(record), second = replayed(record);
    if (first.has_value() != second.has_value()) std::abort();
    if (!first) return;
    if (std::memcmp(first->canvas.data(), second->canvas.data(), velto::Canvas::rowBytes * velto::Canvas::size) != 0)
        std::abort();
    static velto::WorkerPool pool(1);
    velto::ScaledRenderer renderer(record.passes, 1, pool);
    std::vector<std::uint8_t> rgb(std::size_t{700} * 700 * 3);
    renderer.renderRows(0, 700, rgb.data());
    for (int row = 0; row < 700; ++row)
        for (int i = 0; i < 700; ++i)
            for (int c = 0; c < 3; ++c)
                if (rgb[(std::size_t{700} * row + i) * 3 + c] != first->canvas.rowFromTop(row)[3 * i + 2 - c])
                    std::abort();
}

}  // namespace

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
    if (again.passes.size() != record.passes.size() || again.randomState != record.randomState) std::abort();
    for (std::size_t k = 0; k < record.passes.size(); ++k)
        if (!(again.passes[k].values == record.passes[k].values) ||
            again.passes[k].outcome != record.passes[k].outcome || again.passes[k].cursor != record.passes[k].cursor)
            std::abort();
    // Replays cost milliseconds a pass: short records only, to keep the fuzzer fast.
    if (record.passes.size() <= 4) checkReplays(record);
    return 0;
}
