#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace velto {

// An integer slider with min <= position <= max and one change handler.
// Unlike a toolkit slider, a new min above max (or max below min) is ignored,
// and programmatic moves run the handler only when the position changes.
class Slider {
public:
    using Handler = std::function<void(Slider&)>;

    // Creation sets the range and position without running any handler.
    Slider(std::string name, std::int32_t min, std::int32_t max, std::int32_t position);

    const std::string& name() const { return name_; }
    std::int32_t min() const { return min_; }
    std::int32_t max() const { return max_; }
    std::int32_t position() const { return position_; }

    void setHandler(Handler handler) { handler_ = std::move(handler); }

    void setPosition(std::int32_t value);
    void setMin(std::int32_t value);
    void setMax(std::int32_t value);
    // A movement notification from the user: the handler always runs.
    void userMove(std::int32_t value);
    // Puts back a state the slider had, without running the handler.
    void restore(std::int32_t min, std::int32_t max, std::int32_t position)
    {
        min_ = min;
        max_ = max;
        position_ = position;
    }

private:
    void clampPosition();
    void runHandler();

    std::string name_;
    std::int32_t min_;
    std::int32_t max_;
    std::int32_t position_;
    Handler handler_;
};

}  // namespace velto
