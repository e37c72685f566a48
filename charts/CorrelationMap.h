#pragma once
// A portfolio's correlation heat map: one cell a pair of strategies, row i
// against column j, coloured by the coefficient on a diverging scale from
// -1 (blue) through 0 (white) to +1 (red), over a fixed range so that a
// colour means the same coefficient in every run; each cell carries its
// coefficient as text. Strategies are numbered 1..n on both axes, the first
// at the top left, and a line under the chart names each number's file. A
// pair without a coefficient is grey and reads "–".

#include <QColor>
#include <QString>
#include <optional>
#include <string>
#include <vector>

class TChart;

inline const QString kCorrelationMapTitle = QStringLiteral("Correlation of Daily Results");
// The colour of a pair without a coefficient.
inline const QColor kNoCoefficientColour(221, 221, 221);

// The colour a coefficient takes on the map (clamped to [-1, 1]): blue at
// -1, white at 0, red at +1, linear in between.
QColor CorrelationColour(double coefficient);

// Title, no grid, the colour scale at the right.
void SetupCorrelationMap(TChart* chart);

// The map of `coefficients` (square, n x n), each cell labelled with
// `texts[i][j]` (the tables' text of the same figure), the numbers named
// by `names` under the chart. An empty matrix leaves an empty chart.
void BuildCorrelationMap(TChart* chart,
                         const std::vector<std::vector<std::optional<double>>>& coefficients,
                         const std::vector<std::vector<std::string>>& texts,
                         const std::vector<QString>& names);
