// The table of cases that the window's tests and the web page's tests share,
// tests/reference/cases.tsv (its header explains the columns): each row read into what a test
// types and what it expects to see. Plain C++, no Qt.
#pragma once

#include "core/calculation.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace cases {

// What is typed before the command: the distribution, its fields in reading order, the Corr.C.
// check box and the decimal separator the fields are written with.
struct Fields {
    const core::Distribution* distribution = nullptr;
    std::vector<std::string> parameters; // one text per field the distribution has
    bool correlation = false;
    char separator = '.';
};

enum class Outcome {
    Ok,
    Message, // a message box, after which the command has ended
    Fatal,   // the numeric unit's fatal exit
    Refused, // the find dialog's box; the dialog stays open
};

// OK pressed with a threshold typed.
struct Calculation {
    int line = 0; // in the file, for a failure's trace
    std::string name;
    Fields fields;
    std::string threshold;
    Outcome outcome = Outcome::Ok;
    std::vector<std::string> panels; // Ok: the three panels of the status bar
    std::string message;             // Message, Fatal
    bool cleared = false;            // Message: the strip had been cleared when it came
};

// "Find grænseværdi…" asked over the typed fields.
struct Question {
    int line = 0;
    std::string name;
    Fields fields;
    core::Tail tail = core::Tail::Upper;
    std::string probability; // as typed into the dialog
    Outcome outcome = Outcome::Ok;
    std::string threshold; // Ok: the text written into Grænseværdi
    std::string panel;     // Ok: the asked figure's panel once that threshold is calculated
    std::string message;   // Refused, Message
};

struct Table {
    std::vector<Calculation> calculations;
    std::vector<Question> questions;
};

// Reads a table in the file's format; `name` heads the error. Throws std::runtime_error at the
// first row that does not hold what its command and outcome need.
Table Parse(std::istream& in, const std::string& name);

// A table's file. Throws std::runtime_error where it cannot be read, a row is malformed, or it
// holds no calculation or no question: a test never runs over a silently empty table.
Table Read(const std::string& path);

// The path of the shared file, fixed at build time: the same under an emulator.
const char* Path();

// The shared file.
inline Table Read() {
    return Read(Path());
}

} // namespace cases
