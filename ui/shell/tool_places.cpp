#include "ui/shell/tool_places.h"

#include "params/atomic_file.h"
#include "params/file_reading.h"

#include <QStringList>

#include <filesystem>

namespace {

// The file is the program's own, but outside input all the same: a line
// that does not read is skipped, and a file of more than this is ignored.
constexpr std::size_t maxPlacesBytes = 64 * 1024;

}  // namespace

ToolPlaces::ToolPlaces(const std::string& stateFolder)
    : file_(stateFolder.empty() ? std::string() : (std::filesystem::path(stateFolder) / "window-places").string())
{
    if (file_.empty()) return;
    std::string text;
    int error = 0;
    if (velto::readRegularFile(file_, maxPlacesBytes, text, error) != velto::FileReadResult::Read) return;
    for (const QString& line : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).split('\n')) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        if (words.size() != 5) continue;
        bool ok[4] = {};
        const QRect place(words[1].toInt(&ok[0]), words[2].toInt(&ok[1]), words[3].toInt(&ok[2]),
                          words[4].toInt(&ok[3]));
        if (ok[0] && ok[1] && ok[2] && ok[3] && place.width() > 0 && place.height() > 0) places_[words[0]] = place;
    }
}

QRect ToolPlaces::place(const QString& id) const
{
    const auto found = places_.find(id);
    return found == places_.end() ? QRect() : found->second;
}

void ToolPlaces::keep(const QString& id, const QRect& place)
{
    if (file_.empty() || places_[id] == place) return;
    places_[id] = place;
    QString text;
    for (const auto& [name, kept] : places_)
        text += QStringLiteral("%1 %2 %3 %4 %5\n")
                    .arg(name)
                    .arg(kept.x())
                    .arg(kept.y())
                    .arg(kept.width())
                    .arg(kept.height());
    // The program's own state: a link at the name is replaced, never followed.
    velto::writeFileWhole(file_, text.toStdString(), velto::Placement::ReplaceEntry);
}
