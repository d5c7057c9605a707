/*
 * Turns keyframe files into flights and back. Reading parses the JSON, refuses unknown fields,
 * then checks the keys one by one and the settings after them; the small checking helpers report
 * what is wrong, and their callers add where. Writing builds the whole text first and then
 * replaces the file with it. The reader and the writer must agree on field names and easing names
 * for a flight to survive the round trip.
 */
#include "film/keyframes.h"

#include "params/atomic_file.h"
#include "params/file_reading.h"
#include "params/velto_error.h"
#include "render/sample_average.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace velto {
namespace {

using Json = nlohmann::json;

constexpr std::size_t maxKeyframeFileBytes = std::size_t{1} << 20;
constexpr std::size_t maxKeyframes = 10000;
// Far beyond any useful view, still far inside a double's exact range.
constexpr double maxCoordinate = 1e7, maxZoom = 1e7, maxSeconds = 86400;

// What is wrong with a value, without saying where. It stays inside this code: keysFrom and
// flightFromJson catch it and throw an Error with the file, and for a key the entry, put in front.
struct Invalid {
    std::string message;
};

double number(const Json& entry, const char* key, double low, double high, const char* range)
{
    const auto member = entry.find(key);
    if (member == entry.end()) throw Invalid{std::string("\"") + key + "\" is missing"};
    if (!member->is_number()) throw Invalid{std::string("\"") + key + "\" is not a number"};
    const double value = member->get<double>();
    // Written as a negated "inside the range", so that a NaN would be refused too. Both ends are
    // allowed.
    if (!(value >= low && value <= high)) throw Invalid{std::string("\"") + key + "\" must be " + range};
    return value;
}

int whole(const Json& entry, const char* key, int low, int high)
{
    const std::string range = "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    // The range is checked before the conversion to int below, so that cast cannot overflow. A
    // value such as 30.0 passes as 30, while 30.5 is refused.
    const double value = number(entry, key, low, high, range.c_str());
    if (value != std::floor(value)) throw Invalid{std::string("\"") + key + "\" must be " + range};
    return static_cast<int>(value);
}

Keyframe keyframeFrom(const Json& entry)
{
    if (!entry.is_object()) throw Invalid{"it is not an object"};
    Keyframe key;
    key.t = number(entry, "t", 0, maxSeconds, "from 0 to 86400 seconds");
    const auto centre = entry.find("centre");
    if (centre == entry.end()) throw Invalid{"\"centre\" is missing"};
    if (!centre->is_array() || centre->size() != 2 || !(*centre)[0].is_number() || !(*centre)[1].is_number())
        throw Invalid{"\"centre\" is not [x, y]"};
    key.camera.centreX = (*centre)[0].get<double>();
    key.camera.centreY = (*centre)[1].get<double>();
    if (!(std::fabs(key.camera.centreX) <= maxCoordinate && std::fabs(key.camera.centreY) <= maxCoordinate))
        throw Invalid{"\"centre\" lies beyond 10,000,000 canvas pixels"};
    key.camera.zoom = number(entry, "zoom", 0, maxZoom, "greater than 0 and at most 10,000,000");
    // The range check above lets its lower end through, so a zoom of exactly 0 has to be refused
    // here.
    if (key.camera.zoom <= 0) throw Invalid{"\"zoom\" must be greater than 0"};
    key.camera.rotation = number(entry, "rotation", -maxCoordinate, maxCoordinate, "within 10,000,000 degrees");
    // A missing easing keeps the key's default, linear; one that is present but not a string gets
    // the same error as an unknown name.
    if (const auto easing = entry.find("easing"); easing != entry.end()) {
        const std::optional<Easing> named =
            easing->is_string() ? easingNamed(easing->get<std::string>()) : std::nullopt;
        if (!named) throw Invalid{"\"easing\" must be \"linear\", \"smooth\" or \"hold\""};
        key.easing = *named;
    }
    return key;
}

std::vector<Keyframe> keysFrom(const Json& list, const std::string& fileName)
{
    if (!list.is_array() || list.empty()) throw Error(fileName + ": not a list of keyframes");
    if (list.size() > maxKeyframes) throw Error(fileName + ": more than 10,000 keyframes");
    std::vector<Keyframe> keys;
    for (std::size_t n = 0; n < list.size(); ++n) {
        // Entries are counted from 1 in messages, so list[0] is "entry 1".
        const std::string entry = fileName + ": entry " + std::to_string(n + 1) + ": ";
        try {
            keys.push_back(keyframeFrom(list[n]));
        } catch (const Invalid& invalid) {
            throw Error(entry + invalid.message);
        }
        // Equal or falling times are refused first with their own message. Times of 1 and 1.0005
        // do increase, but are only 0.0005 apart and fail the next check.
        if (n > 0 && keys[n].t <= keys[n - 1].t) throw Error(entry + "\"t\" does not increase");
        if (n > 0 && keys[n].t - keys[n - 1].t < minKeyGap)
            throw Error(entry + "\"t\" must be at least 0.001 seconds after the key before it");
    }
    return keys;
}

// The settings of a file's object; frame sizes and rates as the command
// line takes them.
FlightSettings settingsFrom(const Json& document)
{
    FlightSettings settings;
    if (document.contains("seconds"))
        settings.seconds = number(document, "seconds", minKeyGap, maxSeconds, "from 0.001 to 86400");
    if (const auto size = document.find("size"); size != document.end()) {
        if (!size->is_array() || size->size() != 2) throw Invalid{"\"size\" is not [width, height]"};
        // The two elements are given names so that whole() can say which one is wrong, "width" or
        // "height".
        const Json pair{{"width", (*size)[0]}, {"height", (*size)[1]}};
        settings.width = whole(pair, "width", 2, 7680);
        settings.height = whole(pair, "height", 2, 4320);
    }
    if (document.contains("fps")) settings.framesPerSecond = whole(document, "fps", 1, 240);
    if (const auto format = document.find("format"); format != document.end()) {
        // A format that is not a string becomes an empty name, which the next line refuses along
        // with unknown names.
        const std::string name = format->is_string() ? format->get<std::string>() : "";
        if (name != "mp4" && name != "webm" && name != "png") throw Invalid{"\"format\" must be mp4, webm or png"};
        settings.format = name;
    }
    if (document.contains("quality")) settings.quality = whole(document, "quality", 0, 63);
    if (document.contains("anti-aliasing")) settings.antiAlias = whole(document, "anti-aliasing", 1, maxAntiAlias);
    if (document.contains("shutter")) settings.shutter = number(document, "shutter", 0, 1, "from 0 to 1");
    // Starts at 2 because openShutter does nothing with fewer samples.
    if (document.contains("time-samples")) settings.timeSamples = whole(document, "time-samples", 2, 16);
    if (document.contains("frames-per-pass")) settings.framesPerPass = whole(document, "frames-per-pass", 1, 700);
    if (const auto sound = document.find("sound"); sound != document.end()) {
        if (!sound->is_string() || sound->get<std::string>().empty()) throw Invalid{"\"sound\" is not a file name"};
        settings.sound = sound->get<std::string>();
    }
    return settings;
}

// The names an object may have at its top level. A setting newly read in settingsFrom must be
// listed here as well, or files that use it are refused before it is looked at.
const char* const fields[] = {"keys",    "loop",         "seconds",         "size",
                              "fps",     "format",       "quality",         "anti-aliasing",
                              "shutter", "time-samples", "frames-per-pass", "sound"};

}  // namespace

