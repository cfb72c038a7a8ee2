/*
 * Turns the text of a request into a CalculateRequest or a FindRequest, or throws BadRequest with
 * a message saying what is wrong. The text passes three stages: its bytes are checked as UTF-8,
 * Reader parses it by recursive descent into a tree of JsonValue, and Members checks the keys of
 * an object in that tree and hands out its values by kind. Members keeps pointers into the tree,
 * so the tree has to live as long as the Members made from it. The distribution is looked up
 * before the fields, since it decides how many of them there must be.
 */
#include "request.h"

#include "core/fields.h"
#include "core/fpu.h"
#include "core/report.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

namespace binding {
namespace {

// Being noreturn, it lets a function that returns a value end in a refusal without a return after
// it, as Tail does.
[[noreturn]] void Refuse(const std::string& message) {
    throw BadRequest(message);
}

std::string Quoted(std::string_view text) {
    return '"' + std::string(text) + '"';
}

// Both ends count as inside. The bytes are unsigned, so those from 0x80 up compare as 128 to 255
// and not as negative numbers.
bool Within(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

// The offset of the first byte that is not part of a well-formed UTF-8 sequence (RFC 3629: no
// overlong form, no surrogate, nothing above U+10FFFF), or npos.
std::size_t FirstInvalidUtf8(std::string_view text) {
    // Each turn of the loop starts at the first byte of a character and steps over the whole
    // character, so the offset returned is that of the character's lead byte even when a later
    // byte is the wrong one.
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80; // the second byte's range, narrowed where the lead demands
        unsigned char high = 0xBF;
        if (Within(lead, 0xC2, 0xDF)) {
            length = 2;
        } else if (Within(lead, 0xE0, 0xEF)) {
            length = 3;
            // E0 80 80 would be an overlong form, so E0 wants at least A0 next. ED A0 80 would be
            // the surrogate U+D800, so ED wants at most 9F.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (Within(lead, 0xF0, 0xF4)) {
            length = 4;
            // F0 80 80 80 would be overlong, so F0 wants at least 90 next. F4 90 80 80 would be
            // U+110000, one past the last code point, so F4 wants at most 8F.
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            // Leads that end here: 80 to BF, which can only continue a character, C0 and C1, which
            // could only begin overlong forms, and F5 to FF, which would pass U+10FFFF.
            return i;
        }
        // Has to come before the reads below, which would otherwise run past the end when the text
        // stops inside a character. As i is less than the size, the subtraction cannot wrap.
        if (text.size() - i < static_cast<std::size_t>(length))
            return i;
        if (!Within(static_cast<unsigned char>(text[i + 1]), low, high))
            return i;
        for (int k = 2; k < length; ++k)
            if (!Within(static_cast<unsigned char>(text[i + k]), 0x80, 0xBF))
                return i;
        i += length;
    }
    return std::string_view::npos;
}

// Six bits go into each byte after the first, the highest bits first. U+20AC takes the three-byte
// branch: 0xE0 | 2, 0x80 | 2, 0x80 | 0x2C, which is E2 82 AC. The code must be no surrogate and at
// most U+10FFFF; Escaped sees to both.
void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// RFC 8259's grammar, nothing more: no comments, no single quotes, no trailing commas, no
// leading zeros, no NaN.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Exactly one value, with blanks allowed around it. An empty text fails in Value as a missing
    // value at byte 0.
    JsonValue Document() {
        Blanks();
        JsonValue value = Value(0);
        Blanks();
        if (at_ != text_.size())
            Malformed("trailing text after the value");
        return value;
    }

private:
    // The offset reported is wherever at_ stands, counted from 0, so a caller that has read past
    // the fault moves at_ back first.
    [[noreturn]] void Malformed(const char* what) const {
        Refuse("malformed JSON at byte " + std::to_string(at_) + ": " + what);
    }

    bool AtEnd() const { return at_ == text_.size(); }

    void Blanks() {
        while (!AtEnd() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' ||
                            text_[at_] == '\r'))
            ++at_;
    }

    bool Take(char c) {
        if (AtEnd() || text_[at_] != c)
            return false;
        ++at_;
        return true;
    }

