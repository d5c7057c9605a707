/*
 * Measures how much detail a film's frames hold and draws it as bars, with the current frame and
 * the keys marked on top. A worker thread renders sampled frames small and posts each result back
 * through newest_, where it is stored in details_ and the strip is repainted. A new measurement,
 * like the destructor, first cancels and joins the worker. Mouse input only emits signals: the
 * owner answers them through setCurrent and setKeys.
 */
#include "ui/film_studio/detail_strip.h"

#include "film/frame_detail.h"
#include "film/frame_sampler.h"
#include "render/floating_point.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

DetailStrip::DetailStrip(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(28);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(tr("Detail along the film"));
    setToolTip(tr("Each frame's detail: a low stretch is where the flight runs out of detail"));
}

DetailStrip::~DetailStrip()
{
    // The worker uses this object's members, so it must have ended before they are destroyed.
    stop();
}

QSize DetailStrip::sizeHint() const
{
    return {400, 32};
}

void DetailStrip::stop()
{
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
    // Cleared only after the join: any earlier and the old worker could miss the request, while
    // left set it would cancel the next one at once.
    cancel_ = false;
}

bool DetailStrip::finished() const
{
    // A negative entry is a sample still to be measured. With no samples at all this is true.
    return std::none_of(details_.begin(), details_.end(), [](double detail) { return detail < 0; });
}

void DetailStrip::measure(std::vector<velto::PassRecord> passes, std::vector<velto::FilmFrame> plan, int width,
                          int height)
{
    // Besides ending outdated work, this leaves worker_ free for the assignment below; assigning
    // over a joinable std::thread ends the program.
    stop();
    const NewestOnly::Round round = newest_.begin();
    frameCount_ = plan.size();
    frames_.clear();
    const std::size_t samples = std::min(plan.size(), maxSamples);
    // Spreads the samples evenly from the first frame to the last: 5 samples of 1000 frames are 0,
    // 249, 499, 749 and 999. A single sample takes frame 0, which avoids dividing by zero.
    for (std::size_t k = 0; k < samples; ++k)
        frames_.push_back(samples < 2 ? 0 : k * (plan.size() - 1) / (samples - 1));
    details_.assign(samples, -1);
    update();
    if (samples == 0) return;
    worker_ =
        std::thread([this, round, frames = frames_, passes = std::move(passes), plan = std::move(plan), width, height] {
            velto::floating_point::setUp();
            velto::runInBackground();
            velto::WorkerPool pool(1);
            velto::FrameSampler sampler(passes, width, height, 1, pool);
            std::vector<std::uint8_t> rgb(std::size_t{3} * static_cast<std::size_t>(width) *
                                          static_cast<std::size_t>(height));
            for (std::size_t k = 0; k < frames.size(); ++k) {
                velto::FilmFrame frame = plan[frames[k]];
                frame.shutter.clear();  // the detail of the moment is enough
                if (!sampler.render(frame, rgb.data(), &cancel_)) return;
                const double detail = velto::frameDetail(rgb.data(), width, height);
                // Index and value are captured by copy, as the loop has moved on by the time this
                // runs. The round ties the result to its own measurement, since details_ may have
                // been resized for another plan.
                newest_.post(round, [this, k, detail] {
                    details_[k] = detail;
                    update();
                    if (finished()) {
                        describe();
                        emit measured();
                    }
                });
            }
        });
}

void DetailStrip::describe()
{
    // Called once all samples are in; before that an unmeasured -1 would count as the lowest.
    // Equal values give the earliest frame.
    const auto lowest = std::min_element(details_.begin(), details_.end());
    if (lowest == details_.end()) return;
    setAccessibleDescription(
        tr("Least detail at frame %1").arg(frames_[static_cast<std::size_t>(lowest - details_.begin())]));
}

void DetailStrip::setCurrent(int frame)
{
    current_ = frame;
    update();
}

void DetailStrip::setKeys(std::vector<double> keyFrames)
{
    keys_ = std::move(keyFrames);
    update();
}

double DetailStrip::xOf(double frame) const
{
    // At least 1, so a film of one frame does not divide by zero. In a strip 401 wide, frame 50 of
    // 101 lies at 50 / 100 * 400 = 200, and frameAt(200) leads back to 50.
    const double span = static_cast<double>(std::max<std::size_t>(1, frameCount_ - 1));
    return frame / span * (width() - 1);
}

int DetailStrip::frameAt(double x) const
{
    const double share = std::clamp(x / std::max(1, width() - 1), 0.0, 1.0);
    // Needs a film of at least one frame, as the unsigned frameCount_ - 1 would wrap round at 0.
    return static_cast<int>(std::lround(share * static_cast<double>(frameCount_ - 1)));
}

void DetailStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    if (frameCount_ == 0) return;
    // The floor of 1 keeps the divisor positive while every entry is still -1.
    const double most = std::max(1.0, *std::max_element(details_.begin(), details_.end()));
    const double span = std::max<std::size_t>(1, frameCount_ - 1);
    const double barWidth = std::max(1.0, width() / static_cast<double>(std::max<std::size_t>(1, frames_.size())));
    for (std::size_t k = 0; k < frames_.size(); ++k) {
        if (details_[k] < 0) continue;
        // Scaled to the width less one bar, so that the last bar ends at the right edge instead of
        // beyond it.
        const double x = frames_[k] / span * (width() - barWidth);
        const double bar = details_[k] / most * (height() - 2);
        painter.fillRect(QRectF(x, height() - 1 - bar, barWidth, bar), palette().color(QPalette::Mid));
    }
    const double at = xOf(current_);
    painter.setPen(palette().color(QPalette::Highlight));
    painter.drawLine(QPointF(at, 0), QPointF(at, height()));
    // Each key a diamond at its frame; the one dragged where it goes.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(palette().color(QPalette::Highlight));
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        const double x = static_cast<int>(k) == dragged_ ? dragX_ : xOf(keys_[k]);
        const QPointF diamond[] = {{x, 2}, {x + 5, 7}, {x, 12}, {x - 5, 7}};
        painter.drawPolygon(diamond, 4);
    }
}

void DetailStrip::mousePressEvent(QMouseEvent* event)
{
    if (frameCount_ == 0) return;
    const double x = event->position().x();
    // A press on a key's mark takes the key; elsewhere it picks the frame.
    for (std::size_t k = 0; k < keys_.size(); ++k)
        if (std::fabs(xOf(keys_[k]) - x) <= 5 && event->position().y() <= 14) {
            dragged_ = static_cast<int>(k);
            dragX_ = x;
            return;
        }
    emit framePicked(frameAt(x));
}

void DetailStrip::mouseMoveEvent(QMouseEvent* event)
{
    if (dragged_ < 0) return;
    dragX_ = std::clamp(event->position().x(), 0.0, static_cast<double>(width() - 1));
    update();
}

void DetailStrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (dragged_ < 0) return;
    const int key = dragged_;
    // Reset before the signal, so that a slot calling setKeys finds the drag over. keys_ is not
    // changed here: the mark goes back to its old frame unless the owner sets new keys.
    dragged_ = -1;
    update();
    emit keyMoved(key, frameAt(std::clamp(event->position().x(), 0.0, static_cast<double>(width() - 1))));
}
