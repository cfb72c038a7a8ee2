/*
 * Turns the texts of a command's fields into numbers for the calculation, and a threshold found by
 * search back into text. OK and the find command both convert parameters through ReadParameters,
 * so the two cannot read a field differently. Refusals come back in the message member, which a
 * caller tests before using the rest; conversion faults leave as exceptions, except from
 * ReadProbability, which turns them into a message.
 */
#include "command.h"

#include "fields.h"
#include "fixedtext.h"
#include "fpu.h"

#include <cstddef>

namespace core {

// The threshold stays 0 here; the callers fill it in afterwards. With one parameter, the second
// stays 0 and its text unread.
Input ReadParameters(const Distribution& distribution, const CommandTexts& texts,
                     std::string_view separator) {
    Input input;
    for (int i = 0; i < distribution.parameterCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const std::string& text = texts.parameters[at];
        input.parameters[at] =
            distribution.parameters[at].integer ? ReadInteger(text) : ReadReal(text, separator);
    }
    input.correlation = distribution.correlation && texts.correlation;
    return input;
}

CommandReading ReadCommand(const Distribution& distribution, const CommandTexts& texts,
                           std::string_view separator) {
    CommandReading reading;
    if (texts.threshold.empty()) {
        reading.message = EnterThresholdMessage;
        return reading;
    }
    // Kept in a local because ReadParameters returns a fresh Input, whose assignment would
    // overwrite it.
    const double threshold = ReadReal(texts.threshold, separator);
    // Every parameter is read before the correlation is judged.
    reading.input = ReadParameters(distribution, texts, separator);
    reading.input.threshold = threshold;
    if (!ThresholdAccepted(distribution, reading.input))
        reading.message = IllegalThresholdMessage;
    return reading;
}

ProbabilityReading ReadProbability(std::string_view text, std::string_view separator) {
    ProbabilityReading reading;
    if (text.empty()) {
        reading.message = EnterProbabilityMessage;
        return reading;
    }
    double p = 0;
    try {
        p = ReadReal(text, separator);
    } catch (const EConvertError&) {
        p = 0; // not a number
    } catch (const EOverflow&) {
        p = 0; // beyond the double range
    }
    // The negated form also refuses a not-a-number. The 0 set by the handlers fails here too,
    // while 0.05 passes.
    if (!(p > 0 && p < 1))
        reading.message = IllegalProbabilityMessage;
    else
        reading.probability = p;
    return reading;
}

ThresholdFound FindThresholdText(const Distribution& distribution, const CommandTexts& texts,
                                 Tail tail, double p, std::string_view separator) {
    ThresholdFound result;
    // The threshold's own text is not read, so an empty or malformed one does not stop the search.
    Input input = ReadParameters(distribution, texts, separator);
    const CriticalValue found = FindThreshold(distribution, input, tail, p);
    if (found.outcome == Outcome::Unreachable) {
        result.message = UnreachableProbabilityMessage;
        return result;
    }
    if (distribution.shape == Shape::Curve) {
        // What the calculation at that threshold computes beside the figures (the density's
        // constants, the chi-square window) may still fault. The bars met theirs on the way back.
        input.threshold = found.threshold;
        // Run only for its exceptions; the result is discarded.
        Calculate(distribution, input);
    }
    result.text = FigureText(found.threshold, found.decimals, separator);
    return result;
}

} // namespace core
