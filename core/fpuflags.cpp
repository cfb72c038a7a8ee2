#include "fpuflags.h"

// Two ways to the same two flags. With the processor's, they are the IEEE sticky exception flags
// through <cfenv>; no trap is ever enabled, so none of this needs the processor to trap. On x86
// the C library reads and clears both the SSE and the x87 status (long double arithmetic sets the
// latter); with the exceptions masked the x87 sets its flag at the instruction itself, so no
// waiting instruction is needed before a read. The compiler must not fold away, invent or move an
// operation that sets a flag: see the floating-point options in the top-level CMakeLists.txt.
//
// Where there are no such flags (WebAssembly), the numeric work's own checked arithmetic raises
// them in a word of its own (stats/real.h), and these read and clear that word.

#if SANDSYNLIGHED_CHECKED_ARITHMETIC

#include "stats/real.h"

namespace core::fpuflags {

namespace checked = stats::checked;

unsigned Raised() noexcept {
    const unsigned raised = checked::Flags;
    return (raised & checked::DivByZero ? DivByZero : 0u) |
           (raised & checked::Overflow ? Overflow : 0u);
}

void Clear() noexcept {
    checked::Flags = 0;
}

} // namespace core::fpuflags

#else

#include <cfenv>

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

#endif
