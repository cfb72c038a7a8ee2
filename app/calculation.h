// The values one run of the calculation command fills in; they live for that run only.
#pragma once

struct Calculation {
    double Threshold = 0;
    double PLower = 0;
    double PMiddle = 0;
    double PUpper = 0;
    bool TwoSided = true;
    bool Aborted = false;
};
