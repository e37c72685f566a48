#include "charts/ChartSetup.h"

#include "charts/Chart.h"

void SetupPathChart(TChart* chart) {
  chart->SetTitleText(QStringLiteral("MonteCarlo Simulation [Displayed line #/#]"));
}

void SetupDistributionChart(TChart* chart, const QString& title) { chart->SetTitleText(title); }