const char* easingName(Easing easing)
{
    switch (easing) {
    case Easing::smooth:
        return "smooth";
    case Easing::hold:
        return "hold";
    case Easing::linear:
        break;
    }
    return "linear";
}

// Compares against easingName's own spellings, so the two directions cannot drift apart; a new
// easing has to be added to this list as well as to the switch.
std::optional<Easing> easingNamed(const std::string& name)
{
    for (const Easing easing : {Easing::linear, Easing::smooth, Easing::hold})
        if (name == easingName(easing)) return easing;
    return std::nullopt;
}

Flight flightFromJson(const std::string& text, const std::string& fileName)
{
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::parse_error& error) {
        // parse_error derives from Json::exception, so it must be caught first to keep the byte
        // position in the message.
        throw Error(fileName + ": not valid JSON (byte " + std::to_string(error.byte) + ")");
    } catch (const Json::exception&) {
        throw Error(fileName + ": not valid JSON (a number out of range)");
    }
    Flight flight;
    // A bare list has no loop or settings, so they keep their defaults. Any other value that is
    // not an object also comes here, and keysFrom refuses it.
    if (!document.is_object()) {
        flight.keys = keysFrom(document, fileName);
        return flight;
    }
    // A misspelt setting would be dropped without a word; it is named instead.
    for (const auto& [name, value] : document.items())
        if (std::find_if(std::begin(fields), std::end(fields), [&](const char* f) { return name == f; }) ==
            std::end(fields))
            throw Error(fileName + ": \"" + name + "\" is not a field of a keyframe file");
    if (!document.contains("keys")) throw Error(fileName + ": \"keys\" is missing");
    flight.keys = keysFrom(document["keys"], fileName);
    // Only the loop and the settings need this translation; keysFrom has already turned its own
    // failures into Errors.
    try {
        if (const auto loop = document.find("loop"); loop != document.end()) {
            if (!loop->is_boolean()) throw Invalid{"\"loop\" must be true or false"};
            flight.loop = loop->get<bool>();
        }
        flight.settings = settingsFrom(document);
    } catch (const Invalid& invalid) {
        throw Error(fileName + ": " + invalid.message);
    }
    return flight;
}

