#include "render/field.h"

namespace velto {

Field::Field(const PassValues& values) : v_(values)
{
    // The angle is kept as a double; its sine and cosine, and Z / 700, are the
    // same for every pixel of the pass.
    const double angle = static_cast<long double>(v_.rotation) * 3.14159265358979323851L / 180;
    cosA_ = SplitExtended(cosl(angle));
    sinA_ = SplitExtended(sinl(angle));
    zoomScale_ = SplitExtended(static_cast<long double>(v_.Z) / 700);
}

}  // namespace velto
