#include "fpuflags.h"

#include <cfenv>

// The flags are the IEEE sticky exception flags through <cfenv>, which every target we build
// for has; no trap is ever enabled, so none of this needs the processor to trap. On x86 the
// C library reads and clears both the SSE and the x87 status (long double arithmetic sets the
// latter); with the exceptions masked the x87 sets its flag at the instruction itself, so no
// waiting instruction is needed before a read.
//
// The compiler must not fold away, invent or move an operation that sets a flag: see the
// floating-point options in the top-level CMakeLists.txt.

namespace core::fpuflags {

namespace {

constexpr int kBoth = FE_DIVBYZERO | FE_OVERFLOW;

} // namespace

unsigned Raised() noexcept {
    const int raised = std::fetestexcept(kBoth);
    return (raised & FE_DIVBYZERO ? DivByZero : 0u) | (raised & FE_OVERFLOW ? Overflow : 0u);
}

void Clear() noexcept {
    std::feclearexcept(kBoth);
}

} // namespace core::fpuflags
