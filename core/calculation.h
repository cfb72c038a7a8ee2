// The calculation behind OK, without a window: from a distribution, its parameters and a
// threshold to the three figures of the report and a plan of the picture. A front end reads
// its fields into an Input (command.h) and runs Begin before it clears the strip; the drawing
// (picture.h) then runs Complete and, for the bars, pulls them from their walk, which gives
// their figures; the report is written last.
//
// Every step of arithmetic runs in a floating-point step (fpu.h): a division by zero or an
// overflow throws EZeroDivide / EOverflow where it happens, and what was drawn before stays.
#pragma once

#include "inverse.h"

#include <array>
#include <limits>
#include <memory>

namespace core {

struct Figures {
    double lower = 0;  // P(X < x)
    double middle = 0; // 2 · the smaller tail, or P(X = x) for the bars
    double upper = 0;  // P(X > x)
    bool twoSided = true;
};

// What the user typed, converted: the threshold and the parameters in the order of their
// fields (an integer parameter holds an int).
struct Input {
    double threshold = 0;
    std::array<double, 2> parameters{};
    bool correlation = false; // Student t: the threshold is a correlation coefficient
};

struct World {
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

// A density drawn in black over [from, to], a short line at x = 0 where zeroLine is set, and
// the threshold marker in red.
struct Curve {
    double (*density)(double) = nullptr;
    double from = 0, to = 0;
    bool zeroLine = false;
    double lineHeight = 0;
    double markerHeight = 0;
    // Where the density is defined from: the page's picture may widen the curve's span that far.
    double lowest = -std::numeric_limits<double>::infinity();
};

struct Distribution;

// One calculation: what went in, what came out, and the picture's plan.
struct Result {
    const Distribution* distribution = nullptr;
    Input input;
    double threshold = 0; // where the marker stands: the t value of a correlation coefficient
    Figures figures;
    World world;
    Curve curve; // the curve distributions only
};

// Bars first ... last, all of probability prob: one bar, or (last > first) a run up to the top
// whose probabilities are all not-a-number.
struct Bar {
    long long first = 0, last = 0;
    double prob = 0;
};

// The bars of a discrete distribution, walked from the lowest value upward and summed as they
// go, so that the drawing can pull them one at a time and a fault leaves the bars drawn so far.
class BarWalk {
public:
    virtual ~BarWalk() = default;
    // The next bar, or false when the walk is over; then Figures() holds the report's figures.
    virtual bool Next(Bar& bar) = 0;
    // The probability of i + 1 from that of i by the walk's own step, for the values past its
    // top that the tails and the table still count; 0 where the walk has no step.
    virtual double StepBeyond(double, long long) const { return 0; }
    const Figures& Result() const { return figures_; }
    int Threshold() const { return k_; }   // the bar drawn in red, if among them
    long long Top() const { return top_; } // the last value the walk may reach; -1 for none

protected:
    BarWalk(int k, Figures figures, long long top = -1) : figures_(figures), k_(k), top_(top) {}
    Figures figures_;
    int k_;
    long long top_;
};

enum class Shape { Curve, Bars };

struct Parameter {
    const char* field; // the field's name to a screen reader: "Normal my"
    bool integer;      // read as a 32-bit integer
    const char* start; // what the field holds at start
};

// A caption with its keyboard accelerator as data, so that no front end reads "&" out of a text.
struct Caption {
    const char* text = ""; // as shown, blanks included
    int at = -1;           // the byte in text of the underlined letter (ASCII); -1 for none
    bool key = false;      // Alt with the letter acts on the control; false: only drawn underlined
};

// One of the six distributions: everything the window, the description of the drawing and the
// tests need to know of it.
struct Distribution {
    const char* key; // a short ASCII name for tests and benchmarks: "normal", "t", ...
    // The radio button's caption, blanks as shown, with its accelerator.
    Caption label;
    // What the drawing shows, in Danish, %1 and %2 standing for the parameters.
    const char* description;
    int parameterCount;
    std::array<Parameter, 2> parameters;
    Shape shape;
    bool correlation; // the threshold may be typed as a correlation coefficient
    // Before the strip is cleared: the figures of a curve (with its density prepared) and as
    // much of the plan as is computed before the strip changes.
    void (*begin)(Result&);
    // After: the rest of the plan; for the bars their walk.
    std::unique_ptr<BarWalk> (*complete)(Result&);
    // The curves' lower figure as a function of the threshold as typed, for the way back.
    ContinuousFigures (*figures)(const Input&);
    // What the bars' report shows above the last bar.
    AboveLastBar above;
};

inline constexpr int DistributionCount = 6;
// In the order of the window's radio buttons: normal, t, chi-square, F, binomial, Poisson.
extern const std::array<Distribution, DistributionCount> Distributions;

// The row whose key is `key`, or nullptr where there is none (a key from outside the program).
const Distribution* FindDistribution(const char* key);
// The row whose key is `key`; the process ends with a message for an unknown key, a mistake
// of the program's own.
const Distribution& DistributionNamed(const char* key);

// False for a correlation coefficient outside (-1, 1): the command ends with a message.
bool ThresholdAccepted(const Distribution& distribution, const Input& input);

// The part of the calculation before the strip is cleared.
Result Begin(const Distribution& distribution, const Input& input);
// The part after; nullptr for a curve.
std::unique_ptr<BarWalk> Complete(Result& result);

// The way back for a curve: the report's lower figure over the thresholds the field takes,
// each evaluation a floating-point step.
ContinuousFigures FiguresOf(const Distribution& distribution, const Input& input);
// The way back for the bars: the report's own walk, from its lowest value to its top. The walk
// is set up at once, so an overflow in its set-up throws here.
BarSource BarsOf(const Distribution& distribution, const Input& input);
// The threshold whose figure for `tail` is p, by the rules of ContinuousCritical and
// DiscreteCritical; a fault in the distribution's arithmetic throws as in the calculation.
CriticalValue FindThreshold(const Distribution& distribution, const Input& input, Tail tail,
                            double p);

// The whole calculation without a picture: Begin, Complete and the walk to its end.
Result Calculate(const Distribution& distribution, const Input& input);

} // namespace core
