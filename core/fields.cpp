#include "fields.h"

#include "fpu.h"

#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace core {

namespace {

// Digits beyond this many cannot change the correctly rounded double once a sticky digit stands
// for the rest (a double's exact decimal expansion has at most 767 significant digits).
constexpr std::size_t MaxSignificantDigits = 800;

// The written exponent saturates here: far beyond the double range and beyond any shift the
// position of the decimal point can add, so the sum of both still has the right sign.
constexpr std::int64_t ExponentLimit = 1000000000000;

constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void ThrowNotReal(std::string_view text) {
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

[[noreturn]] void ThrowNotInteger(std::string_view text) {
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

// A text read from the front: blanks, signs and digits are single bytes in UTF-8, and no byte
// of a longer character can be taken for one of them.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool AtEnd() const { return at_ == text_.size(); }
    bool At(char c) const { return !AtEnd() && text_[at_] == c; }
    bool AtDigit() const { return !AtEnd() && IsDigit(text_[at_]); }
    bool AtText(std::string_view s) const { return !s.empty() && text_.substr(at_, s.size()) == s; }
    char Take() { return text_[at_++]; }
    void Skip(std::size_t n) { at_ += n; }
    void SkipBlanks() {
        while (At(' '))
            ++at_;
    }
    // Skips the leading blanks and an optional sign; tells whether the sign was a minus.
    bool Sign() {
        SkipBlanks();
        if (At('+') || At('-'))
            return Take() == '-';
        return false;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// The C library's reading of "<digits>e<exponent>", which holds no decimal point, so that no
// locale's separator enters it; glibc and musl (the WebAssembly library's) round it correctly,
// subnormal results included. The floating-point flags and errno are left as they were: an
// overflow here is an answer, not a fault of the calculation.
double ReadScientific(const std::string& number) {
    std::fexcept_t flags{};
    std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
    const int savedErrno = errno;
    const double value = std::strtod(number.c_str(), nullptr);
    errno = savedErrno;
    std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
    return value;
}

} // namespace

double ReadReal(std::string_view text, std::string_view separator) {
    Scanner in(text);
    const bool negative = in.Sign();

    // Significant digits without leading zeros; position of the decimal point relative to the
    // first of them.
    std::string digits;
    bool sticky = false;
    std::int64_t pointShift = 0;
    std::size_t mantissaDigits = 0;
    const auto keep = [&](char d) {
        if (digits.size() < MaxSignificantDigits)
            digits.push_back(d);
        else if (d != '0')
            sticky = true;
    };
    while (in.AtDigit()) {
        ++mantissaDigits;
        const char d = in.Take();
        if (digits.empty() && d == '0')
            continue;
        ++pointShift;
        keep(d);
    }
    if (in.AtText(separator)) {
        in.Skip(separator.size());
        while (in.AtDigit()) {
            ++mantissaDigits;
            const char d = in.Take();
            if (digits.empty() && d == '0')
                --pointShift;
            else
                keep(d);
        }
    }
    if (mantissaDigits == 0)
        ThrowNotReal(text);

    std::int64_t exponent = 0;
    if (in.At('e') || in.At('E')) {
        in.Take();
        bool negativeExponent = false;
        if (in.At('+') || in.At('-'))
            negativeExponent = in.Take() == '-';
        if (!in.AtDigit())
            ThrowNotReal(text);
        while (in.AtDigit()) {
            const int d = in.Take() - '0';
            if (exponent < ExponentLimit)
                exponent = exponent * 10 + d;
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    in.SkipBlanks();
    if (!in.AtEnd())
        ThrowNotReal(text);

    const double zero = negative ? -0.0 : 0.0;
    if (digits.empty())
        return zero;

    // The value is 0.<digits> * 10^decimalExponent.
    const std::int64_t decimalExponent = pointShift + exponent;
    if (decimalExponent > 310)
        throw EOverflow();
    if (decimalExponent < -330)
        return zero;

    while (!sticky && digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    if (sticky)
        digits.push_back('1');
    const std::int64_t scale = decimalExponent - static_cast<std::int64_t>(digits.size());
    // The magnitude only: the sign is put on here, since not every C library keeps it on a zero
    // that a halfway case below the smallest subnormal rounds to (musl does not).
    double magnitude = 0;
#if FLT_EVAL_METHOD == 0
    if (!sticky && digits.size() <= 15 && scale >= -22 && scale <= 22) {
        // Up to 15 digits are an integer below 2^53 and 10^0 ... 10^22 are doubles, both exact:
        // one multiplication or division, rounded once, is the correctly rounded value. Most
        // of what is typed, and most thresholds the way back writes, take this path.
        double whole = 0;
        for (char d : digits)
            whole = whole * 10 + (d - '0');
        const double power = PowersOfTen[scale < 0 ? -scale : scale];
        magnitude = scale < 0 ? whole / power : whole * power;
        return negative ? -magnitude : magnitude;
    }
#endif
    // Above the largest double the reading is an infinity.
    magnitude = ReadScientific(digits + 'e' + std::to_string(scale));
    if (std::isinf(magnitude))
        throw EOverflow();
    return negative ? -magnitude : magnitude;
}

int ReadInteger(std::string_view text) {
    Scanner in(text);
    const bool negative = in.Sign();
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX;
    std::int64_t magnitude = 0;
    bool anyDigit = false;
    while (in.AtDigit()) {
        anyDigit = true;
        magnitude = magnitude * 10 + (in.Take() - '0');
        if (magnitude > limit)
            ThrowNotInteger(text);
    }
    in.SkipBlanks();
    if (!anyDigit || !in.AtEnd())
        ThrowNotInteger(text);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

std::string WithFullStop(std::string_view message) {
    std::string shown(message);
    if (shown.empty() || shown.back() != '.')
        shown.push_back('.');
    return shown;
}

} // namespace core
