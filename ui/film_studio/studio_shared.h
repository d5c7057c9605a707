#pragma once

// What the studio's files share: its sizes, the keys table's columns, and
// how it names files.
#include "ui/model/main_window_model.h"

#include <QFile>
#include <QString>

#include <filesystem>
#include <string>
#include <utility>

namespace studio {

constexpr int previewSide = 320;
constexpr std::pair<int, int> defaultSize{1280, 720};
// Rough bits per pixel of a frame at the default quality, for the estimate
// of the file's size before it is made.
constexpr double bitsPerPixel[] = {0.12, 0.08, 14};

enum Column { Time, CentreX, CentreY, Zoom, Rotation, EasingColumn, Columns };

inline std::string localPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// 0 H.264, 1 VP9, 2 PNG frames.
inline int formatIndex(const velto::FlightSettings& settings)
{
    const std::string format = settings.format.value_or("mp4");
    return format == "webm" ? 1 : format == "png" ? 2 : 0;
}

inline std::string keptFlightPath(const velto::MainWindowModel& model)
{
    const std::string& folder = model.stateFolder.path();
    return folder.empty() ? std::string() : (std::filesystem::path(folder) / "film-studio.json").string();
}
}  // namespace studio
