#include "render/floating_point.h"

#include "params/velto_error.h"

#include <fpu_control.h>

namespace velto::floating_point {

void setUp()
{
    std::fesetround(FE_TONEAREST);
    fpu_control_t control = 0;
    _FPU_GETCW(control);
    // Both precision-control bits set select the 64-bit significand; every
    // exception stays masked, so errors only raise flags.
    control |= _FPU_EXTENDED | _FPU_MASK_IM | _FPU_MASK_DM | _FPU_MASK_ZM | _FPU_MASK_OM | _FPU_MASK_UM | _FPU_MASK_PM;
    _FPU_SETCW(control);
    clearErrors();
}

void throwIfError()
{
    const int raised = std::fetestexcept(errorFlags);
    if (raised & FE_DIVBYZERO) throw Error("Floating point division by zero");
    if (raised & FE_INVALID) throw Error("Invalid floating point operation");
    if (raised & FE_OVERFLOW) throw Error("Floating point overflow");
}

}  // namespace velto::floating_point
