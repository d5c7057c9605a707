#pragma once

#include "jobs/job.h"
#include "ui/shell/tool_window.h"

#include <QAction>
#include <QKeySequence>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class JobQueue;
namespace velto {
class MainWindowModel;
}

// What the main window hands every tool window: the one way each reaches
// the picture, the error report, the jobs and the other tool windows.
struct ToolContext {
    velto::MainWindowModel& model;
    // Runs a handler of the model, reporting its error and showing the state after.
    std::function<void(const std::function<void()>&)> run;
    // One line for the user, as an error of the model's is reported.
    std::function<void(const QString&)> report;
    JobQueue& jobs;
    std::function<void(velto::Job)> queueJob;
    // Opens a picture's file as Open does.
    std::function<void(const QString&)> openPicture;
    std::function<ToolWindow*(const QString&)> showTool;
    // The main window's Undo and Redo, to take a step back from where it was taken.
    QList<QAction*> history;
};

// A tool window: its id, the text of the command that shows it (in the
// menu bar's menu named), its shortcut, and how it is made on first use.
struct ToolEntry {
    QString id;
    QString title;
    QKeySequence shortcut;
    QString menu;
    std::function<std::unique_ptr<ToolWindow>(const ToolContext&, QWidget* parent)> make;
};

// Every tool window, in the order their commands are listed.
const std::vector<ToolEntry>& toolWindows();
