/*
 * Builds a snapshot's base name from a path and its time text from a clock reading.
 */
#include "export/snapshot_name.h"

#include <cstdio>

namespace velto {

std::string snapshotBaseName(const std::string& executablePath)
{
    const auto nameStart = executablePath.find_last_of('/');
    const auto dot = executablePath.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/opt/app.d/velto" stays whole, while
    // "/opt/velto.bin" gives "/opt/velto".
    const bool dotInName = dot != std::string::npos && (nameStart == std::string::npos || dot > nameStart);
    return dotInName ? executablePath.substr(0, dot) : executablePath;
}

std::string snapshotTimestamp(const LocalTime& t)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d_%02d_%02d_%02d__%03d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, t.millisecond);
    return text;
}

}  // namespace velto
