#include "inverse.h"

#include "fields.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace core {

namespace {

// The value of a threshold written by FixedText, as the field reads it.
double ReadBack(const std::string& text) {
    return ReadReal(text, ".");
}

// The report's figure for the tail, computed as the report computes it.
double Figure(Tail tail, double lower) {
    const double upper = 1 - lower;
    switch (tail) {
    case Tail::Lower:
        return lower;
    case Tail::Upper:
        return upper;
    case Tail::TwoSided:
        return 2 * (lower >= upper ? upper : lower);
    }
    return lower;
}

// The tail's figure minus its aim, made to rise with the threshold. For "2*" the aim is the upper
// figure's half, which puts the root above the median.
double Rising(Tail tail, double lower, double p) {
    switch (tail) {
    case Tail::Lower:
        return lower - p;
    case Tail::Upper:
        return p - (1 - lower);
    case Tail::TwoSided:
        return p / 2 - (1 - lower);
    }
    return lower - p;
}

// A root of g in [a, b], g(a) < 0 < g(b): false position with the Illinois halving of the side
// that stays, and a bisection whenever two steps have not halved the bracket (the figures are
// flat far out in the tails, where false position alone crawls, and jump by their convergence
// tolerance in places, where only bisection closes in). Ends when the bracket is `relative` of
// its ends wide, or where |g| is down to `noise`, closer than the figure's own rounding.
template <class G>
double Solve(const G& g, double a, double b, double ga, double gb, double noise, double relative) {
    int side = 0; // which end was replaced last: -1 a, +1 b
    double widthBefore = b - a;
    for (int step = 0; step < 400; ++step) {
        const double width = b - a;
        if (!(width > relative * std::fmax(std::fabs(a), std::fabs(b))) ||
            !(width > std::numeric_limits<double>::min()))
            break;
        double m = a - ga * (width / (gb - ga));
        if (step % 2 == 1) {
            if (width > widthBefore / 2)
                m = a + width / 2;
            widthBefore = width;
        }
        if (!(m > a && m < b))
            m = a + width / 2;
        if (!(m > a && m < b))
            break;
        const double gm = g(m);
        if (std::fabs(gm) <= noise)
            return m;
        if (std::isnan(gm))
            return std::isnan(ga) ? b : a; // not reached for a finite figure
        if (gm < 0) {
            a = m;
            ga = gm;
            if (side == -1)
                gb /= 2;
            side = -1;
        } else {
            b = m;
            gb = gm;
            if (side == +1)
                ga /= 2;
            side = +1;
        }
    }
    return std::fabs(ga) <= std::fabs(gb) ? a : b;
}

// The rounding error of the figure near p: the lower figure carries it relative to itself, the
// others are formed from 1 - lower and carry that subtraction's.
double Noise(Tail tail, double p) {
    return 8 * std::numeric_limits<double>::epsilon() * (tail == Tail::Lower ? p : 1);
}

} // namespace

