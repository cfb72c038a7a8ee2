// The report's writing of a figure, shared by the class library's Format and the way back from a
// figure to its threshold, so that both round alike.
#pragma once

#include <string>

namespace core {

// Fixed point with that many decimals and "." as the separator: the exact binary value rounded,
// a tie at the last digit away from zero, a negative zero as zero. Finite values only.
std::string FixedText(double value, int decimals);

} // namespace core
