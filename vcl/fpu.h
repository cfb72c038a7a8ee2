// Floating-point faults as the class library raised them: a division by zero or an overflow
// ends the command where it happens. The numeric work runs in steps; a step clears the sticky
// division-by-zero and overflow flags before it and reads them when it ends, and a fault found
// there becomes EZeroDivide or EOverflow. No trap is armed, so this works the same on
// processors that cannot trap. The step runs to its end (or to a check of its own) after the
// fault, so its results may be written all the same: the exception keeps them from being used.
#pragma once

#include "sysutils.h"

#include <type_traits>

namespace vcl {

enum class FpuFault { None, ZeroDivide, Overflow };

// Runs fn(context) as one step and returns the fault its flags show; the two flags are clear
// on return. Flags set before the step, outside any step, never count.
//
// When both flags are set the step reports a division by zero. The flags do not tell which
// came first; the division names the cause (a zero operand) most directly, and an infinity
// that a division by zero made does not set the overflow flag further on.
//
// Steps nest: an inner step reports only what it raised itself, and what the enclosing step
// raised before the inner one began is still that step's when it ends.
//
// An exception that leaves fn passes through, unless the step's flags show a fault: then the
// fault came first (a processor that traps would have stopped there, before anything could
// throw), so the exception is dropped and the fault returned.
FpuFault RunFpuStep(void (*fn)(void*), void* context);

// The fault the flags of the running steps show so far (the earliest step's, by the rule
// above), or None outside any step. For a loop inside a step that may run long, to stop at
// a fault, and for code that would end the process from inside a step: a processor that traps
// would have ended the step at the fault first.
FpuFault PendingFpuFault() noexcept;

// Raises EZeroDivide / EOverflow for a fault.
void RaiseFpuFault(FpuFault fault);

// RaiseFpuFault(PendingFpuFault()).
void RaisePendingFpuFault();

inline bool FpuFaultPending() noexcept {
    return PendingFpuFault() != FpuFault::None;
}

// RunFpuStep for a lambda, raising the fault: FpuStep([&] { x = a / b; }). The step's results
// must leave it through references (or other memory), so that the operations that set the
// flags happen inside the call.
template <class F> void FpuStep(F&& step) {
    using Fn = std::remove_reference_t<F>;
    const FpuFault fault = RunFpuStep([](void* context) { (*static_cast<Fn*>(context))(); },
                                      const_cast<void*>(static_cast<const void*>(&step)));
    if (fault != FpuFault::None)
        RaiseFpuFault(fault);
}

} // namespace vcl
