// The three calls of the web page's calculation core (binding.cpp), as C functions answering in
// JSON; the module exports them, and the native benchmark calls them directly. Each answer lives
// until the next call.
#pragma once

extern "C" {

const char* sandsynlighed_table();
const char* sandsynlighed_calculate(const char* key, const char* first, const char* second,
                                    const char* threshold, const char* separator, int correlation,
                                    int samples);
const char* sandsynlighed_find(const char* key, const char* first, const char* second,
                               const char* separator, int correlation, int tail,
                               const char* probability);
}
