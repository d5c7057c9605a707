#pragma once

#include "params/color.h"

#include <QString>

#include <vector>

// 2 to `count` colours of the picture at path, any format Qt reads, by
// median cut; the same picture gives the same colours. Throws Error naming
// the file when it cannot be read or has a single colour.
std::vector<velto::Color> pictureColours(const QString& path, int count);
