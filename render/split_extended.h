#pragma once

namespace velto {

// An extended-precision constant kept as two doubles whose sum is exactly the
// value. Loading 80-bit operands is microcoded on many processors; two 64-bit
// loads and an exact addition give the same value several times faster.
class SplitExtended {
public:
    SplitExtended() = default;
    explicit SplitExtended(long double value)
        : high_(static_cast<double>(value)), low_(static_cast<double>(value - high_))
    {
    }

    long double value() const { return static_cast<long double>(high_) + low_; }

private:
    double high_ = 0;
    double low_ = 0;
};

}  // namespace velto
