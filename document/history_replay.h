#pragma once

#include "document/opened_picture.h"
#include "history/record_file.h"

#include <atomic>
#include <functional>

namespace velto {

// The picture a record makes, from the planes out holds, into out.planes
// and out.drawn, and its passes as out.history: each an undoable step but
// the first, as many of the newest as the undo limit keeps. progress gets
// the fraction done. False when cancel was set before the end.
bool replayAsHistory(const PictureRecord& record, const ParameterSnapshot& panel, int style, OpenedPicture& out,
                     const std::function<void(double)>& progress, const std::atomic<bool>* cancel);

}  // namespace velto
