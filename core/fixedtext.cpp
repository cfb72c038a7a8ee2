#include "fixedtext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace core {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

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

// printf's "%.*f" of a finite value of at least 0, written with "." whatever the C locale says.
// Qt sets that locale from the environment, so printf may write a comma, or a character of
// several bytes; it is all that stands between the integer digits and the decimals.
std::string PrintedFixed(double magnitude, int decimals) {
    // Enough for most: 309 integer digits, the point and up to 190 decimals.
    char local[512];
    const int length = std::snprintf(local, sizeof local, "%.*f", decimals, magnitude);
    std::string printed;
    if (static_cast<std::size_t>(length) < sizeof local) {
        printed.assign(local, static_cast<std::size_t>(length));
    } else {
        printed.resize(static_cast<std::size_t>(length) + 1);
        std::snprintf(printed.data(), printed.size(), "%.*f", decimals, magnitude);
        printed.resize(static_cast<std::size_t>(length));
    }
    if (decimals > 0) {
        const std::size_t fraction = printed.size() - static_cast<std::size_t>(decimals);
        const std::size_t whole = printed.find_first_not_of("0123456789");
        if (fraction != whole + 1 || printed[whole] != '.')
            printed.replace(whole, fraction - whole, 1, '.');
    }
    return printed;
}

// A tie printed with one decimal more, which is exact and ends in 5, rounded up by hand: printf
// would round it to even.
std::string RoundedUpTie(std::string text, int decimals) {
    text.pop_back(); // the 5
    if (decimals == 0)
        text.pop_back(); // and the point before it
    for (std::size_t i = text.size(); i-- > 0;) {
        if (text[i] == '.')
            continue;
        if (text[i] != '9') {
            ++text[i];
            return text;
        }
        text[i] = '0';
    }
    return '1' + text;
}

} // namespace

std::string FixedText(double value, int decimals) {
    const double magnitude = std::fabs(value);
    std::string text = IsTie(magnitude, decimals)
                           ? RoundedUpTie(PrintedFixed(magnitude, decimals + 1), decimals)
                           : PrintedFixed(magnitude, decimals);
    if (std::signbit(value) && text.find_first_not_of("0.") != std::string::npos)
        text.insert(text.begin(), '-');
    return text;
}

std::string FigureText(double value, int decimals, std::string_view separator) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    std::string text = FixedText(value, decimals);
    const std::size_t point = text.find('.');
    if (point != std::string::npos)
        text.replace(point, 1, separator);
    return text;
}

std::string FixedField(double value, int width, int decimals, std::string_view separator) {
    std::string text = FigureText(value, decimals, separator);
    // Characters, not bytes: a separator may take several bytes in UTF-8.
    const auto characters = std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    });
    if (characters < width)
        text.insert(0, static_cast<std::size_t>(width - characters), ' ');
    return text;
}

std::string SignificantText(double value, int digits) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    if (value == 0)
        return "0";
    const auto wanted = static_cast<std::size_t>(std::clamp(digits, 1, 767));

    // The exact decimal expansion: a double has at most 767 significant digits, and printf writes
    // all of them, then zeros.
    char printed[900];
    std::snprintf(printed, sizeof printed, "%.800e", std::fabs(value));
    std::string all;
    const char* p = printed;
    for (; *p != '\0' && *p != 'e'; ++p)
        if (IsDigit(*p))
            all.push_back(*p);
    int exponent = std::atoi(p + 1);

    // On the exact expansion the first digit dropped decides alone: 5 and above round up, a tie
    // too.
    std::string kept = all.substr(0, wanted);
    if (all[wanted] >= '5') {
        std::size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9')
            kept[--i] = '0';
        if (i > 0) {
            ++kept[i - 1];
        } else {
            kept.insert(kept.begin(), '1');
            kept.pop_back();
            ++exponent;
        }
    }
    kept.erase(kept.find_last_not_of('0') + 1);

    std::string text = value < 0 ? "-" : "";
    if (exponent < -4 || exponent >= static_cast<int>(wanted)) {
        text += kept[0];
        if (kept.size() > 1)
            text += '.' + kept.substr(1);
        text += exponent < 0 ? "e-" : "e+";
        const int size = std::abs(exponent);
        if (size < 10)
            text += '0';
        text += std::to_string(size);
    } else if (exponent < 0) {
        text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + kept;
    } else {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        if (kept.size() <= whole)
            text += kept + std::string(whole - kept.size(), '0');
        else
            text += kept.substr(0, whole) + '.' + kept.substr(whole);
    }
    return text;
}

} // namespace core
