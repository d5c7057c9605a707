/*
 * Turns a Job into JSON text and back, and names a job by a hash of that text. Writing goes from
 * jobText through the workJson overload for the job's kind; reading goes from jobFromText through
 * jobFrom, which dispatches on "kind" and checks types, ranges and limits before a Job is
 * returned. The two directions must change together, since they share key names and the order of
 * numbers in a frame. Helpers throw short messages without the file's name, and jobFromText alone
 * adds it. The hash is taken over the written text, so a change to the format changes the hashes
 * too.
 */
#include "jobs/job_file.h"

#include "history/record_file.h"
#include "history/text_hash.h"
#include "params/atomic_file.h"
#include "params/file_errors.h"
#include "params/file_reading.h"
#include "params/velto_error.h"
#include "render/sample_average.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>

namespace velto {
namespace {

using Json = nlohmann::json;

// Job files are small but for the record they carry; a larger file is
// refused before it is read.
constexpr std::size_t maxJobFileBytes = maxRecordFileBytes + IniFile::maxSettingsBytes + (std::size_t{64} << 20);
// A plain frame counts as 7 values, its list and six numbers, so a million frames take 7,000,000
// of the 8,000,000 below. A shutter of two cameras adds 11 more, so such a film meets the value
// limit first, at about 444,000 frames.
constexpr std::size_t maxFilmFrames = 1000000;
// The most values (numbers, texts, lists) a job file may hold: a film of
// the most frames, each of six numbers, fits. Counted as the file is read,
// so that reading any file takes at most a few hundred megabytes.
constexpr std::size_t maxJobValues = 8000000;

// A whole number within [min, max]: never a fraction, a truth value or a
// number that would wrap, each refused naming what it is.
long long wholeNumber(const Json& value, const std::string& name, long long min, long long max)
{
    // The test is on how the number is written: 3.0 and 1e3 are parsed as floating point and
    // refused, though their values are whole.
    if (!value.is_number_integer())
        throw Error(name + " is " + (value.is_number() ? value.dump() : "not a number") + ", not a whole number");
    // The parser holds non-negative integers as unsigned. They are compared with max before the
    // cast to signed, or 18446744073709551615 would turn into -1 and pass where min is -1. The
    // cast of max needs max to be non-negative.
    const bool inRange = value.is_number_unsigned() ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(max) &&
                                                          static_cast<long long>(value.get<std::uint64_t>()) >= min
                                                    : value.get<long long>() >= min && value.get<long long>() <= max;
    if (!inRange)
        throw Error(name + " is " + value.dump() + ", not within " + std::to_string(min) + " to " +
                    std::to_string(max));
    return value.get<long long>();
}

// A text as JSON: a string when it is UTF-8, else its bytes as numbers (a
// file name on Linux may be any bytes).
Json textJson(const std::string& text)
{
    // The dump is made only for its check: it throws on bytes that are not UTF-8. Found here, such
    // a text can still be written as a list, where jobText's own dump would fail on the whole job.
    try {
        (void)Json(text).dump();
        return text;
    } catch (const Json::exception&) {
        Json bytes = Json::array();
        // Through unsigned char, byte 0xFF is written as 255. Where char is signed it would
        // otherwise be -1, which textFrom refuses.
        for (const char c : text) bytes.push_back(static_cast<unsigned char>(c));
        return bytes;
    }
}

// The inverse of textJson: takes either form and gives back the same bytes.
std::string textFrom(const Json& json)
{
    if (json.is_string()) return json.get<std::string>();
    if (!json.is_array()) throw Error("a text is neither a string nor a list of bytes");
    std::string text;
    for (const Json& byte : json) {
        text += static_cast<char>(wholeNumber(byte, "a text's byte", 0, 255));
    }
    return text;
}

Json cameraJson(const Camera& camera)
{
    return Json::array({camera.centreX, camera.centreY, camera.zoom, camera.rotation});
}

// Looks at the first four elements only, so frameFrom can hand over a whole frame. A shorter list
// or a value of another type makes the JSON library throw, which jobFromText reports.
Camera cameraFrom(const Json& json)
{
    const Camera camera{json.at(0).get<double>(), json.at(1).get<double>(), json.at(2).get<double>(),
                        json.at(3).get<double>()};
    // Written as !(zoom > 0) rather than zoom <= 0 so that a NaN is refused as well.
    if (!std::isfinite(camera.centreX) || !std::isfinite(camera.centreY) || !std::isfinite(camera.rotation) ||
        !(camera.zoom > 0) || !std::isfinite(camera.zoom))
        throw Error("a frame's camera is not [centre x, centre y, zoom > 0, rotation]");
    return camera;
}

// [centre x, centre y, zoom, rotation, passes, stop pixel], and the cameras
// of an open shutter after them when it has them.
Json frameJson(const FilmFrame& frame)
{
    // The camera's list is extended in place, which puts passes at index 4, the stop pixel at 5
    // and the shutter at 6, where frameFrom looks for them.
    Json json = cameraJson(frame.camera);
    json.push_back(frame.progress.passes);
    json.push_back(frame.progress.stopPixel);
    if (!frame.shutter.empty()) {
        Json shutter = Json::array();
        for (const Camera& camera : frame.shutter) shutter.push_back(cameraJson(camera));
        json.push_back(std::move(shutter));
    }
    return json;
}

FilmFrame frameFrom(const Json& json)
{
    if (!json.is_array() || json.size() < 6 || json.size() > 7)
        throw Error("a frame is not [centre x, centre y, zoom > 0, rotation, passes, stop pixel]");
    FilmFrame frame;
    frame.camera = cameraFrom(json);
    // Passes are held here only to the most any record may have; jobFrom compares them with the
    // job's own record once the frames are read. The stop pixel may equal 490000, the number of
    // pixels in the canvas.
    frame.progress = {static_cast<std::size_t>(wholeNumber(json.at(4), "a frame's passes", 0, maxRecordedPasses)),
                      static_cast<int>(wholeNumber(json.at(5), "a frame's stop pixel", 0, 700 * 700))};
    if (json.size() == 7) {
        const Json& shutter = json.at(6);
        if (!shutter.is_array() || shutter.size() < 2 || shutter.size() > maxTimeSamples)
            throw Error("a frame's shutter is not a list of 2 to " + std::to_string(maxTimeSamples) + " cameras");
        for (const Json& camera : shutter) frame.shutter.push_back(cameraFrom(camera));
    }
    return frame;
}

// A missing key throws from at() and is reported by jobFromText. The bounds are ints, so the
// narrowing cast loses nothing.
int numberIn(const Json& json, const char* key, int min, int max)
{
    return static_cast<int>(wholeNumber(json.at(key), std::string("\"") + key + "\"", min, max));
}

// Points a pixel each way; 1 when not said.
int antiAliasIn(const Json& json)
{
    return json.contains("anti-aliasing") ? numberIn(json, "anti-aliasing", 1, maxAntiAlias) : 1;
}

Json workJson(const LargeRenderWork& work)
{
    Json json{{"kind", "large render"}, {"scale", work.scale}, {"dots per inch", work.dotsPerInch}};
    // Left out at its default of 1, which antiAliasIn gives back for a missing key.
    if (work.antiAlias != 1) json["anti-aliasing"] = work.antiAlias;
    // A braced pair of numbers becomes the list [first, end]. A pair that begins with a string, as
    // in the palette below, would become a key and its value.
    if (isPiece(work)) json["rows"] = {work.firstRow, work.endRow};
    return json;
}

Json workJson(const FilmWork& work)
{
    Json frames = Json::array();
    for (const FilmFrame& frame : work.plan) frames.push_back(frameJson(frame));
    Json json{{"kind", work.frameFolder ? "film frames" : "film"},
              {"size", {work.width, work.height}},
              {"frames per second", work.framesPerSecond},
              {"quality", work.quality},
              {"frames", std::move(frames)}};
    if (work.antiAlias != 1) json["anti-aliasing"] = work.antiAlias;
    if (!work.sound.empty()) json["sound"] = work.sound;
    return json;
}

Json workJson(const RandomBatchWork& work)
{
    Json json{{"kind", "random batch"}, {"style", work.style}, {"seed", work.seed},
              {"draws", work.draws},    {"count", work.count}, {"scale", work.scale}};
    if (work.palette)
        json["palette"] = {{"name", textJson(work.palette->name)}, {"colours", hexColoursText(work.palette->colours)}};
    return json;
}

Palette paletteFrom(const Json& json)
{
    const std::optional<std::vector<Color>> colours = hexColours(json.at("colours").get<std::string>());
    if (!colours) throw Error("\"palette\" holds a word that is not a colour like #264653");
    if (colours->size() < minPaletteColours || colours->size() > maxPaletteColours)
        throw Error("\"palette\" holds " + std::to_string(colours->size()) + " colours, not " +
                    std::to_string(minPaletteColours) + " to " + std::to_string(maxPaletteColours));
    return {paletteName(textFrom(json.at("name"))), *colours};
}

Job jobFrom(const Json& json)
{
    // Checked before the other keys, so a file of another version is refused for its version and
    // not for a key it lacks or spells differently.
    if (const int version = numberIn(json, "velto022 job", 0, 1 << 30); version != jobFileVersion)
        throw Error("it is a job file of version " + std::to_string(version) + "; this program reads version " +
                    std::to_string(jobFileVersion));
    Job job;
    job.output = textFrom(json.at("output"));
    if (job.output.empty()) throw Error("it names no output");
    if (job.output.find('\0') != std::string::npos) throw Error("its output's name holds a NUL byte");
    job.picture = {textFrom(json.at("record")), textFrom(json.at("settings"))};
    if (job.picture.record.size() > maxRecordFileBytes || job.picture.settings.size() > IniFile::maxSettingsBytes)
        throw Error("its record or settings are larger than a picture's may be");
    // Except for a random batch, the record is parsed in full below, even for a large render,
    // which needs only to know that it is valid. Films also use its pass count.
    const std::string kind = json.at("kind").get<std::string>();
    // What every kind but a batch of new pictures is made from.
    const std::size_t passes =
        kind == "random batch" ? 0 : recordFromJson(job.picture.record, "its record").passes.size();
    if (kind == "large render") {
        // The scale is settled first because it sets the range of "rows". Without that key both
        // rows stay 0, which isPiece takes as the whole picture.
        LargeRenderWork work{numberIn(json, "scale", 1, 32), numberIn(json, "dots per inch", 1, 1000000),
                             antiAliasIn(json)};
        if (json.contains("rows")) {
            const Json& rows = json.at("rows");
            if (!rows.is_array() || rows.size() != 2) throw Error("\"rows\" is not [first, end]");
            // At scale 2 the picture has 1400 rows, so first may be 0 to 1399 and end first + 1 to
            // 1400. A piece therefore has at least one row and an end above 0, as isPiece needs.
            work.firstRow = static_cast<int>(wholeNumber(rows.at(0), "the first of \"rows\"", 0, 700 * work.scale - 1));
            work.endRow =
                static_cast<int>(wholeNumber(rows.at(1), "the end of \"rows\"", work.firstRow + 1, 700 * work.scale));
        }
        job.work = work;
    } else if (kind == "film" || kind == "film frames") {
        FilmWork work;
        work.frameFolder = kind == "film frames";
        const Json& size = json.at("size");
        if (!size.is_array() || size.size() != 2) throw Error("\"size\" is not [width, height]");
        work.width = static_cast<int>(wholeNumber(size.at(0), "the width of \"size\"", 2, 7680));
        work.height = static_cast<int>(wholeNumber(size.at(1), "the height of \"size\"", 2, 4320));
        work.framesPerSecond = numberIn(json, "frames per second", 1, 240);
        work.quality = numberIn(json, "quality", -1, 63);
        work.antiAlias = antiAliasIn(json);
        if (json.contains("sound")) {
            work.sound = json.at("sound").get<std::string>();
            if (work.sound.empty() || work.frameFolder) throw Error("\"sound\" names no file for a video");
            if (work.sound.find('\0') != std::string::npos) throw Error("\"sound\" holds a NUL byte");
        }
        const Json& frames = json.at("frames");
        if (frames.empty() || frames.size() > maxFilmFrames)
            throw Error("\"frames\" holds " + std::to_string(frames.size()) + " frames, not 1 to " +
                        std::to_string(maxFilmFrames));
        for (const Json& frame : frames) work.plan.push_back(frameFrom(frame));
        // Equality is allowed: a frame may show every pass of the record, but not one more.
        for (const FilmFrame& frame : work.plan)
            if (frame.progress.passes > passes)
                throw Error("a frame shows " + std::to_string(frame.progress.passes) + " passes of a record of " +
                            std::to_string(passes));
        job.work = std::move(work);
    } else if (kind == "random batch") {
        RandomBatchWork work;
        work.style = numberIn(json, "style", 0, 4);
        // Read with wholeNumber directly, since seeds go up to 4294967295 and numberIn's bounds
        // are ints.
        work.seed = static_cast<std::uint32_t>(wholeNumber(json.at("seed"), "\"seed\"", 0, UINT32_MAX));
        work.draws = numberIn(json, "draws", 0, static_cast<int>(maxRecordedPasses) - 1);
        work.count = numberIn(json, "count", 1, 100000);
        work.scale = numberIn(json, "scale", 1, 32);
        if (json.contains("palette")) work.palette = paletteFrom(json.at("palette"));
        job.work = work;
    } else {
        // Quoted as JSON, so that a kind holding a line break stays on one line.
        throw Error("its kind " + Json(kind).dump() + " is none of \"large render\", \"film\", \"film frames\", " +
                    "\"random batch\"");
    }
    return job;
}

}  // namespace

std::string jobText(const Job& job)
{
    Json json = std::visit([](const auto& work) { return workJson(work); }, job.work);
    json["velto022 job"] = jobFileVersion;
    json["output"] = textJson(job.output);
    json["record"] = textJson(job.picture.record);
    json["settings"] = textJson(job.picture.settings);
    // The library's objects keep their keys sorted, so the text does not depend on the order in
    // which they were set above. jobHash relies on this.
    return json.dump(1) + "\n";
}

Job jobFromText(const std::string& text, const std::string& fileName)
{
    try {
        std::size_t values = 0;
        // Counts each value as its parsing starts, so [1, 2] counts as 3, while keys and closing
        // brackets are free. Throwing here stops the parse before the rest is built in memory;
        // returning true keeps the value.
        const Json::parser_callback_t counted = [&values](int, Json::parse_event_t event, Json&) {
            if (event != Json::parse_event_t::key && event != Json::parse_event_t::object_end &&
                event != Json::parse_event_t::array_end && ++values > maxJobValues)
                throw Error("it holds more than " + std::to_string(maxJobValues) + " values");
            return true;
        };
        return jobFrom(Json::parse(text, counted));
    } catch (const Json::exception& error) {
        // The parser's own words, less its "[json.exception...]" prefix.
        const std::string what = error.what();
        const std::size_t end = what.find("] ");
        // Thrown from inside a handler, this is not caught by the Error handler below, so the
        // job's name is added once.
        throw Error("Cannot read the job \"" + fileName +
                    "\": " + (end == std::string::npos ? what : what.substr(end + 2)));
    } catch (const Error& error) {
        throw Error("Cannot read the job \"" + fileName + "\": " + error.what());
    }
}

std::string jobHash(const Job& job)
{
    // What is made, wherever it goes: frames made into two folders are the
    // same files.
    Job made = job;
    // An emptied output leaves a text that jobFrom would refuse; it is only hashed, never written
    // as a job.
    made.output.clear();
    TextHash hash;
    hash.add(jobText(made));
    return hash.hex();
}

void writeJobFile(const Job& job, const std::string& path)
{
    if (const int error = writeFileWhole(path, jobText(job), Placement::Replace)) throwCannotCreate(path, error);
}

Job readJobFile(const std::string& path)
{
    // The limit goes along with the path so that an oversized file is refused before parsing; the
    // path also names the job in messages.
    return jobFromText(readWholeFile(path, maxJobFileBytes, "a job file"), path);
}

}  // namespace velto
