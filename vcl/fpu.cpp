#include "fpu.h"

#include "fpuflags.h"

namespace vcl {

namespace {

// One running step. Its flags live in the processor while it is the innermost step; when a
// step nested in it begins, what it raised so far moves here.
struct StepFrame {
    StepFrame* outer;
    unsigned carried;
};

thread_local StepFrame* t_innermost = nullptr;

FpuFault faultOf(unsigned flags) noexcept {
    if (flags & fpuflags::DivByZero)
        return FpuFault::ZeroDivide;
    if (flags & fpuflags::Overflow)
        return FpuFault::Overflow;
    return FpuFault::None;
}

// Ends the step: returns everything it raised and leaves the flags clear.
unsigned leave(StepFrame& frame) noexcept {
    const unsigned raised = fpuflags::Raised();
    if (raised != 0)
        fpuflags::Clear();
    t_innermost = frame.outer;
    return raised | frame.carried;
}

} // namespace

FpuFault RunFpuStep(void (*fn)(void*), void* context) {
    StepFrame frame{t_innermost, 0};
    const unsigned before = fpuflags::Raised();
    if (before != 0) {
        // Inside a step these are the enclosing step's and stay its own; outside any step they
        // belong to code that never asked for them.
        if (frame.outer != nullptr)
            frame.outer->carried |= before;
        fpuflags::Clear();
    }
    t_innermost = &frame;
    try {
        fn(context);
    } catch (...) {
        const FpuFault fault = faultOf(leave(frame));
        if (fault == FpuFault::None)
            throw;
        return fault;
    }
    return faultOf(leave(frame));
}

FpuFault PendingFpuFault() noexcept {
    if (t_innermost == nullptr)
        return FpuFault::None;
    // What an enclosing step carries was raised before anything in the steps nested in it,
    // and what the innermost step carries before what the processor holds now.
    unsigned earliest = fpuflags::Raised();
    for (const StepFrame* frame = t_innermost; frame != nullptr; frame = frame->outer) {
        if (frame->carried != 0)
            earliest = frame->carried;
    }
    return faultOf(earliest);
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

void RaisePendingFpuFault() {
    RaiseFpuFault(PendingFpuFault());
}

} // namespace vcl
