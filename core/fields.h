// The reading of what the user types into a field, the same for every front end: a real with the
// decimal separator the caller gives, and a 32-bit integer. Texts are UTF-8; the rules are the
// class library's StrToFloat and StrToInt, whose messages they keep.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace core {

// Text that a field's reading rejects. Message() is the message as the class library raises it,
// UTF-8, with the text as typed and without the full stop its box adds; what() is the same up to
// the first NUL the text may hold.
class EConvertError : public std::exception {
public:
    explicit EConvertError(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A decimal real: blanks, an optional sign, digits with an optional fraction after `separator`
// (at least one digit in all), an optional exponent (e or E, an optional sign, at least one
// digit), blanks. Only the ASCII blank and the ASCII digits count. The value is the correctly
// rounded double, subnormal where it lies there and a zero of the typed sign below that.
// Throws EConvertError "'<text>' is not a valid floating point value", and EOverflow (fpu.h)
// for a value beyond the double range. The separator is one character, "." or "," say, in UTF-8.
double ReadReal(std::string_view text, std::string_view separator);

// A decimal 32-bit integer: blanks, an optional sign, digits, blanks. Throws EConvertError
// "'<text>' is not a valid integer value", also beyond the 32-bit range.
int ReadInteger(std::string_view text);

// An exception's message as the class library's box shows it: with a full stop, unless it
// ends with one already.
std::string WithFullStop(std::string_view message);

} // namespace core
