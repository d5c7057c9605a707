#pragma once

#include <QObject>

#include <functional>

class JobQueue;
class QPushButton;
class QWidget;

// The window's jobs as they show over the picture: a button counting them
// with the running one's progress (a click shows the Jobs window), a brief
// message when one is made, a report when one fails, and at start the offer
// of the jobs an earlier run left unfinished.
class JobsIndicator : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> showJobs;
        // Runs a handler of the window's, reporting its error.
        std::function<void(const std::function<void()>&)> run;
        std::function<void(const QString& name, const QString& html, const QString& toolTip)> brief;
        std::function<void(const QString& message)> report;
    };
    JobsIndicator(JobQueue& jobs, QWidget* picture, Hooks hooks);

    void offerKeptJobs();

private:
    void update();
    void discardKeptJobs();

    JobQueue& jobs_;
    QWidget* picture_;
    Hooks hooks_;
    QPushButton* button_;
};
