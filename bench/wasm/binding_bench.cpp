// The web page's calls run natively: each request of bench/wasm/requests.tsv timed as
// bench/wasm/bench.mjs times it inside WebAssembly, so that scripts/bench-wasm.sh can set the
// two side by side. Prints "name<TAB>nanoseconds per call", the median of the rounds.
//
//   bench_binding requests.tsv
#include "binding.h"
#include "core/calculation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Request {
    std::string name, call, key, first, second, value, tail;
    int correlation = 0;
    std::string json; // the request sent
};

std::vector<Request> Read(const char* path) {
    std::ifstream in(path);
    std::vector<Request> requests;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');)
            f.push_back(field);
        f.resize(8);
        requests.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7] == "1", ""});
    }
    return requests;
}

// The request as core.mjs sends it. The texts of requests.tsv hold no quote, backslash or control
// character, so they are written between quotes as they are.
std::string Json(const Request& r) {
    const auto quoted = [](const std::string& text) { return '"' + text + '"'; };
    const bool two = core::FindDistribution(r.key.c_str())->parameterCount == 2;
    std::string json = "{\"distribution\":" + quoted(r.key) + ",\"fields\":[" + quoted(r.first) +
                       (two ? "," + quoted(r.second) : "") + "],\"separator\":\".\"," +
                       "\"correlation\":" + (r.correlation ? "true" : "false");
    if (r.call == "find")
        return json + ",\"tail\":" + quoted(r.tail) + ",\"probability\":" + quoted(r.value) + "}";
    return json + ",\"threshold\":" + quoted(r.value) + ",\"upper\":\"\"" +
           ",\"device\":{\"width\":1080,\"height\":540,\"ratio\":3}}";
}

const char* Run(const Request& r) {
    return r.call == "find" ? sandsynlighed_find(r.json.c_str())
                            : sandsynlighed_calculate(r.json.c_str());
}

double Seconds(const Request& r, int calls) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        Run(r);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_binding requests.tsv\n");
        return 2;
    }
    std::vector<Request> requests = Read(argv[1]);
    if (requests.empty()) {
        std::fprintf(stderr, "bench_binding: no requests in %s\n", argv[1]);
        return 1;
    }
    for (Request& r : requests) {
        if (core::FindDistribution(r.key.c_str()) == nullptr) {
            std::fprintf(stderr, "bench_binding: %s: unknown distribution\n", r.name.c_str());
            return 1;
        }
        r.json = Json(r);
        if (std::string(Run(r)).find("\"status\":\"ok\"") == std::string::npos) {
            std::fprintf(stderr, "bench_binding: %s does not succeed: %s\n", r.name.c_str(),
                         Run(r));
            return 1;
        }
        // Rounds of about 10 ms each; the median of 15 rounds.
        const double one = std::max(Seconds(r, 1), 1e-7);
        const int calls = std::max(1, static_cast<int>(0.01 / one));
        std::vector<double> perCall;
        for (int round = 0; round < 15; ++round)
            perCall.push_back(Seconds(r, calls) / calls);
        std::nth_element(perCall.begin(), perCall.begin() + 7, perCall.end());
        std::printf("%s\t%.0f\n", r.name.c_str(), perCall[7] * 1e9);
    }
    return 0;
}
