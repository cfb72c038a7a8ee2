// Hostile requests for the web page's binding, natively: the C functions the WebAssembly module
// exports, called as core.mjs calls them.
//
// Each input is used twice:
// - its bytes as they are (up to the first NUL, as a C caller sends them) as the request of
//   calculate and of find. The binding's reader must accept exactly the texts nlohmann/json reads
//   as JSON (RFC 8259, UTF-8 throughout, no lone surrogate), except those nested deeper than it
//   allows and those with a number nlohmann/json cannot hold;
// - as the choices of a well-formed request (FuzzedDataProvider): a distribution, arbitrary texts
//   in its fields, threshold, upper threshold (or none), separator and probability (made valid
//   UTF-8), Corr.C., a device within its bounds, a tail. Such a request is never refused: the core
//   answers it.
//
// Every answer must be one JSON object in valid UTF-8 whose status is one its call gives, an error
// with nothing but its message. The numeric unit's fatal exit is the binding's to catch; a crash,
// a sanitizer report or a failed check aborts.
#include "binding.h"
#include "request.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what, const std::string& request, const char* answer) {
    std::fprintf(stderr, "fuzz_binding: %s\n  request: [%s]\n  answer: [%s]\n", what,
                 request.c_str(), answer);
    std::abort();
}

#define CHECK(condition, request, answer)                                                          \
    do {                                                                                           \
        if (!(condition))                                                                          \
            Fail(#condition, request, answer);                                                     \
    } while (0)

bool OneOf(const std::string& status, std::initializer_list<const char*> statuses) {
    return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
}

enum class Call { Calculate, Find };

// The answer to `request`, checked; its status.
std::string Answered(Call call, const std::string& request) {
    const char* answer = call == Call::Calculate ? sandsynlighed_calculate(request.c_str())
                                                 : sandsynlighed_find(request.c_str());
    CHECK(answer != nullptr, request, "(null)");
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(answer);
    } catch (const nlohmann::json::exception& e) {
        Fail(e.what(), request, answer);
    }
    CHECK(json.is_object(), request, answer);
    CHECK(json.contains("status") && json["status"].is_string(), request, answer);
    const std::string status = json["status"];
    if (call == Call::Calculate)
        CHECK(OneOf(status, {"ok", "message", "fatal", "error"}), request, answer);
    else
        CHECK(OneOf(status, {"ok", "refused", "message", "fatal", "error"}), request, answer);
    if (status == "error" || status == "fatal" || status == "refused") {
        CHECK(json.size() == 2 && json.contains("message") && json["message"].is_string() &&
                  !json["message"].get<std::string>().empty(),
              request, answer);
    }
    return status;
}

// The binding's reader and nlohmann/json agree on what is JSON.
void CheckReader(const std::string& text) {
    bool mine = true;
    try {
        binding::ReadJson(text);
    } catch (const binding::BadRequest& bad) {
        if (bad.Message().find("nested too deeply") != std::string::npos)
            return;
        mine = false;
    }
    bool theirs = true;
    try {
        (void)nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error&) {
        theirs = false;
    } catch (const nlohmann::json::out_of_range&) {
        // A number beyond double's range, which nlohmann/json will not hold: it stops there,
        // whatever follows, and cannot tell.
        return;
    }
    CHECK(mine == theirs, text,
          mine ? "accepted by the binding alone" : "refused by the binding alone");
}

std::string Text(FuzzedDataProvider& data) {
    return data.ConsumeRandomLengthString(40);
}

// A well-formed request made from the input's choices; `known` tells whether its distribution is
// one of the table's.
std::string Structured(FuzzedDataProvider& data, Call call, bool& known) {
    const int row = data.ConsumeIntegralInRange<int>(0, core::DistributionCount);
    known = row < core::DistributionCount;
    nlohmann::json request;
    // No key of the table holds "?".
    request["distribution"] = known ? std::string(core::Distributions[row].key) : Text(data) + "?";
    nlohmann::json fields = nlohmann::json::array();
    for (int i = 0; i < (known ? core::Distributions[row].parameterCount : 2); ++i)
        fields.push_back(Text(data));
    request["fields"] = fields;
    request["correlation"] = data.ConsumeBool();
    const int separator = data.ConsumeIntegralInRange<int>(0, 2);
    request["separator"] = separator == 0 ? "." : separator == 1 ? "," : Text(data);
    if (call == Call::Calculate) {
        request["threshold"] = Text(data);
        request["upper"] = data.ConsumeBool() ? std::string() : Text(data);
        // Mostly a screen's size; now and then any within the bounds, up to the largest.
        const bool any = data.ConsumeBool();
        const int most = any ? core::MaxFigureSide : 2200;
        request["device"] = {{"width", data.ConsumeIntegralInRange(1, most)},
                             {"height", data.ConsumeIntegralInRange(1, most)},
                             {"ratio", data.ConsumeFloatingPointInRange(core::MinFigureRatio,
                                                                        core::MaxFigureRatio)}};
    } else {
        const char* tails[] = {"<", "2*", ">"};
        request["tail"] = tails[data.ConsumeIntegralInRange<int>(0, 2)];
        request["probability"] = Text(data);
    }
    // Invalid UTF-8 in a text becomes U+FFFD: the request stays well-formed.
    return request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes),
                           std::find(bytes, bytes + size, 0) - bytes);
    CheckReader(text);
    Answered(Call::Calculate, text);
    Answered(Call::Find, text);

    FuzzedDataProvider data(bytes, size);
    for (const Call call : {Call::Calculate, Call::Find}) {
        bool known = false;
        const std::string request = Structured(data, call, known);
        const std::string status = Answered(call, request);
        CHECK((status != "error") == known, request,
              known ? "a well-formed request refused" : "an unknown distribution taken");
    }
    return 0;
}
