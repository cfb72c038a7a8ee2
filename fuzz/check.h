// An invariant of a fuzz target: on failure, print what failed and the input, then abort so
// libFuzzer keeps the input as a crash.
#pragma once

#include <QString>

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void Fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "%s\n  with: [%s]\n", what, detail.toUtf8().constData());
    std::abort();
}

#define CHECK(condition, detail)                                                                   \
    do {                                                                                           \
        if (!(condition))                                                                          \
            Fail(#condition, detail);                                                              \
    } while (0)
