#pragma once

#include "ui/shell/newest_only.h"

#include "film/film_plan.h"
#include "render/pass_record.h"

#include <QWidget>

#include <atomic>
#include <thread>
#include <vector>

// Each frame's detail (frameDetail) along the timeline, measured on a
// thread of its own at a small size: where a flight runs out of detail
// shows as a low stretch before anything is rendered. A click picks the
// frame there. The keys are marked on it at their frames; one dragged
// along it moves in time.
class DetailStrip : public QWidget {
    Q_OBJECT
public:
    explicit DetailStrip(QWidget* parent);
    ~DetailStrip() override;

    // Measures frames of this plan (cameras for width x height frames),
    // at most maxSamples of them spread evenly, dropping any measuring
    // under way.
    void measure(std::vector<velto::PassRecord> passes, std::vector<velto::FilmFrame> plan, int width, int height);
    void setCurrent(int frame);
    // Where the keys are, in frames (fractions for keys between frames).
    void setKeys(std::vector<double> keyFrames);
    // The frames measured, and each one's detail once it is known (-1 before).
    const std::vector<std::size_t>& frames() const { return frames_; }
    const std::vector<double>& details() const { return details_; }
    bool finished() const;
    QSize sizeHint() const override;

    static constexpr std::size_t maxSamples = 240;

signals:
    void framePicked(int frame);
    // Key index was dragged to this frame.
    void keyMoved(int index, int frame);
    void measured();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void stop();
    void describe();
    double xOf(double frame) const;
    int frameAt(double x) const;

    std::thread worker_;
    std::atomic<bool> cancel_{false};
    NewestOnly newest_{this};
    std::vector<std::size_t> frames_;
    std::vector<double> details_;
    std::size_t frameCount_ = 0;
    int current_ = 0;
    std::vector<double> keys_;
    int dragged_ = -1;  // the key being dragged
    double dragX_ = 0;
};
