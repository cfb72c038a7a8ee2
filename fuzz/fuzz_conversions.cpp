// Hostile text for the class library's conversions, and hostile reals for the report's number
// format. Every input is read as UTF-8 and as Latin-1, with a full stop and with a comma as the
// decimal separator. The results are held against independent oracles: a scanner of the
// documented grammar with the C library's correctly rounded strtod for StrToFloat, plain integer
// arithmetic for StrToInt, and the exact decimal expansion printf gives for Format.
#include "check.h"
#include "vcl/sysutils.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool IsAsciiDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// The grammar StrToFloat documents: blanks, an optional sign, digits with an optional fraction
// (at least one digit in all), an optional exponent with at least one digit, blanks. On a
// match, `c` receives the same number in the C locale's notation.
bool ScanReal(const QString& text, QChar separator, std::string& c) {
    int i = 0;
    const int n = text.size();
    c.clear();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        c.push_back(static_cast<char>(text[i++].unicode()));
    int digits = 0;
    std::string mantissa;
    while (i < n && IsAsciiDigit(text[i])) {
        mantissa.push_back(static_cast<char>(text[i++].unicode()));
        ++digits;
    }
    mantissa.push_back('.');
    if (i < n && text[i] == separator) {
        ++i;
        while (i < n && IsAsciiDigit(text[i])) {
            mantissa.push_back(static_cast<char>(text[i++].unicode()));
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (mantissa.front() == '.')
        mantissa.insert(mantissa.begin(), '0');
    c += mantissa;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        c.push_back('e');
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            c.push_back(static_cast<char>(text[i++].unicode()));
        if (i == n || !IsAsciiDigit(text[i]))
            return false;
        while (i < n && IsAsciiDigit(text[i]))
            c.push_back(static_cast<char>(text[i++].unicode()));
    }
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    return i == n;
}

// The grammar StrToInt documents; on a match `value` is the number, saturated far outside the
// 32-bit range.
bool ScanInt(const QString& text, std::int64_t& value) {
    int i = 0;
    const int n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    bool any = false;
    value = 0;
    while (i < n && IsAsciiDigit(text[i])) {
        any = true;
        value = value * 10 + (text[i++].unicode() - '0');
        if (value > (std::int64_t{1} << 40))
            value = std::int64_t{1} << 40;
    }
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    if (negative)
        value = -value;
    return any && i == n;
}

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// " %7.5f" as the report means it: the exact value rounded half away from zero to five
// decimals, a minus sign unless the result is all zeros, right-aligned in seven characters.
QString ExpectedField(double value, QChar separator) {
    QString field;
    if (std::isnan(value)) {
        field = QStringLiteral("NAN");
    } else if (std::isinf(value)) {
        field = value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    } else {
        // glibc prints the exact binary value: at most 309 integer digits and 1074 decimals.
        std::vector<char> buffer(1500);
        std::snprintf(buffer.data(), buffer.size(), "%.1100f", std::fabs(value));
        const std::string exact(buffer.data());
        const std::size_t point = exact.find('.');
        std::string kept = exact.substr(0, point) + exact.substr(point + 1, 5);
        if (exact[point + 6] >= '5') {
            std::size_t i = kept.size();
            while (i > 0 && kept[i - 1] == '9')
                kept[--i] = '0';
            if (i == 0)
                kept.insert(kept.begin(), '1');
            else
                ++kept[i - 1];
        }
        const std::string whole = kept.substr(0, kept.size() - 5);
        const std::string decimals = kept.substr(kept.size() - 5);
        if (std::signbit(value) && kept.find_first_not_of('0') != std::string::npos)
            field += QLatin1Char('-');
        field += QString::fromLatin1(whole.data(), static_cast<int>(whole.size()));
        field += separator;
        field += QString::fromLatin1(decimals.data(), static_cast<int>(decimals.size()));
    }
    return field.rightJustified(7, QLatin1Char(' '));
}

const char* const ReportPatterns[][2] = {
    {" <: %7.5f", " <: "}, {" %7.5f", " "}, {" >: %7.5f", " >: "}};

void CheckFormat(double value) {
    const QChar separator = vcl::DecimalSeparator();
    const QString expected = ExpectedField(value, separator);
    for (const auto& [pattern, tag] : ReportPatterns) {
        const QString out = vcl::Format(pattern, value);
        const QString detail = QString::number(value, 'g', 17) + QStringLiteral(" -> ") + out;
        CHECK(out.startsWith(QLatin1String(tag)), detail);
        const QString field = out.mid(static_cast<int>(std::strlen(tag)));
        CHECK(field.size() >= 7, detail);
        CHECK(field.trimmed() != QStringLiteral("-0") + separator + QStringLiteral("00000"),
              detail);
        if (std::isfinite(value))
            CHECK(field.count(separator) == 1, detail);
        CHECK(field == expected, detail + QStringLiteral(" expected ") + expected);
    }
}

void CheckTrunc(double value) {
    const int got = vcl::Trunc(value);
    int expected = 0;
    if (std::isnan(value))
        expected = 0;
    else if (value >= 2147483648.0)
        expected = 2147483647;
    else if (value <= -2147483649.0)
        expected = -2147483647 - 1;
    else
        expected = static_cast<int>(std::trunc(value));
    CHECK(got == expected, QString::number(value, 'g', 17));
}

void CheckStrToFloat(const QString& text) {
    const QChar separator = vcl::DecimalSeparator();
    std::string c;
    const bool grammatical = ScanReal(text, separator, c);
    double oracle = 0;
    if (grammatical)
        oracle = std::strtod(c.c_str(), nullptr);

    double value = 0;
    try {
        value = vcl::StrToFloat(text);
    } catch (const vcl::EConvertError& e) {
        CHECK(!grammatical, text);
        CHECK(e.Message() == QStringLiteral("'") + text +
                                 QStringLiteral("' is not a valid floating point value"),
              e.Message());
        return;
    } catch (const vcl::EOverflow& e) {
        CHECK(grammatical && std::isinf(oracle), text);
        CHECK(std::string(e.what()) == "Floating point overflow", QString::fromUtf8(e.what()));
        return;
    }
    CHECK(grammatical, text);
    CHECK(std::isfinite(value), text);
    CHECK(SameBits(value, oracle),
          text + QStringLiteral(" gave ") + QString::number(value, 'g', 17) +
              QStringLiteral(", correctly rounded ") + QString::number(oracle, 'g', 17));
    for (QChar ch : text) {
        if (ch != QLatin1Char('e') && ch != QLatin1Char('E'))
            CHECK(!ch.isLetter(), text);
    }

    // What the report prints of an accepted value reads back as the same value to within the
    // rounding at five decimals.
    CheckFormat(value);
    const QString printed = vcl::Format(" %7.5f", value);
    const double back = vcl::StrToFloat(printed);
    CHECK(std::fabs(back - value) <= 5.000001e-6 + std::fabs(value) * 0x1p-52,
          text + QStringLiteral(" printed as ") + printed);
}

void CheckStrToInt(const QString& text) {
    std::int64_t expected = 0;
    const bool grammatical = ScanInt(text, expected);
    const bool inRange = grammatical && expected >= -2147483648LL && expected <= 2147483647LL;
    int value = 0;
    try {
        value = vcl::StrToInt(text);
    } catch (const vcl::EConvertError& e) {
        CHECK(!inRange, text);
        CHECK(e.Message() ==
                  QStringLiteral("'") + text + QStringLiteral("' is not a valid integer value"),
              e.Message());
        return;
    }
    CHECK(inRange, text);
    CHECK(value == expected, text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const int length = static_cast<int>(size > 65536 ? 65536 : size);
    const QString texts[] = {QString::fromUtf8(bytes, length), QString::fromLatin1(bytes, length)};

    for (const char separator : {'.', ','}) {
        vcl::SetDecimalSeparator(QLatin1Char(separator));
        for (const QString& text : texts) {
            CheckStrToFloat(text);
            CheckStrToInt(text);
        }
        // The same bytes as raw reals: every bit pattern, NaNs and infinities included.
        for (std::size_t offset = 0; offset + sizeof(double) <= size && offset < 64;
             offset += sizeof(double)) {
            double raw = 0;
            std::memcpy(&raw, data + offset, sizeof raw);
            CheckFormat(raw);
            CheckTrunc(raw);
        }
    }
    return 0;
}
