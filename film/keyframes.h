#pragma once

#include "render/camera.h"

#include <optional>
#include <string>
#include <vector>

namespace velto {

// How the camera goes from a key to the next: at a steady pace along the
// path, easing out of the key and into the next, or standing at the key
// until the next one.
enum class Easing { linear, smooth, hold };

// Keys closer in time than a millisecond (a thirtieth of a frame at 30 per
// second) would make the spline through them steep beyond any use, up to
// infinity.
inline constexpr double minKeyGap = 0.001;

// The camera at a moment of a flight, and how it leaves for the next key.
struct Keyframe {
    double t = 0;  // seconds
    Camera camera;
    Easing easing = Easing::linear;
    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

// The film a flight was composed for; each one left unset takes the film's
// default.
struct FlightSettings {
    std::optional<double> seconds;
    std::optional<int> width, height;
    std::optional<int> framesPerSecond;
    std::optional<std::string> format;  // "mp4", "webm" or "png" (frames)
    std::optional<int> quality;
    std::optional<int> antiAlias;
    std::optional<double> shutter;
    std::optional<int> timeSamples;
    // Set: the film shows the painting grow, each drawn pass in this many
    // frames and a second of the finished picture after, while the camera
    // flies; its length is then the painting's, not "seconds".
    std::optional<int> framesPerPass;
    // A video's sound file, as the file names it (relative: to the keyframe
    // file's folder).
    std::optional<std::string> sound;
    friend bool operator==(const FlightSettings&, const FlightSettings&) = default;
};

// A keyframe file: the keys, whether the film comes back to its first key
// on its last frame, and the film's settings.
struct Flight {
    std::vector<Keyframe> keys;
    bool loop = false;
    FlightSettings settings;
    friend bool operator==(const Flight&, const Flight&) = default;
};

// Reads a keyframe file: a JSON object {"keys": [...], "loop": bool, and
// the settings "seconds", "size": [w, h], "fps", "format", "quality",
// "anti-aliasing", "shutter", "time-samples", "frames-per-pass", "sound", all
// but "keys" optional}, or
// (as older files are) the list of keys alone. A key is {"t": seconds,
// "centre": [x, y], "zoom": z, "rotation": degrees, "easing": "linear" |
// "smooth" | "hold" (optional, linear)}, zoom above 0, t from 0 and
// increasing by at least a millisecond from key to key. Throws Error naming
// the file, the entry (counted from 1) or field, and what is wrong.
Flight readFlight(const std::string& path);
// The same for text already read; fileName names it in messages.
Flight flightFromJson(const std::string& text, const std::string& fileName);
// The file's text: the same flight always gives the same bytes, which read
// back give the same flight.
std::string flightJson(const Flight& flight);
// Writes the file whole or not at all; throws Error naming it.
void writeFlight(const Flight& flight, const std::string& path);

// A path named in the file at filePath: a relative one is taken from the
// file's folder.
std::string besideFile(const std::string& filePath, const std::string& named);

// The easing's name in the file, and back (nullopt for no easing).
const char* easingName(Easing easing);
std::optional<Easing> easingNamed(const std::string& name);

}  // namespace velto