    // substr cuts the piece short near the end of the text, so a word broken off there compares
    // unequal and nothing is read past the end. What follows the word is not looked at: in "truex"
    // the word is taken and the caller then stumbles over the x.
    bool TakeWord(std::string_view word) {
        if (text_.substr(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    // `depth` is the number of objects and arrays already open around this value, 0 for the
    // outermost. The test against MaxDepth bounds the recursion through Object and Array, and with
    // it the stack that a text of many opening brackets can use.
    JsonValue Value(int depth) {
        JsonValue value;
        if (AtEnd())
            Malformed("a value is missing");
        const char c = text_[at_];
        if (c == '{' || c == '[') {
            if (depth == MaxDepth)
                Malformed("objects and arrays nested too deeply");
            if (c == '{')
                Object(value, depth + 1);
            else
                Array(value, depth + 1);
        } else if (c == '"') {
            value.kind = JsonValue::Kind::String;
            value.text = String();
        } else if (c == '-' || IsDigit(c)) {
            value.kind = JsonValue::Kind::Number;
            value.text = Number();
        } else if (TakeWord("true") || TakeWord("false")) {
            value.kind = JsonValue::Kind::Bool;
            // c was read before TakeWord moved at_, so it still holds the word's first letter.
            value.boolean = c == 't';
        } else if (!TakeWord("null")) {
            Malformed("not a value");
        }
        return value;
    }

    // Starts with at_ on the opening brace. Members are kept in the order of the text, repeated
    // keys included; it is the class Members that refuses those.
    void Object(JsonValue& object, int depth) {
        object.kind = JsonValue::Kind::Object;
        ++at_;
        Blanks();
        if (Take('}'))
            return;
        for (;;) {
            Blanks();
            // Also reached after a comma, which is how {"a":1,} is refused: a brace stands where a
            // key must be.
            if (AtEnd() || text_[at_] != '"')
                Malformed("a key in double quotes is missing");
            std::string key = String();
            Blanks();
            if (!Take(':'))
                Malformed("':' is missing after a key");
            Blanks();
            JsonValue member = Value(depth);
            object.members.emplace_back(std::move(key), std::move(member));
            Blanks();
            if (Take('}'))
                return;
            if (!Take(','))
                Malformed("',' or '}' is missing");
        }
    }

    void Array(JsonValue& array, int depth) {
        array.kind = JsonValue::Kind::Array;
        ++at_;
        Blanks();
        if (Take(']'))
            return;
        for (;;) {
            Blanks();
            // After a comma a value must follow, so [1,] fails here on the closing bracket.
            array.items.push_back(Value(depth));
            Blanks();
            if (Take(']'))
                return;
            if (!Take(','))
                Malformed("',' or ']' is missing");
        }
    }

    // Checks the form and returns the number as it was written, unconverted. That lets Side tell
    // 1000 from 1e3, and Ratio do its own conversion.
    std::string Number() {
        const std::size_t start = at_;
        Take('-');
        // A leading 0 stands alone before the point or exponent. Of 012 only the 0 is taken, and
        // the caller then refuses the 1 as something other than a separator or the end.
        if (!Take('0')) {
            if (AtEnd() || !IsDigit(text_[at_]))
                Malformed("a number without digits");
            Digits();
        }
        if (Take('.')) {
            if (AtEnd() || !IsDigit(text_[at_]))
                Malformed("no digits after a decimal point");
            Digits();
        }
        if (Take('e') || Take('E')) {
            // At most one sign: a minus is tried only when no plus was taken, so 1e+-5 fails on
            // the missing digits.
            if (!Take('+'))
                Take('-');
            if (AtEnd() || !IsDigit(text_[at_]))
                Malformed("an exponent without digits");
            Digits();
        }
        return std::string(text_.substr(start, at_ - start));
    }

    void Digits() {
        while (!AtEnd() && IsDigit(text_[at_]))
            ++at_;
    }

    // Starts with at_ on the opening quote and leaves it just after the closing one. Bytes other
    // than escapes are copied one at a time, which keeps multi-byte characters whole because
    // ReadJson has already checked the text as UTF-8.
    std::string String() {
        ++at_;
        std::string out;
        for (;;) {
            if (AtEnd())
                Malformed("a string is not closed");
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                return out;
            }
            // Without the cast, where char is signed, every byte of a non-ASCII character would be
            // negative and taken for a control character.
            if (static_cast<unsigned char>(c) < 0x20)
                Malformed("a control character in a string");
            if (c != '\\') {
                out += c;
                ++at_;
                continue;
            }
            ++at_;
            if (AtEnd())
                Malformed("a string is not closed");
            switch (text_[at_++]) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                // at_ is now just after the u, so two back is the backslash, where the escape
                // begins.
                AppendUtf8(out, Escaped(at_ - 2));
                break;
            default:
                // Back to the backslash, so that the message gives the offset of the escape and
                // not of what follows it.
                at_ -= 2;
                Malformed("an unknown escape");
            }
        }
    }

    unsigned Hex4() {
        unsigned code = 0;
        for (int i = 0; i < 4; ++i, ++at_) {
            if (AtEnd())
                Malformed("\\u needs four hexadecimal digits");
            const char c = text_[at_];
            const unsigned digit = IsDigit(c)               ? unsigned(c - '0')
                                   : (c >= 'a' && c <= 'f') ? unsigned(c - 'a' + 10)
                                   : (c >= 'A' && c <= 'F') ? unsigned(c - 'A' + 10)
                                                            : 16u;
            // 16 is no hexadecimal digit and marks any other character; at_ still stands on it for
            // the message.
            if (digit == 16)
                Malformed("\\u needs four hexadecimal digits");
            code = code * 16 + digit;
        }
        return code;
    }

    // The code point of a \u escape beginning at `start`, a surrogate pair joined; a surrogate
    // without its other half is no character and has no UTF-8.
    unsigned Escaped(std::size_t start) {
        const unsigned code = Hex4();
        // Reports the start of the escape, as at_ has moved on by now. It throws, so the code
        // after each call runs only for a sound escape.
        const auto lone = [&] {
            Refuse("invalid UTF-8 at byte " + std::to_string(start) +
                   ": a lone surrogate in a \\u escape");
        };
        if (code >= 0xDC00 && code <= 0xDFFF)
            lone();
        if (code < 0xD800 || code > 0xDBFF)
            return code;
        if (!TakeWord("\\u"))
            lone();
        const unsigned low = Hex4();
        if (low < 0xDC00 || low > 0xDFFF)
            lone();
        return 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }

    std::string_view text_;
    // Never beyond text_.size(): it moves forward only over bytes known to be there.
    std::size_t at_ = 0;
};

// The members of a request by key, once it is known that they are exactly `keys`.
class Members {
public:
    // `prefix` names an object inside the request in the messages: "device.".
    Members(const JsonValue& request, std::initializer_list<const char*> keys,
            std::string prefix = "")
        : prefix_(std::move(prefix)) {
        if (request.kind != JsonValue::Kind::Object)
            Refuse("the request must be a JSON object");
        for (const auto& [key, value] : request.members) {
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                Refuse("unknown key " + Quoted(prefix_ + key));
        }
        std::vector<std::string_view> named;
        for (const auto& member : request.members)
            named.emplace_back(member.first);
        // Sorting brings equal keys side by side, where adjacent_find sees them. The views point
        // into the request's own keys, whose order stays as it was.
        std::sort(named.begin(), named.end());
        const auto twice = std::adjacent_find(named.begin(), named.end());
        if (twice != named.end())
            Refuse("duplicate key " + Quoted(prefix_ + std::string(*twice)));
        for (const char* key : keys) {
            const auto found =
                std::find_if(request.members.begin(), request.members.end(),
                             [&](const auto& member) { return member.first == key; });
            if (found == request.members.end())
                Refuse("missing key " + Quoted(prefix_ + key));
            // Points into the request, which must outlive this object and stay unchanged.
            members_.emplace_back(key, &found->second);
        }
    }

