#include "charts/TimeUnderWater.h"

#include <vector>

#include "charts/Distribution.h"

void BuildTimeUnderWaterChart(const orvel::TMC_SummaryArray& summaries, TChart* chart) {
  std::vector<double> values;
  values.reserve(summaries.size());
  for (const orvel::TMC_Summary& s : summaries) values.push_back(s.MaxDDDuration);
  BuildDistributionChart(values, chart);
}
