// A fatal numeric condition as an exception instead of the end of the process: what the tests
// use where a child process cannot be forked to watch the process end (WebAssembly), and to see
// that the routine stops at once and the program goes on.
#pragma once

#include "stats/density.h"

#include <string>

namespace testing_support {

struct FatalReported {
    std::string message;
};

// Installs a reporter that throws FatalReported for as long as it lives.
class ThrowingFatalReporter {
public:
    ThrowingFatalReporter() : previous_(SetFatalErrorReporter(Throw)) {}
    ~ThrowingFatalReporter() { SetFatalErrorReporter(previous_); }
    ThrowingFatalReporter(const ThrowingFatalReporter&) = delete;
    ThrowingFatalReporter& operator=(const ThrowingFatalReporter&) = delete;

private:
    static void Throw(const char* message) { throw FatalReported{message}; }
    FatalErrorReporter previous_;
};

// The message of the fatal condition that fn ran into, or "" where it returned.
template <class F> std::string FatalMessageOf(F&& fn) {
    ThrowingFatalReporter reporter;
    try {
        fn();
    } catch (const FatalReported& reported) {
        return reported.message;
    }
    return "";
}

} // namespace testing_support