    // The key must be one of those given to the constructor, which has made sure that each of them
    // is present; the search result is used without a test.
    const JsonValue& Value(std::string_view key) const {
        return *std::find_if(members_.begin(), members_.end(), [&](const auto& member) {
                    return member.first == key;
                })->second;
    }

    const std::string& String(const char* key) const {
        const JsonValue& value = Value(key);
        if (value.kind != JsonValue::Kind::String)
            Refuse(Quoted(key) + " must be a string");
        return value.text;
    }

    bool Bool(const char* key) const {
        const JsonValue& value = Value(key);
        if (value.kind != JsonValue::Kind::Bool)
            Refuse(Quoted(key) + " must be true or false");
        return value.boolean;
    }

    // The row named by "distribution"; a key is compared whole, a U+0000 in it included.
    const core::Distribution& Distribution() const {
        const std::string& key = String("distribution");
        // FindDistribution is given a C string, which ends at its first NUL, so a key with a NUL
        // inside is turned away before the lookup instead of being matched by its first part.
        const core::Distribution* row =
            key.find('\0') == std::string::npos ? core::FindDistribution(key.c_str()) : nullptr;
        if (row == nullptr)
            Refuse("\"distribution\": unknown distribution " + Quoted(key));
        return *row;
    }

    // "fields": the row's parameter fields, exactly as many as it has, and "correlation".
    core::CommandTexts Texts(const core::Distribution& distribution) const {
        const JsonValue& fields = Value("fields");
        const auto isString = [](const JsonValue& item) {
            return item.kind == JsonValue::Kind::String;
        };
        if (fields.kind != JsonValue::Kind::Array ||
            !std::all_of(fields.items.begin(), fields.items.end(), isString))
            Refuse("\"fields\" must be an array of strings");
        const auto count = static_cast<std::size_t>(distribution.parameterCount);
        if (fields.items.size() != count)
            Refuse("\"fields\" must hold " + std::to_string(count) + " strings for " +
                   Quoted(distribution.key) + ", not " + std::to_string(fields.items.size()));
        // The threshold is not read here, as a find request has no such key; ReadCalculateRequest
        // adds it.
        core::CommandTexts texts;
        for (std::size_t i = 0; i < count; ++i)
            texts.parameters[i] = fields.items[i].text;
        texts.correlation = Bool("correlation");
        return texts;
    }

