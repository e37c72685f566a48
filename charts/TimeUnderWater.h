#pragma once
// The distribution of the paths' longest times under water (MaxDDDuration,
// in trades), drawn and fitted as the drawdown distributions are.

#include <QString>

#include "engine/common/SimTypes.h"

class TChart;

inline const QString kTimeUnderWaterTitle = QStringLiteral("Time Under Water Distribution Curve");

// Series 0 "Histogram" and series 1 "Normal Fit" of the paths' longest
// times under water. Nothing happens when there are no summaries.
void BuildTimeUnderWaterChart(const orvel::TMC_SummaryArray& summaries, TChart* chart);
