// The fixed grid the distribution functions are timed on: the thresholds and degrees of
// freedom a student types into the window, a few hundred points per function.
#pragma once

#include <vector>

namespace bench {

struct NormalPoint {
    double x, mean, sd;
};
struct StudentPoint {
    double t;
    int df;
};
struct ChiSquarePoint {
    double x;
    int df;
};
struct FisherPoint {
    double x;
    int df1, df2;
};

const std::vector<NormalPoint>& NormalGrid();
const std::vector<StudentPoint>& StudentGrid();
const std::vector<ChiSquarePoint>& ChiSquareGrid();
const std::vector<FisherPoint>& FisherGrid();

} // namespace bench
