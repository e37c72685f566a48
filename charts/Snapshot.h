#pragma once
// Charts as pictures: the watermark on screen and in the report's 1280 x 800
// PNG snapshot, the snapshot of a path chart drawn off screen, and a chart
// as a vector PDF.

#include <QByteArray>
#include <QString>
#include <memory>

#include "charts/PathChart.h"
#include "engine/common/Random.h"
#include "engine/common/SimTypes.h"

class QPainter;
class TChart;

// Base64 (standard alphabet, "=" padding, no line breaks) of a PNG of
// exactly width x height pixels: the chart drawn into that size with
// `watermark` ending 14 pixels left of the scaled plot area's right edge and
// touching its scaled bottom edge. Empty when no PNG could be made.
QString ChartToPngBase64(TChart* chart, int width, int height, const QString& watermark);

// Draws `watermark` flush with the bottom-right corner of the plot area with
// the painter's current font; no box behind it.
void DrawChartWatermark(TChart* chart, QPainter& painter, const QString& watermark);

// The chart as a one-page PDF drawn as vectors (lines, text and bars stay
// sharp at any zoom): the chart, the child widgets shown over it (a notice)
// and `watermark` where the screen draws it, flush with the plot area's
// bottom-right corner, in the chart's font (an empty watermark draws none).
// The page is the chart's size at the screen's resolution (96 pixels an
// inch: 731 pixels, 193 mm). `title` names the document. Empty when no PDF
// could be made.
QByteArray ChartPdf(TChart* chart, const QString& watermark, const QString& title);

// The size of the window's path chart when the window has its design size
// (client area 1159 x 750 at 120 pixels per inch): the "Simulation" page
// beside the 400-pixel summary panel and below the controller, less the
// chart's 10-pixel margins.
inline constexpr int kDesignPathChartWidth = 731;
inline constexpr int kDesignPathChartHeight = 484;

// The 1280 x 800 snapshot of `subset` drawn as the window draws its path
// chart (BuildPathChartOn, colours from `rng`) on a chart of the design
// size, without a window. Needs the application object.
QString PathChartSnapshot(const orvel::TDouble2DArray& subset, int simPathCount,
                          const orvel::TMC_Aggregate& aggregate, const TPathChartOptions& options,
                          orvel::TRandom& rng, const QString& watermark);
// The same for rows that may be drawn again from the run's streams.
QString PathChartSnapshot(std::shared_ptr<const orvel::TPathRows> subset, int simPathCount,
                          const orvel::TMC_Aggregate& aggregate, const TPathChartOptions& options,
                          orvel::TRandom& rng, const QString& watermark);
