/*
 * Keeps a slider's position inside its range. Changes to either bound put the position back
 * through setPosition, so they run the handler only when the position really moves.
 */
#include "params/slider.h"

#include <algorithm>

namespace velto {

Slider::Slider(std::string name, std::int32_t min, std::int32_t max, std::int32_t position)
    : name_(std::move(name)), min_(min), max_(max), position_(position)
{
}

void Slider::setPosition(std::int32_t value)
{
    const std::int32_t clamped = std::clamp(value, min_, max_);
    if (clamped == position_) return;
    position_ = clamped;
    runHandler();
}

void Slider::setMin(std::int32_t value)
{
    if (value > max_) return;
    min_ = value;
    clampPosition();
}

void Slider::setMax(std::int32_t value)
{
    if (value < min_) return;
    max_ = value;
    clampPosition();
}

void Slider::userMove(std::int32_t value)
{
    position_ = std::clamp(value, min_, max_);
    runHandler();
}

void Slider::clampPosition()
{
    // With position 8, lowering max from 10 to 5 clamps 8 to 5 and runs the handler.
    setPosition(position_);
}

void Slider::runHandler()
{
    if (handler_) handler_(*this);
}

}  // namespace velto
