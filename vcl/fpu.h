// Floating-point faults as the class library raised them: division by zero and overflow end
// the command where they happen. The traps are armed only around a pure numeric step, never
// while Qt runs.
#pragma once

#include "sysutils.h"

#include <type_traits>

namespace vcl {

enum class FpuFault { None, ZeroDivide, Overflow };

// Runs fn(context) with the division-by-zero and overflow traps armed. On a trap the step is
// left at once (siglongjmp), so fn and everything it calls must hold only trivially
// destructible objects and must not allocate. Nested calls keep the traps armed for the
// outer step. Returns which fault ended the step, if any; the traps are off again on return
// (unless an outer step is running) and the exception flags are clear. A C++ exception that
// escapes fn passes through, with the traps and the nesting put back the same way first.
FpuFault RunTrapped(void (*fn)(void*), void* context);

// Raises EZeroDivide / EOverflow for a fault.
void RaiseFpuFault(FpuFault fault);

// Convenience over RunTrapped for a lambda: FpuStep([&] { x = a / b; });
template <class F> void FpuStep(F&& step) {
    using Fn = std::remove_reference_t<F>;
    const FpuFault fault = RunTrapped([](void* context) { (*static_cast<Fn*>(context))(); },
                                      const_cast<void*>(static_cast<const void*>(&step)));
    if (fault != FpuFault::None)
        RaiseFpuFault(fault);
}

// Puts the floating-point environment back to its default (traps off, flags clear).
// For paths that leave a trapped step by other means, such as a fatal message.
void RestoreDefaultFpu() noexcept;

} // namespace vcl
