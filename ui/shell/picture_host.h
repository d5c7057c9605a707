#pragma once

#include "jobs/job.h"
#include "ui/shell/brief_message.h"

#include <functional>
#include <string>

class QWidget;
namespace velto {
class MainWindowModel;
}

// What the main window lends the commands on its picture (saving, export,
// codes, the unsaved-picture offer): the model, the window and its picture,
// the error-reporting runner, opening a picture's file, queueing a job and
// the brief message over the picture.
struct PictureHost {
    velto::MainWindowModel& model;
    QWidget* window;
    QWidget* picture;
    std::function<void(const std::function<void()>&)> run;
    std::function<void(const std::string&)> openFile;
    std::function<void(velto::Job)> queue;
    BriefMessage& brief;
};