CriticalValue ContinuousCritical(const ContinuousFigures& figures, Tail tail, double p) {
    CriticalValue result;
    if (!(p > 0 && p < 1) || !(figures.low <= figures.high))
        return result;
    const auto g = [&](double x) { return Rising(tail, figures.lower(x), p); };
    const std::string aim = FixedText(p, 5);
    const auto shows = [&](double x, double& figure) {
        figure = Figure(tail, figures.lower(x));
        return std::isfinite(figure) && FixedText(figure, 5) == aim;
    };

    // A bracket around the root, widened from the centre by doubling steps.
    const double centre = std::fmin(std::fmax(figures.centre, figures.low), figures.high);
    const double scale = figures.scale > 0 ? figures.scale : 1;
    double a = std::fmax(centre - scale, figures.low);
    double b = std::fmin(centre + scale, figures.high);
    double ga = g(a), gb = g(b);
    double root = NAN;
    for (double step = 2 * scale; std::isnan(root) && ga > 0; step *= 2) {
        if (a == figures.low || !std::isfinite(step)) {
            root = a; // the figure never rises to p in the field's range; p may still show
            break;
        }
        b = a;
        gb = ga;
        a = std::fmax(centre - step, figures.low);
        ga = g(a);
    }
    for (double step = 2 * scale; std::isnan(root) && gb < 0; step *= 2) {
        if (b == figures.high || !std::isfinite(step)) {
            root = b;
            break;
        }
        a = b;
        ga = gb;
        b = std::fmin(centre + step, figures.high);
        gb = g(b);
    }
    if (std::isnan(ga) || std::isnan(gb))
        return result;
    const bool bracketed = std::isnan(root);
    if (bracketed)
        root = ga == 0 ? a : gb == 0 ? b : Solve(g, a, b, ga, gb, Noise(tail, p), 1e-10);
    if (!std::isfinite(root))
        return result;

    // The fewest decimals, from the report's five on, at which one of the two neighbours of the
    // root shows p again; the nearer first.
    const auto write = [&](double x) {
        for (int decimals = 5; decimals <= 340; ++decimals) {
            const double rounded = ReadBack(FixedText(x, decimals));
            const double unit = std::pow(10.0, -decimals);
            const double other =
                ReadBack(FixedText(rounded < x ? rounded + unit : rounded - unit, decimals));
            for (double candidate : {rounded, other}) {
                double figure = 0;
                if (candidate >= figures.low && candidate <= figures.high &&
                    shows(candidate, figure)) {
                    result = {Outcome::Exact, candidate, decimals, figure};
                    return true;
                }
            }
            if (rounded == x)
                break; // more decimals write the same number
        }
        return false;
    };
    if (write(root))
        return result;
    // A root to 1e-10 of itself is enough for any threshold the report can tell from its
    // neighbours, except where p lies on a rounding boundary of its own five decimals: only the
    // side of the root that rounds its way shows it, and the root to the last bit tells the side.
    if (bracketed && ga != 0 && gb != 0) {
        root = Solve(g, a, b, ga, gb, 0, 4 * std::numeric_limits<double>::epsilon());
        if (write(root))
            return result;
    }
    result.figure = Figure(tail, figures.lower(root));
    if (!std::isfinite(result.figure))
        return result;
    // Written out in full: the shortest text that reads back as the root.
    int decimals = 0;
    while (decimals < 340 && ReadBack(FixedText(root, decimals)) != root)
        ++decimals;
    result.outcome = Outcome::Nearest;
    result.threshold = root;
    result.decimals = decimals;
    // Nearest only where the figure cannot show p at all: beyond the field's range it is out of
    // reach.
    if ((root == figures.low || root == figures.high) && std::fabs(g(root)) > 0 &&
        FixedText(result.figure, 5) != aim)
        result.outcome = Outcome::Unreachable;
    return result;
}

CriticalValue DiscreteCritical(const BarSource& walk, AboveLastBar above, Tail tail, double p) {
    CriticalValue result;
    if (!(p > 0 && p < 1) || tail == Tail::TwoSided)
        return result;
    const auto found = [&](long long k, double figure) {
        result = {Outcome::Exact, static_cast<double>(k), 0, figure};
    };

    double sum = 0; // the bars below the current one, added as the report adds them
    BarValue bar;
    if (tail == Tail::Lower) {
        // PLower rises with k (a sum of non-negative terms, added in order) and steps only at a
        // bar, so the largest k is the bar whose own probability takes the sum past p.
        bool any = false;
        while (walk(bar)) {
            if (std::isnan(bar.probability))
                return result;
            any = true;
            const double next = sum + bar.probability;
            if (!(next <= p)) {
                if (sum > 0) // else nothing lies below k
                    found(bar.value, sum);
                return result;
            }
            if (above == AboveLastBar::Nothing && sum > 0)
                found(bar.value, sum); // the largest so far: above the last bar, PLower is 1
            sum = next;
        }
        // Every bar added and still at most p: above the last one the report shows 1 (the bars
        // cover everything) or the same sum for every k (a cut-off: there is no largest k).
        if (!any || above == AboveLastBar::Remainder)
            result = CriticalValue{};
        return result;
    }

    // ">": PUpper falls with k and, between bars and below the first, equals its value at the
    // next bar up, so the smallest k is a bar, or the value above the last. The walk then goes
    // on to the first bar above k of positive probability, which shows the region not empty.
    bool have = false;
    long long last = 0;
    bool any = false;
    while (walk(bar)) {
        if (have) {
            if (bar.probability > 0) {
                result.outcome = Outcome::Exact;
                return result;
            }
            continue;
        }
        if (std::isnan(bar.probability))
            return result;
        any = true;
        last = bar.value;
        const double upper = (1 - sum) - bar.probability;
        if (upper <= p) {
            found(bar.value, upper);
            have = true;
            result.outcome = Outcome::Unreachable; // until a bar above k proves otherwise
            continue;
        }
        sum = sum + bar.probability;
    }
    if (above == AboveLastBar::Nothing)
        return have ? CriticalValue{} : result;
    // Beyond the cut-off lies the rest of the distribution: the region above k is not empty.
    if (have)
        result.outcome = Outcome::Exact;
    else if (any && (1 - sum) <= p)
        found(last + 1, 1 - sum);
    return result;
}

} // namespace core
