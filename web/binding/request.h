// The requests of the binding's calls, read strictly: one JSON object (UTF-8) per call, every key
// required, no other key allowed, each value of its one type. A request that does not fit is never
// completed with a default; it is refused with a message naming the key or the fault.
#pragma once

#include "core/calculation.h"
#include "core/command.h"
#include "core/figure.h"
#include "core/inverse.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace binding {

// A request the binding cannot read; Message() names the key or the fault, whole: a key may hold
// U+0000, where what() would end.
class BadRequest : public std::runtime_error {
public:
    explicit BadRequest(const std::string& message)
        : std::runtime_error(message), message_(message) {}
    const std::string& Message() const { return message_; }

private:
    std::string message_;
};

// Objects and arrays nest this deep at most; a request nests two deep.
inline constexpr int MaxDepth = 32;

// A JSON value as read: a number keeps its text, a string is UTF-8 with its escapes resolved, an
// object keeps its members in their order.
struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text;
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;
};

// One JSON text (RFC 8259): valid UTF-8 throughout, one value, nothing after it but blanks, no
// lone surrogate behind a \u escape, no deeper than MaxDepth. Throws BadRequest.
JsonValue ReadJson(std::string_view text);

// OK: {"distribution", "fields", "threshold", "upper", "separator", "correlation", "device"}, the
// device
// {"width", "height", "ratio"}: the canvas in device pixels (integers from 1 to
// core::MaxFigureSide) and its device-pixel ratio (core::MinFigureRatio to MaxFigureRatio).
struct CalculateRequest {
    const core::Distribution* distribution = nullptr;
    core::CommandTexts texts;
    std::string upper; // the upper threshold as typed; "" for none
    std::string separator;
    core::FigureDevice device;
};

// Find grænseværdi…: {"distribution", "fields", "correlation", "separator", "tail",
// "probability"}.
struct FindRequest {
    const core::Distribution* distribution = nullptr;
    core::CommandTexts texts; // no threshold: the dialog finds it
    std::string separator;
    core::Tail tail = core::Tail::Lower;
    std::string probability;
};

CalculateRequest ReadCalculateRequest(std::string_view text);
FindRequest ReadFindRequest(std::string_view text);

} // namespace binding
