#include "fixedtext.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace core {

namespace {

// Whether the exact binary value lies halfway between two numbers of `decimals` decimals: x times
// 10^d ends in .5 exactly, which for a binary fraction holds iff x times 2^(d + 1) is an odd
// integer, i.e. iff x's lowest set bit is worth 2^-(d + 1).
bool IsTie(double magnitude, int decimals) {
    if (magnitude == 0)
        return false;
    int exponent = 0;
    auto significand = static_cast<std::uint64_t>(std::ldexp(std::frexp(magnitude, &exponent), 53));
    int lowestBit = exponent - 53;
    while ((significand & 1u) == 0) {
        significand >>= 1;
        ++lowestBit;
    }
    return lowestBit == -(decimals + 1);
}

} // namespace

std::string FixedText(double value, int decimals) {
    const double magnitude = std::fabs(value);
    // 309 integer digits, the point, the decimals and a digit for a carry, with room to spare.
    std::string space(static_cast<std::size_t>(decimals) + 330, '\0');
    char* const buffer = space.data();
    char* const last = buffer + space.size();
    std::to_chars_result written{};
    if (IsTie(magnitude, decimals)) {
        // One more decimal is exact here (it ends in 5): round that text up by hand.
        written =
            std::to_chars(buffer + 1, last, magnitude, std::chars_format::fixed, decimals + 1);
        char* end = written.ptr - 1;
        char* digit = end - 1;
        for (;; --digit) {
            if (*digit == '.')
                continue;
            if (digit == buffer) {
                *digit = '1';
                break;
            }
            if (*digit != '9') {
                ++*digit;
                break;
            }
            *digit = '0';
        }
        if (decimals == 0)
            --end; // no point either
        std::string text =
            digit == buffer ? std::string(buffer, end) : std::string(buffer + 1, end);
        return std::signbit(value) ? "-" + text : text;
    }
    written = std::to_chars(buffer, last, magnitude, std::chars_format::fixed, decimals);
    std::string text(buffer, written.ptr);
    if (std::signbit(value) && text.find_first_not_of("0.") != std::string::npos)
        text.insert(text.begin(), '-');
    return text;
}

} // namespace core
