#pragma once
// The path chart as a picture: the "Powered by" watermark on screen and in
// the report's 1280 x 800 PNG snapshot, and the report file itself.

#include <QString>

#include "engine/SimTypes.h"
#include "import/Regional.h"

class QPainter;
class TChart;

// "Powered by " followed by the publisher site name.
QString WatermarkText();

// Base64 (standard alphabet, "=" padding, no line breaks) of a PNG of
// exactly width x height pixels: the chart drawn into that size with the
// watermark ending 14 pixels left of the scaled plot area's right edge and
// touching its scaled bottom edge. Empty when no PNG could be made.
QString ChartToPngBase64(TChart* chart, int width, int height);

// Draws the watermark flush with the bottom-right corner of the plot area
// with the painter's current font; no box behind it.
void DrawChartWatermark(TChart* chart, QPainter& painter);

// Writes the report document for `aggregate` with a 1280 x 800 snapshot of
// `chart` to `fileName`, through QSaveFile: a failed write leaves any earlier
// file untouched. Throws orvel::TFileError naming the path and the reason.
void BuildHtmlReport(TChart* chart, const orvel::TMC_Aggregate& aggregate, const QString& fileName,
                     const QString& title, const QString& subtitle,
                     const orvel::TRegionalSettings& regional);
