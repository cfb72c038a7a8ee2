// The largest difference between the unit's figures and a reference over a grid of points,
// with where it was, and how many points differ in the report's fifth decimal.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

class WorstError {
public:
    // How a difference is measured: as it is, relative to the smaller tail (for probabilities),
    // relative to the value, or relative to the value but at least 1 (for logarithms).
    enum Scale { Absolute, Probability, Positive, Logarithm };
    WorstError(const char* what, Scale scale) : what_(what), scale_(scale) {}

    void Add(double unit, long double expected, const std::string& where) {
        Record(unit, expected, [&] { return where; });
    }
    // The point's parameters; the description is written only for a new worst.
    void Add(double unit, long double expected, double p1, double p2 = NAN, double p3 = NAN) {
        Record(unit, expected, [&] {
            std::ostringstream out;
            out.precision(17);
            out << "(" << p1 << ", " << p2 << ", " << p3 << "): unit " << unit << ", reference "
                << static_cast<double>(expected);
            return out.str();
        });
    }

    // Every point within limit.
    void ExpectAtMost(double limit) const {
        EXPECT_GT(count_, 0) << what_;
        EXPECT_LE(worst_, limit) << what_ << " over " << count_ << " points, worst at " << worstAt_;
    }
    // At most this share of the points rounds to another five-decimal figure.
    void ExpectRoundingDisagreementsAtMost(double share) const {
        EXPECT_LE(roundingDisagreements_, share * count_)
            << what_ << ": " << roundingDisagreements_ << " of " << count_
            << " points differ in the fifth decimal";
    }

private:
    template <class Where> void Record(double unit, long double expected, Where&& where) {
        ++count_;
        long double scale = 1;
        if (scale_ == Probability)
            scale = std::max(std::fabs(expected), std::fabs(1 - expected));
        else if (scale_ == Positive)
            scale = std::fabs(expected);
        else if (scale_ == Logarithm)
            scale = std::max(std::fabs(expected), 1.0L);
        const double difference = static_cast<double>(std::fabs(unit - expected) / scale);
        // A NaN on either side is the worst of all and stays so.
        if (!std::isnan(worst_) && !(difference <= worst_)) {
            worst_ = difference;
            worstAt_ = where();
        }
        if (std::lround(unit * 1e5) != std::lround(static_cast<double>(expected) * 1e5))
            ++roundingDisagreements_;
    }

    const char* what_;
    Scale scale_;
    long count_ = 0;
    long roundingDisagreements_ = 0;
    double worst_ = 0;
    std::string worstAt_;
};
