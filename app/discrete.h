// The binomial and Poisson bars: from the world window on, after the form has read the
// parameters, set TwoSided to false, truncated the threshold to k and cleared the strip.
#pragma once

#include "calculation.h"

class PlotCanvas;

// n trials with success probability p; fills PLower, PMiddle and PUpper.
void BinomialBars(PlotCanvas& plot, int n, double p, int k, Calculation& calc);
// Poisson with mean mu; fills PLower, PMiddle and PUpper.
void PoissonBars(PlotCanvas& plot, double mu, int k, Calculation& calc);
