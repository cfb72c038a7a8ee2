// Every file named is sent, its bytes as they are, as the request of calculate and then of find;
// the answers are printed, byte for byte, one line each, and after calculate's the numbers its
// picture points into, as their count and a digest of them to 1/1024 of a device pixel (the C
// libraries' exp and pow, natively and in the module, may differ in a density's last bit):
//
//   <file name> TAB calculate|find TAB <answer>
//   <file name> TAB numbers TAB <count> <FNV-1a, 16 hexadecimal digits>
//
// web/binding/tests/replay.mjs prints the same through the WebAssembly module, and
// scripts/test-wasm.sh holds the two outputs equal over the fuzz target's corpus.
//
//   binding_replay FILE...
#include "binding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace {

// How many numbers the answer's parts reach into: the largest at + count * row.
std::size_t NumbersUsed(const std::string& answer) {
    static const std::regex part(R"re(\{"at":(\d+),"count":(\d+),"row":(\d+)\})re");
    std::size_t used = 0;
    for (std::sregex_iterator it(answer.begin(), answer.end(), part), end; it != end; ++it)
        used = std::max<std::size_t>(used, std::stoul((*it)[1]) +
                                               std::stoul((*it)[2]) * std::stoul((*it)[3]));
    return used;
}

// FNV-1a over the numbers in 1024ths, each as the 8 bytes of a 64-bit integer, low byte first.
std::uint64_t Digest(const double* numbers, std::size_t count) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i < count; ++i) {
        const auto units = static_cast<std::uint64_t>(std::llround(numbers[i] * 1024));
        for (int byte = 0; byte < 8; ++byte) {
            h ^= (units >> (8 * byte)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "binding_replay: cannot read %s\n", argv[i]);
            return 1;
        }
        const std::string request{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
        std::string name = argv[i];
        name = name.substr(name.find_last_of('/') + 1);
        // The C functions see the text up to its first NUL byte, as the module does.
        const std::string answer = sandsynlighed_calculate(request.c_str());
        const std::size_t used = NumbersUsed(answer);
        std::printf("%s\tcalculate\t%s\n", name.c_str(), answer.c_str());
        std::printf("%s\tnumbers\t%zu %016llx\n", name.c_str(), used,
                    static_cast<unsigned long long>(Digest(sandsynlighed_numbers(), used)));
        std::printf("%s\tfind\t%s\n", name.c_str(), sandsynlighed_find(request.c_str()));
    }
    return 0;
}
