// Floating-point faults as the class library raised them: a division by zero or an overflow
// ends the command where it happens. The numeric work runs in steps; a step clears the sticky
// division-by-zero and overflow flags before it and reads them when it ends, and a fault found
// there becomes EZeroDivide or EOverflow. No trap is armed, so this works the same on
// processors that cannot trap. The step runs to its end (or to a check of its own) after the
// fault, so its results may be written all the same: the exception keeps them from being used.
//
// Plain C++ without Qt: the calculation core raises these, and the class library over Qt
// shows them like its own exceptions (their text is what() as it stands).
#pragma once

#include <exception>
#include <type_traits>
#include <utility>

namespace core {

class EMathError : public std::exception {};
class EZeroDivide : public EMathError {
public:
    const char* what() const noexcept override { return "Floating point division by zero"; }
};
class EOverflow : public EMathError {
public:
    const char* what() const noexcept override { return "Floating point overflow"; }
};

enum class FpuFault { None, ZeroDivide, Overflow };

// Runs fn(context) as one step and returns the fault its flags show; the two flags are clear
// on return. Flags set before the step never count. Steps do not nest: the numeric work of a
// step is plain arithmetic and calls into the Density unit, never another step.
//
// When both flags are set the step reports a division by zero. The flags do not tell which
// came first; the division names the cause (a zero operand) most directly, and an infinity
// that a division by zero made does not set the overflow flag further on.
//
// An exception that leaves fn passes through, unless the step's flags show a fault: then the
// fault came first (a processor that traps would have stopped there, before anything could
// throw), so the exception is dropped and the fault returned.
FpuFault RunFpuStep(void (*fn)(void*), void* context);

// The fault the running step's flags show so far, or None outside a step. For a loop inside a
// step that may run long, to stop at a fault, and for code that would end the process from
// inside a step: a processor that traps would have ended the step at the fault first.
FpuFault PendingFpuFault() noexcept;

inline bool FpuFaultPending() noexcept {
    return PendingFpuFault() != FpuFault::None;
}

// Throws EZeroDivide / EOverflow for a fault; nothing for None.
void RaiseFpuFault(FpuFault fault);

// One step whose result is the lambda's value: x = FpuValue([&] { return a / b; }).
template <class F> auto FpuValue(F&& step) {
    using T = std::invoke_result_t<F&>;
    if constexpr (std::is_void_v<T>) {
        const FpuFault fault = RunFpuStep(
            [](void* context) { (*static_cast<std::remove_reference_t<F>*>(context))(); },
            const_cast<void*>(static_cast<const void*>(&step)));
        RaiseFpuFault(fault);
    } else {
        T value{};
        auto store = [&] { value = step(); };
        RaiseFpuFault(
            RunFpuStep([](void* context) { (*static_cast<decltype(store)*>(context))(); }, &store));
        return value;
    }
}

// A step whose results leave through references: FpuStep([&] { a = x / y; b = a * a; }).
template <class F> void FpuStep(F&& step) {
    FpuValue(std::forward<F>(step));
}

// The one real-to-integer conversion: truncates toward zero; values beyond the 32-bit range
// clamp to INT_MIN / INT_MAX and a not-a-number gives 0. Defined for every input.
int Trunc(double value) noexcept;

} // namespace core
