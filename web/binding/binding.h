// The calls of the web page's calculation core (binding.cpp), as C functions answering in
// JSON; the module exports them, and the native benchmark calls them directly. Each answer lives
// until the next call.
#pragma once

extern "C" {

const char* sandsynlighed_table();
// Each takes one request, a JSON object in UTF-8 (request.h reads it). A request it cannot read,
// an allocation failure or any other exception is answered {"status": "error", "message"}:
// nothing is thrown out of these functions.
const char* sandsynlighed_calculate(const char* request);
const char* sandsynlighed_find(const char* request);
const double* sandsynlighed_numbers();
}
