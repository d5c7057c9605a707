#include "film/keyframes.h"

#include "params/file_reading.h"
#include "params/velto_error.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace velto {
namespace {

using Json = nlohmann::json;

constexpr std::size_t maxKeyframeFileBytes = std::size_t{1} << 20;
constexpr std::size_t maxKeyframes = 10000;
// Far beyond any useful view, still far inside a double's exact range.
constexpr double maxCoordinate = 1e7, maxZoom = 1e7, maxSeconds = 86400;
// Keys closer in time than a millisecond (a thirtieth of a frame at 30 per
// second) would make the spline through them steep beyond any use, up to
// infinity.
constexpr double minKeyGap = 0.001;

struct Invalid {
    std::string message;
};

double number(const Json& entry, const char* key, double low, double high, const char* range)
{
    const auto member = entry.find(key);
    if (member == entry.end()) throw Invalid{std::string("\"") + key + "\" is missing"};
    if (!member->is_number()) throw Invalid{std::string("\"") + key + "\" is not a number"};
    const double value = member->get<double>();
    if (!(value >= low && value <= high)) throw Invalid{std::string("\"") + key + "\" must be " + range};
    return value;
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
    if (key.camera.zoom <= 0) throw Invalid{"\"zoom\" must be greater than 0"};
    key.camera.rotation = number(entry, "rotation", -maxCoordinate, maxCoordinate, "within 10,000,000 degrees");
    return key;
}

}  // namespace

std::vector<Keyframe> keyframesFromJson(const std::string& text, const std::string& fileName)
{
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::parse_error& error) {
        throw Error(fileName + ": not valid JSON (byte " + std::to_string(error.byte) + ")");
    } catch (const Json::exception&) {
        throw Error(fileName + ": not valid JSON (a number out of range)");
    }
    if (!document.is_array() || document.empty()) throw Error(fileName + ": not a list of keyframes");
    if (document.size() > maxKeyframes) throw Error(fileName + ": more than 10,000 keyframes");
    std::vector<Keyframe> keys;
    for (std::size_t n = 0; n < document.size(); ++n) {
        const std::string entry = fileName + ": entry " + std::to_string(n + 1) + ": ";
        try {
            keys.push_back(keyframeFrom(document[n]));
        } catch (const Invalid& invalid) {
            throw Error(entry + invalid.message);
        }
        if (n > 0 && keys[n].t <= keys[n - 1].t) throw Error(entry + "\"t\" does not increase");
        if (n > 0 && keys[n].t - keys[n - 1].t < minKeyGap)
            throw Error(entry + "\"t\" must be at least 0.001 seconds after the key before it");
    }
    return keys;
}

std::vector<Keyframe> readKeyframes(const std::string& path)
{
    return keyframesFromJson(readWholeFile(path, maxKeyframeFileBytes, "a keyframe file"), path);
}

}  // namespace velto
