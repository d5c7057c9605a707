#pragma once

#include "params/atomic_file.h"
#include "render/pass_record.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velto {

// What the record file beside a snapshot holds: the passes that make the
// picture, from one that painted every pixel in the canvas colour on, and
// what a session needs to go on from it.
struct PictureRecord {
    std::vector<PassRecord> passes;
    std::uint32_t randomState = 0;
    int styleIndex = 1;
};

inline constexpr int recordFormatVersion = 1;
// What opening a record may cost. Opening replays every pass: the slowest,
// cursor-following ones take about 20 ms each on two cores, so 5000 passes
// are under two minutes. The file's bytes bound memory: a pass takes about
// 500 bytes of it, far more only with many cursor readings. Records are
// written only where they can be read back (recordFileText).
inline constexpr std::size_t maxRecordedPasses = 5000;
inline constexpr std::size_t maxRecordFileBytes = std::size_t{64} << 20;

// "<png name>.json" beside a snapshot.
std::string recordPathFor(const std::string& pngPath);

std::string recordToJson(const PictureRecord& record);

// What names a picture's passes wherever they are rendered: 16 hex digits
// of a 64-bit FNV-1a hash of their record text.
std::string passesHash(const std::vector<PassRecord>& passes);

// The record file's text, when it would be read back: within both bounds above.
std::optional<std::string> recordFileText(const PictureRecord& record);
// Throws Error "Cannot create file "<full path>". <system text>".
void writeRecordFile(const PictureRecord& record, const std::string& path);
// The same for a record's text, placed as asked.
void writeRecordText(const std::string& json, const std::string& path, Placement placement = Placement::Replace);

// Thrown when the reading of a record is cancelled.
struct RecordReadingCancelled {};

// Reads and checks a record file: its syntax, every type, count and range.
// Throws Error naming the file and what is wrong with it, and
// RecordReadingCancelled soon after cancel is set.
PictureRecord readRecordFile(const std::string& path, const std::atomic<bool>* cancel = nullptr);
// The same for text already read; fileName only names it in messages.
PictureRecord recordFromJson(const std::string& text, const std::string& fileName,
                             const std::atomic<bool>* cancel = nullptr);

}  // namespace velto
