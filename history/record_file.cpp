/*
 * Turns picture records into JSON text and back, and moves that text to and from disk. Writing
 * builds one object per pass, with the same field table that reading uses to find and range-check
 * the integers. Reading loads a size-limited file, converts passes while the parser is still
 * running, then checks the members around them. Faults in the content travel as Invalid until
 * recordFromJson turns them into an Error that names the file.
 */
#include "history/record_file.h"

#include "history/text_hash.h"
#include "params/atomic_file.h"
#include "params/file_errors.h"
#include "params/file_reading.h"
#include "params/velto_error.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <limits>

#ifndef VELTO_VERSION
// Reading does not check this text, but passesHash covers it, so the same passes hash differently
// under another version.
#define VELTO_VERSION "0"
#endif

namespace velto {
namespace {

using Json = nlohmann::json;

// Reading compares this exactly, so a changed name makes existing records unreadable.
constexpr const char* formatName = "velto022 picture record";
constexpr std::int64_t int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t int32Max = std::numeric_limits<std::int32_t>::max();

// The integer fields of a pass, with the range each can hold when drawn
// from the window.
struct IntField {
    const char* key;
    // A pointer to member lets one loop write, and another read, all the integer fields.
    std::int32_t PassValues::*member;
    // Both bounds are inclusive, and 64 bits wide so that a number beyond 32 bits is compared
    // before it is narrowed.
    std::int64_t min, max;
};

// Each row is a required key when reading: a new one makes files without it fail, and also changes
// what passesHash returns. The order of rows does not show in the text, since the JSON object
// sorts its keys.
constexpr IntField intFields[] = {
    {"style", &PassValues::style, -1, 4},
    {"originX", &PassValues::Cx, int32Min, int32Max},
    {"originY", &PassValues::Cy, int32Min, int32Max},
    {"rotation", &PassValues::rotation, -180, 180},
    {"zoom", &PassValues::Z, 1, 2000},
    {"offsetX", &PassValues::Ox, int32Min, int32Max},
    {"offsetY", &PassValues::Oy, int32Min, int32Max},
    {"xm1", &PassValues::XM1, int32Min, int32Max},
    {"xm2", &PassValues::XM2, int32Min, int32Max},
    {"ym1", &PassValues::YM1, int32Min, int32Max},
    {"ym2", &PassValues::YM2, int32Min, int32Max},
    {"width", &PassValues::W, int32Min, int32Max},
    {"fade", &PassValues::F, int32Min, int32Max},
    {"spaz", &PassValues::G, int32Min, int32Max},
    {"strength", &PassValues::S, 1, 100},
    {"maxRed", &PassValues::Mr, int32Min, int32Max},
    {"maxGreen", &PassValues::Mg, int32Min, int32Max},
    {"maxBlue", &PassValues::Mb, int32Min, int32Max},
    {"canvasColor", &PassValues::BG, 0, 255},
    {"warpBaseX", &PassValues::Bx, int32Min, int32Max},
    {"warpBaseY", &PassValues::By, int32Min, int32Max},
};

// A fault in the file's content; the reader adds the file's name.
struct Invalid {
    std::string what;
};

Json passToJson(const PassRecord& record)
{
    Json pass = Json::object();
    for (const IntField& field : intFields) pass[field.key] = record.values.*field.member;
    pass["drawn"] = record.values.drawn;
    pass["stopPixel"] = record.outcome.stopPixel;
    pass["message"] = record.outcome.message;
    // The cursor is written for style 4 alone, the one style for which passFromJson demands it.
    // Each run becomes [x, y, count].
    if (record.values.style == 4) {
        Json runs = Json::array();
        for (const CursorRun& run : record.cursor) runs.push_back({run.point.x, run.point.y, run.count});
        pass["cursor"] = std::move(runs);
    }
    return pass;
}

// The reference returned points into object and lasts only as long as it does. The where text
// begins the message when the key is absent.
const Json& member(const Json& object, const char* key, const std::string& where)
{
    const auto found = object.find(key);
    if (found == object.end()) throw Invalid{where + " has no \"" + key + "\""};
    return *found;
}

std::int64_t integer(const Json& value, const std::string& name, std::int64_t min, std::int64_t max)
{
    // True for signed and unsigned integers alike; 3.0 is stored as floating point and is refused.
    if (!value.is_number_integer()) throw Invalid{name + " is not a whole number"};
    // Tested before the conversion to signed, which would wrap: 18446744073709551615 would turn
    // into -1 and pass as a style. The cast of max needs it to be zero or more.
    const bool unsignedTooLarge =
        value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(max);
    const std::int64_t n = unsignedTooLarge ? max : value.get<std::int64_t>();
    if (unsignedTooLarge || n < min || n > max)
        throw Invalid{name + " is " + value.dump() + ", outside " + std::to_string(min) + " to " + std::to_string(max)};
    return n;
}

void checkWarpBases(const PassValues& v, const std::string& where)
{
    // Styles 1 to 3 draw with the bases the pass chose from its ranges.
    const bool style1 = v.style == 1;
    const bool style23 = v.style == 2 || v.style == 3;
    if (!style1 && !style23) return;
    // The field table lets the bases be any 32-bit number, so the narrower range is applied here,
    // once the style is known: 300 to 399 for style 1, 1 to 1000 for styles 2 and 3.
    const std::int64_t low = style1 ? 300 : 1, high = style1 ? 399 : 1000;
    for (const std::int32_t base : {v.Bx, v.By})
        if (base < low || base > high)
            throw Invalid{where + " has a warp base of " + std::to_string(base) + ", outside " + std::to_string(low) +
                          " to " + std::to_string(high)};
}

// The run counts must add up to exactly pixels, the pass's stopPixel. With 5 pixels, counts of 2
// and 3 are accepted; 2 and 2 fall short, and 3 and 3 are refused at the second run.
std::vector<CursorRun> cursorFromJson(const Json& runs, int pixels, const std::string& where)
{
    if (!runs.is_array()) throw Invalid{where + ": \"cursor\" is not a list"};
    // A run covers at least one pixel, so a longer list cannot be right. Checking first also
    // bounds the reserve below.
    if (runs.size() > static_cast<std::size_t>(pixels)) throw Invalid{where + " has more cursor runs than pixels"};
    std::vector<CursorRun> cursor;
    cursor.reserve(runs.size());
    std::int64_t covered = 0;
    for (const Json& run : runs) {
        if (!run.is_array() || run.size() != 3) throw Invalid{where + ": a cursor run is not [x, y, count]"};
        const auto count = integer(run[2], where + ": a cursor run's count", 1, pixels);
        covered += count;
        if (covered > pixels) throw Invalid{where + ": the cursor runs cover more than its pixels"};
        cursor.push_back({{static_cast<std::int32_t>(integer(run[0], where + ": a cursor x", int32Min, int32Max)),
                           static_cast<std::int32_t>(integer(run[1], where + ": a cursor y", int32Min, int32Max))},
                          static_cast<std::int32_t>(count)});
    }
    // A pass that stopped at pixel 0 therefore needs an empty list.
    if (covered != pixels) throw Invalid{where + ": the cursor runs do not cover its pixels"};
    return cursor;
}

// The order matters: the style must be read before the warp bases are checked, and stopPixel
// before the cursor runs that are measured against it.
PassRecord passFromJson(const Json& pass, const std::string& where)
{
    if (!pass.is_object()) throw Invalid{where + " is not an object"};
    PassRecord record;
    for (const IntField& field : intFields)
        record.values.*field.member = static_cast<std::int32_t>(
            integer(member(pass, field.key, where), where + ": \"" + field.key + "\"", field.min, field.max));
    const Json& drawn = member(pass, "drawn", where);
    if (!drawn.is_boolean()) throw Invalid{where + ": \"drawn\" is not true or false"};
    record.values.drawn = drawn.get<bool>();
    checkWarpBases(record.values, where);
    record.outcome.stopPixel =
        static_cast<int>(integer(member(pass, "stopPixel", where), where + ": \"stopPixel\"", 0, passPixelCount));
    const Json& message = member(pass, "message", where);
    // The limit is 200 bytes, not characters.
    if (!message.is_string() || message.get_ref<const std::string&>().size() > 200)
        throw Invalid{where + ": \"message\" is not a short text"};
    record.outcome.message = message.get<std::string>();
    if (record.values.style == 4)
        record.cursor = cursorFromJson(member(pass, "cursor", where), record.outcome.stopPixel, where);
    return record;
}

// The record's members around its passes, which were read as they came.
PictureRecord pictureFromJson(const Json& root, std::vector<PassRecord> passRecords)
{
    if (!root.is_object()) throw Invalid{"it is not a picture record"};
    const Json& format = member(root, "format", "the record");
    if (format != formatName) throw Invalid{"it is not a picture record"};
    // Versions from 1 up to recordFormatVersion are all read by the same rules.
    const auto version = integer(member(root, "formatVersion", "the record"), "its format version", 1, int32Max);
    if (version > recordFormatVersion)
        throw Invalid{"it was written in format " + std::to_string(version) + ", newer than this program reads (" +
                      std::to_string(recordFormatVersion) + ")"};
    PictureRecord picture;
    picture.randomState = static_cast<std::uint32_t>(
        integer(member(root, "randomState", "the record"), "\"randomState\"", 0, 0xFFFFFFFFll));
    picture.styleIndex = static_cast<int>(integer(member(root, "styleIndex", "the record"), "\"styleIndex\"", -1, 4));
    // Only the type is checked here, because the parser callback has already taken the passes out
    // of this list.
    if (!member(root, "passes", "the record").is_array()) throw Invalid{"\"passes\" is not a list"};
    if (passRecords.empty()) throw Invalid{"it holds no passes"};
    picture.passes = std::move(passRecords);
    // The emptiness test above must come first, as front() on an empty vector is undefined.
    const PassRecord& first = picture.passes.front();
    if (first.values.drawn || !first.outcome.completed())
        throw Invalid{"its first pass does not paint the whole canvas"};
    return picture;
}

std::string fullName(const std::string& path)
{
    // This overload reports failure through the error code, so composing a message does not raise
    // a filesystem error in place of the intended one.
    std::error_code ignored;
    return std::filesystem::absolute(path, ignored).string();
}

[[noreturn]] void failOpen(const std::string& path, const std::string& what)
{
    throw Error("Cannot open \"" + fullName(path) + "\": " + what);
}

}  // namespace

// The extension is added, not replaced: "a.png" gives "a.png.json".
std::string recordPathFor(const std::string& pngPath)
{
    return pngPath + ".json";
}

std::string recordToJson(const PictureRecord& record)
{
    Json root = Json::object();
    root["format"] = formatName;
    root["formatVersion"] = recordFormatVersion;
    root["programVersion"] = VELTO_VERSION;
    root["randomState"] = record.randomState;
    root["styleIndex"] = record.styleIndex;
    Json passes = Json::array();
    for (const PassRecord& pass : record.passes) passes.push_back(passToJson(pass));
    root["passes"] = std::move(passes);
    // Invalid UTF-8 in a message is replaced rather than failing the save.
    return root.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string passesHash(const std::vector<PassRecord>& passes)
{
    TextHash hash;
    // The record's other members are fixed at 0 and 1, so the random state and style index of a
    // real picture do not affect the hash.
    hash.add(recordToJson({passes, 0, 1}));
    return hash.hex();
}

std::optional<std::string> recordFileText(const PictureRecord& record)
{
    // These are the limits reading applies too. The count is tested first, which spares building
    // the text of an overlong record.
    if (record.passes.size() > maxRecordedPasses) return std::nullopt;
    std::string json = recordToJson(record);
    if (json.size() > maxRecordFileBytes) return std::nullopt;
    return json;
}

void writeRecordFile(const PictureRecord& record, const std::string& path)
{
    // Neither limit of recordFileText is applied on this route.
    writeRecordText(recordToJson(record), path);
}

void writeRecordText(const std::string& json, const std::string& path, Placement placement)
{
    if (const int error = writeFileWhole(path, json, placement)) throwCannotCreate(path, error);
}

PictureRecord recordFromJson(const std::string& text, const std::string& fileName, const std::atomic<bool>* cancel)
{
    // Nothing this program writes nests deeper than four levels; a deeper
    // file is refused before it can cost stack or memory.
    constexpr int maxDepth = 8;
    // Each pass is read as soon as the parser has it and dropped from the
    // document, so a long record is never held as a whole JSON tree too.
    std::vector<PassRecord> passes;
    // The array_start event carries no name, so the last key seen at the top level is kept to tell
    // which array is opening.
    std::string key;
    bool inPasses = false;
    const Json::parser_callback_t readPasses = [&](int depth, Json::parse_event_t event, Json& parsed) {
        using Event = Json::parse_event_t;
        // Every value, even inside one long pass, is a moment to stop.
        if (cancel && cancel->load(std::memory_order_relaxed)) throw RecordReadingCancelled{};
        if (depth > maxDepth) throw Invalid{"it nests deeper than a picture record does"};
        if (depth == 1 && event == Event::key) key = parsed.get<std::string>();
        if (depth == 1 && event == Event::array_start) inPasses = key == "passes";
        if (depth == 1 && event == Event::array_end) inPasses = false;
        // Depth 2 is an element of the passes list. Plain values go through as well, so that
        // passFromJson refuses a number or text standing where a pass should be.
        if (!inPasses || depth != 2 || (event != Event::object_end && event != Event::value)) return true;
        if (passes.size() == maxRecordedPasses)
            throw Invalid{"it holds more than " + std::to_string(maxRecordedPasses) + " passes"};
        passes.push_back(passFromJson(parsed, "pass " + std::to_string(passes.size() + 1)));
        // False makes the parser discard the element just converted.
        return false;
    };
    // The parse_error handler must precede the one for its base class, or the byte position would
    // be lost. RecordReadingCancelled is not caught here and reaches the caller.
    try {
        const Json root = Json::parse(text, readPasses);
        return pictureFromJson(root, std::move(passes));
    } catch (const Json::parse_error& error) {
        failOpen(fileName, "it is not valid JSON (byte " + std::to_string(error.byte) + ")");
    } catch (const Json::exception&) {
        // Such as a number beyond any floating-point range.
        failOpen(fileName, "it is not valid JSON (a number out of range)");
    } catch (const Invalid& invalid) {
        failOpen(fileName, invalid.what);
    }
}

PictureRecord readRecordFile(const std::string& path, const std::atomic<bool>* cancel)
{
    std::string text;
    int error = 0;
    switch (readRegularFile(path, maxRecordFileBytes, text, error)) {
    case FileReadResult::Read:
        return recordFromJson(text, path, cancel);
    case FileReadResult::NotRegular:
        failOpen(path, "it is not a regular file");
    case FileReadResult::TooLarge:
        // The shift turns bytes into whole megabytes: 67108864 would print as 64.
        failOpen(path, "it is larger than " + std::to_string(maxRecordFileBytes >> 20) +
                           " MB, too large for a picture record");
    case FileReadResult::Missing:
    case FileReadResult::Failed:
        break;
    }
    // A missing file and a failed read both end here, with the system's own reason taken from
    // error.
    failOpen(path, std::strerror(error));
}

}  // namespace velto