Flight readFlight(const std::string& path)
{
    return flightFromJson(readWholeFile(path, maxKeyframeFileBytes, "a keyframe file"), path);
}

// The ordered JSON type keeps fields in the order they are added here, where the plain one would
// sort them by name. Settings left unset are not written, so they read back as unset.
std::string flightJson(const Flight& flight)
{
    using Ordered = nlohmann::ordered_json;
    Ordered keys = Ordered::array();
    for (const Keyframe& key : flight.keys)
        keys.push_back(Ordered{{"t", key.t},
                               {"centre", {key.camera.centreX, key.camera.centreY}},
                               {"zoom", key.camera.zoom},
                               {"rotation", key.camera.rotation},
                               {"easing", easingName(key.easing)}});
    Ordered document{{"keys", keys}, {"loop", flight.loop}};
    const FlightSettings& s = flight.settings;
    if (s.seconds) document["seconds"] = *s.seconds;
    // The size is one field in the file, so a flight with only a width or only a height set is
    // written without either.
    if (s.width && s.height) document["size"] = {*s.width, *s.height};
    if (s.framesPerSecond) document["fps"] = *s.framesPerSecond;
    if (s.format) document["format"] = *s.format;
    if (s.quality) document["quality"] = *s.quality;
    if (s.antiAlias) document["anti-aliasing"] = *s.antiAlias;
    if (s.shutter) document["shutter"] = *s.shutter;
    if (s.timeSamples) document["time-samples"] = *s.timeSamples;
    if (s.framesPerPass) document["frames-per-pass"] = *s.framesPerPass;
    if (s.sound) document["sound"] = *s.sound;
    return document.dump(1, '\t') + "\n";
}

// For the file "flights/a.json", the name "hum.ogg" gives "flights/hum.ogg"; an absolute name is
// returned as it stands.
std::string besideFile(const std::string& filePath, const std::string& named)
{
    const std::filesystem::path path(named);
    return path.is_absolute() ? named : (std::filesystem::path(filePath).parent_path() / path).string();
}

void writeFlight(const Flight& flight, const std::string& path)
{
    // A result other than 0 is an error number, which strerror puts into words for the message.
    if (const int error = replaceFileWhole(path, flightJson(flight)))
        throw Error("Cannot write the keyframe file \"" + path + "\": " + std::strerror(error));
}

}  // namespace velto
