#pragma once

#include "history/undo_stack.h"
#include "params/parameter_snapshot.h"
#include "render/canvas.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace velto {

// A saved picture read and replayed apart from any document, so that the
// work may run on a thread of its own: the panel and style it brings, its
// planes, and its passes as history.
struct OpenedPicture {
    ParameterSnapshot panel;
    int style = 1;
    ColorPlanes planes;
    UndoStack history;
    bool fromRecord = false;  // else from its pixels alone
    bool drawn = true;
    std::uint32_t randomState = 0;
    std::string notice;  // a file beside the picture that was ignored, or empty
};

// Reads the picture that path names (its PNG, record file or sidecar),
// starting from the panel and style a document shows now. progress gets the
// fraction of the record replayed; returns nullptr when cancel was set first.
// Throws Error naming the file when it is not such a picture.
std::unique_ptr<OpenedPicture> readPicture(const std::string& path, const ParameterSnapshot& panel, int style,
                                           const std::function<void(double)>& progress = {},
                                           const std::atomic<bool>* cancel = nullptr);

}  // namespace velto
