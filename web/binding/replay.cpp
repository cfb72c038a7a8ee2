// Every file named is sent, its bytes as they are, as the request of calculate and then of find;
// the answers are printed, byte for byte, one line each:
//
//   <file name> TAB calculate|find TAB <answer>
//
// web/binding/tests/replay.mjs prints the same through the WebAssembly module, and
// scripts/test-wasm.sh holds the two outputs equal over the fuzz target's corpus.
//
//   binding_replay FILE...
#include "binding.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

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
        std::printf("%s\tcalculate\t%s\n", name.c_str(), sandsynlighed_calculate(request.c_str()));
        std::printf("%s\tfind\t%s\n", name.c_str(), sandsynlighed_find(request.c_str()));
    }
    return 0;
}
