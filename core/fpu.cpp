/*
 * Brackets numeric work between clearing and reading the sticky flags, and turns what they show
 * into a fault that RaiseFpuFault can throw. A mark for each thread lets PendingFpuFault answer
 * only while a step runs.
 */
#include "fpu.h"

#include "fpuflags.h"

#include <climits>
#include <cmath>

namespace core {

namespace {

thread_local bool t_inStep = false;

FpuFault faultOf(unsigned flags) noexcept {
    if (flags & fpuflags::DivByZero)
        return FpuFault::ZeroDivide;
    if (flags & fpuflags::Overflow)
        return FpuFault::Overflow;
    return FpuFault::None;
}

// Ends the step: returns what it raised and leaves the flags clear.
FpuFault leave() noexcept {
    const unsigned raised = fpuflags::Raised();
    if (raised != 0)
        fpuflags::Clear();
    t_inStep = false;
    return faultOf(raised);
}

} // namespace

FpuFault RunFpuStep(void (*fn)(void*), void* context) {
    // Whatever is set now belongs to code that never asked for it.
    fpuflags::Clear();
    t_inStep = true;
    try {
        fn(context);
    } catch (...) {
        // Leaving comes before the rethrow, so the mark and the flags are reset on this path too.
        const FpuFault fault = leave();
        if (fault == FpuFault::None)
            throw;
        return fault;
    }
    return leave();
}

FpuFault PendingFpuFault() noexcept {
    return t_inStep ? faultOf(fpuflags::Raised()) : FpuFault::None;
}

void RaiseFpuFault(FpuFault fault) {
    switch (fault) {
    case FpuFault::None:
        return;
    case FpuFault::ZeroDivide:
        throw EZeroDivide();
    case FpuFault::Overflow:
        throw EOverflow();
    }
}

int Trunc(double value) noexcept {
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0)
        return INT_MAX;
    // The bound is one below INT_MIN because the cast drops the fraction: -2147483648.9 still
    // becomes INT_MIN. Casting a value outside the range would be undefined.
    if (value <= -2147483649.0)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace core
