#include "grid.h"

#include <cmath>

namespace bench {

namespace {

// Thresholds from 0.5 to 4 and their negatives: the range of the usual tables.
const double Thresholds[] = {-4,   -3.5,  -3,   -2.5,  -2.326, -2,  -1.96, -1.645,
                             -1.5, -1,    -0.5, 0.5,   1,      1.5, 1.645, 1.96,
                             2,    2.326, 2.5,  2.576, 3,      3.5, 4};

} // namespace

const std::vector<NormalPoint>& NormalGrid() {
    static const std::vector<NormalPoint> grid = [] {
        std::vector<NormalPoint> g;
        // The standard normal, and means and spreads of the kind exercises use (test scores,
        // heights, a small measurement error).
        const NormalPoint params[] = {{0, 0, 1},     {0, 100, 15}, {0, 170, 8}, {0, 0, 2},
                                      {0, 10, 0.5},  {0, -3, 1.5}, {0, 50, 10}, {0, 1, 0.1},
                                      {0, 500, 100}, {0, 5, 3},    {0, 20, 4}};
        for (const NormalPoint& p : params)
            for (const double z : Thresholds)
                g.push_back({p.mean + z * p.sd, p.mean, p.sd});
        return g;
    }();
    return grid;
}

const std::vector<StudentPoint>& StudentGrid() {
    static const std::vector<StudentPoint> grid = [] {
        std::vector<StudentPoint> g;
        const int dfs[] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 25, 30, 40, 60, 100};
        for (const int df : dfs)
            for (const double t : Thresholds)
                g.push_back({t, df});
        return g;
    }();
    return grid;
}

const std::vector<ChiSquarePoint>& ChiSquareGrid() {
    static const std::vector<ChiSquarePoint> grid = [] {
        std::vector<ChiSquarePoint> g;
        const int dfs[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15, 20, 25, 30, 40, 50, 60, 80, 100};
        // Around the mean, in steps of the standard deviation, as the table's quantiles lie.
        const double zs[] = {-2, -1.5, -1, -0.5, 0, 0.5, 1, 1.5, 2, 2.5, 3, 4};
        for (const int df : dfs)
            for (const double z : zs) {
                const double x = df + z * std::sqrt(2.0 * df);
                g.push_back({x > 0.05 ? x : 0.05 * (1 + (z + 2)), df});
            }
        return g;
    }();
    return grid;
}

const std::vector<FisherPoint>& FisherGrid() {
    static const std::vector<FisherPoint> grid = [] {
        std::vector<FisherPoint> g;
        // Analysis-of-variance pairs: groups - 1 against observations - groups.
        const FisherPoint pairs[] = {
            {0, 1, 10},  {0, 1, 30},  {0, 2, 12},  {0, 2, 27},   {0, 3, 16},  {0, 3, 36},
            {0, 4, 20},  {0, 4, 45},  {0, 5, 24},  {0, 5, 60},   {0, 6, 30},  {0, 8, 40},
            {0, 10, 10}, {0, 12, 60}, {0, 20, 20}, {0, 30, 100}, {0, 1, 100}, {0, 50, 50}};
        const double xs[] = {0.5, 0.75, 1, 1.5, 2, 2.5, 3, 3.5, 4, 5, 6, 8};
        for (const FisherPoint& p : pairs)
            for (const double x : xs)
                g.push_back({x, p.df1, p.df2});
        return g;
    }();
    return grid;
}

} // namespace bench
