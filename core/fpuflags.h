// The two sticky floating-point exception flags that end a command: division by zero and
// overflow. Everything that depends on the processor, the C library or the compiler about them
// lives in fpuflags.cpp.
#pragma once

namespace core::fpuflags {

enum : unsigned { DivByZero = 1u, Overflow = 2u };

// Which of the two flags are set (bits above), without changing them.
unsigned Raised() noexcept;

// Clears the two flags; the others (inexact, underflow, invalid) are left alone.
void Clear() noexcept;

} // namespace core::fpuflags
