#include "render/field.h"

namespace velto {

Field::Field(const PassValues& values) : v_(values)
{
    // The angle is kept as a double; its sine and cosine, and Z / 700, are the
    // same for every pixel of the pass.
    const double angle = static_cast<long double>(v_.rotation) * 3.14159265358979323851L / 180;
    cosA_ = cosl(angle);
    sinA_ = sinl(angle);
    zoomScale_ = static_cast<long double>(v_.Z) / 700;
    xm1_ = v_.XM1;
    xm2_ = v_.XM2;
    ym1_ = v_.YM1;
    ym2_ = v_.YM2;
    width_ = v_.W;
}

}  // namespace velto