    // "device": {"width", "height", "ratio"}, exactly these.
    core::FigureDevice Device() const {
        const JsonValue& value = Value("device");
        // Tested before the constructor below, whose own message for a value of another kind
        // speaks of the request.
        if (value.kind != JsonValue::Kind::Object)
            Refuse("\"device\" must be an object {\"width\", \"height\", \"ratio\"}");
        const Members device(value, {"width", "height", "ratio"}, "device.");
        return {device.Side("width"), device.Side("height"), device.Ratio()};
    }

    // A side of the device in pixels: digits alone (a fraction or an exponent is no count), and
    // more than five digits are beyond the bound whatever they say.
    int Side(const char* key) const {
        const JsonValue& value = Value(key);
        const std::string& text = value.text;
        // Five digits make 99999 at most, so stoi cannot overflow. A minus sign, a point or an
        // exponent fails the digit test, and whatever fails becomes 0, which the range test
        // refuses.
        const bool digits = value.kind == JsonValue::Kind::Number && !text.empty() &&
                            text.size() <= 5 && std::all_of(text.begin(), text.end(), IsDigit);
        const int side = digits ? std::stoi(text) : 0;
        if (side < 1 || side > core::MaxFigureSide)
            Refuse(Quoted(prefix_ + key) + " must be an integer from 1 to " +
                   std::to_string(core::MaxFigureSide));
        return side;
    }

    // The ratio, a JSON number, read as a field reads a real with "." (every JSON number fits its
    // rules), whatever the process's locale.
    double Ratio() const {
        const JsonValue& value = Value("ratio");
        double ratio = 0;
        if (value.kind == JsonValue::Kind::Number) {
            try {
                ratio = core::ReadReal(value.text, ".");
            } catch (const core::EMathError&) {
                ratio = 0; // beyond the double range: beyond the bound as well
            } catch (const core::EConvertError&) {
                ratio = 0;
            }
        }
        // Written as a negated "inside" so that a NaN would be refused too. The 0 left by a value
        // of another kind or a failed conversion is meant to fall outside the range.
        if (!(ratio >= core::MinFigureRatio && ratio <= core::MaxFigureRatio))
            Refuse(Quoted(prefix_ + "ratio") + " must be a number from " +
                   core::NumberText(core::MinFigureRatio, ".") + " to " +
                   core::NumberText(core::MaxFigureRatio, "."));
        return ratio;
    }

    core::Tail Tail() const {
        const JsonValue& value = Value("tail");
        if (value.kind == JsonValue::Kind::String) {
            if (value.text == "<")
                return core::Tail::Lower;
            if (value.text == "2*")
                return core::Tail::TwoSided;
            if (value.text == ">")
                return core::Tail::Upper;
        }
        // Values that are not strings arrive here as well as unknown strings.
        Refuse("\"tail\" must be \"<\", \"2*\" or \">\"");
    }

private:
    std::string prefix_;
    std::vector<std::pair<std::string_view, const JsonValue*>> members_;
};

} // namespace

// The whole text is checked as UTF-8 before any parsing, so a bad byte is reported even when a
// JSON error stands before it.
JsonValue ReadJson(std::string_view text) {
    const std::size_t invalid = FirstInvalidUtf8(text);
    if (invalid != std::string_view::npos)
        Refuse("invalid UTF-8 at byte " + std::to_string(invalid));
    return Reader(text).Document();
}

// `json` is declared before `members` and lives to the end of the function, as the pointers in
// `members` need.
CalculateRequest ReadCalculateRequest(std::string_view text) {
    const JsonValue json = ReadJson(text);
    const Members members(json, {"distribution", "fields", "threshold", "upper", "separator",
                                 "correlation", "device"});
    CalculateRequest request;
    request.distribution = &members.Distribution();
    request.texts = members.Texts(*request.distribution);
    // Has to follow the assignment of texts above, which replaces the whole struct.
    request.texts.threshold = members.String("threshold");
    request.upper = members.String("upper");
    request.separator = members.String("separator");
    request.device = members.Device();
    return request;
}

// Takes its own set of keys: "threshold", "upper" and "device", which a calculate request must
// have, are refused here as unknown.
FindRequest ReadFindRequest(std::string_view text) {
    const JsonValue json = ReadJson(text);
    const Members members(
        json, {"distribution", "fields", "correlation", "separator", "tail", "probability"});
    FindRequest request;
    request.distribution = &members.Distribution();
    request.texts = members.Texts(*request.distribution);
    request.separator = members.String("separator");
    request.tail = members.Tail();
    request.probability = members.String("probability");
    return request;
}

} // namespace binding
