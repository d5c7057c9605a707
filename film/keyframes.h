#pragma once

#include "render/camera.h"

#include <string>
#include <vector>

namespace velto {

// The camera at a moment of a flight.
struct Keyframe {
    double t = 0;  // seconds
    Camera camera;
};

// Reads a keyframe file: a JSON list of objects {"t": seconds, "centre":
// [x, y], "zoom": z, "rotation": degrees}, every key given, zoom above 0,
// t from 0 and increasing by at least a millisecond from key to key. Throws Error naming the file and the entry
// (counted from 1) and what is wrong.
std::vector<Keyframe> readKeyframes(const std::string& path);
// The same for text already read; fileName names it in messages.
std::vector<Keyframe> keyframesFromJson(const std::string& text, const std::string& fileName);

}  // namespace velto
