// The reading of a command from the texts of its fields, in the order the window reads them, so
// that every front end accepts and refuses the same input with the same messages: OK's reading of
// the threshold and the parameters, the find dialog's reading of a probability, and the find
// command's threshold. Texts are UTF-8; the decimal separator is the caller's.
//
// Two kinds of refusal: a message the window shows as it stands, in an error box of its own
// (returned), and the class library's exceptions (thrown: EConvertError of fields.h, EOverflow
// and EZeroDivide of fpu.h), whose box adds a full stop (WithFullStop).
#pragma once

#include "calculation.h"
#include "inverse.h"

#include <array>
#include <string>
#include <string_view>

namespace core {

// The messages shown as they stand.
inline constexpr char EnterThresholdMessage[] = "Indtast grænseværdi";
inline constexpr char IllegalThresholdMessage[] = "Illegal grænseværdi";
inline constexpr char EnterProbabilityMessage[] = "Indtast sandsynlighed";
inline constexpr char IllegalProbabilityMessage[] = "Illegal sandsynlighed";
// The find command's, once it has looked: the distribution cannot show the probability (see
// DiscreteCritical and ContinuousCritical).
inline constexpr char UnreachableProbabilityMessage[] = "Ingen grænseværdi giver den sandsynlighed";

// What the fields of a command hold, as typed.
struct CommandTexts {
    std::string threshold;
    // The distribution's parameter fields in its order; the first parameterCount are read.
    std::array<std::string, 2> parameters;
    bool correlation = false; // "Corr.C." ticked; it counts where the distribution allows it
};

// OK's reading: either the input of the calculation, or a message to show, after which the
// command ends with nothing changed.
struct CommandReading {
    const char* message = nullptr; // nullptr: read
    Input input;
};

// In the window's order: an empty threshold (length 0; blanks are not empty) gives
// EnterThresholdMessage; the threshold is read as a real, then each parameter as its row says;
// then a correlation outside (-1, 1) gives IllegalThresholdMessage (ThresholdAccepted). A field
// that is no number throws EConvertError, the first in that order; a real beyond the double
// range throws EOverflow.
CommandReading ReadCommand(const Distribution& distribution, const CommandTexts& texts,
                           std::string_view separator);

// The parameters and the correlation alone, as the find command reads them; throws as
// ReadCommand does.
Input ReadParameters(const Distribution& distribution, const CommandTexts& texts,
                     std::string_view separator);

// The find dialog's OK: either a probability strictly between 0 and 1, or a message after which
// the dialog stays open: EnterProbabilityMessage for an empty field, IllegalProbabilityMessage for
// a text that is no number, a value beyond the double range, or one outside (0, 1). Throws
// nothing.
struct ProbabilityReading {
    const char* message = nullptr; // nullptr: read
    double probability = 0;
};
ProbabilityReading ReadProbability(std::string_view text, std::string_view separator);

// The find command after its dialog: either the text to write into the threshold field (the
// threshold found, with the separator), which the front end then runs as OK, or
// UnreachableProbabilityMessage. Reads the parameters first and throws as ReadParameters does;
// a fault of the distribution's arithmetic throws as in the calculation: for a curve the whole
// calculation at the threshold found runs here, so that it faults before the field changes.
struct ThresholdFound {
    const char* message = nullptr; // nullptr: found
    std::string text;
};
ThresholdFound FindThresholdText(const Distribution& distribution, const CommandTexts& texts,
                                 Tail tail, double p, std::string_view separator);

} // namespace core
