#include "charts/CorrelationMap.h"

#include <QSharedPointer>
#include <algorithm>
#include <cmath>
#include <limits>

#include "charts/Chart.h"

namespace {

// The report's shades of the same matrix (report/PortfolioText.cpp), so the
// window and the report colour a coefficient alike.
const QColor kNegative(80, 120, 255);  // -1
const QColor kPositive(255, 80, 80);   // +1

// The object names of the map's parts, to find them again on a new build.
const QString kScaleName = QStringLiteral("CorrelationScale");
const QString kNamesName = QStringLiteral("CorrelationNames");

QCPColorGradient DivergingGradient() {
  QCPColorGradient gradient;
  gradient.clearColorStops();
  gradient.setColorStopAt(0, kNegative);
  gradient.setColorStopAt(0.5, Qt::white);
  gradient.setColorStopAt(1, kPositive);
  gradient.setColorInterpolation(QCPColorGradient::ciRGB);
  gradient.setNanHandling(QCPColorGradient::nhNanColor);
  gradient.setNanColor(kNoCoefficientColour);
  gradient.setLevelCount(201);
  return gradient;
}

QCPColorScale* ScaleOf(TChart* chart) {
  for (int i = 0; i < chart->plotLayout()->elementCount(); ++i)
    if (auto* scale = qobject_cast<QCPColorScale*>(chart->plotLayout()->elementAt(i));
        scale != nullptr && scale->objectName() == kScaleName)
      return scale;
  return nullptr;
}

QCPTextElement* NamesOf(TChart* chart) {
  for (int i = 0; i < chart->plotLayout()->elementCount(); ++i)
    if (auto* names = qobject_cast<QCPTextElement*>(chart->plotLayout()->elementAt(i));
        names != nullptr && names->objectName() == kNamesName)
      return names;
  return nullptr;
}

// "1  a.csv", one a line; "1  a.csv    2  b.csv" in lines of about `width`
// characters when there are too many for a line each.
QString NamesLine(const std::vector<QString>& names, int width) {
  if (names.size() <= 8) {
    QStringList lines;
    for (std::size_t i = 0; i < names.size(); ++i)
      lines << QStringLiteral("%1  %2").arg(i + 1).arg(names[i]);
    return lines.join(QLatin1Char('\n'));
  }
  QString text, line;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const QString entry = QStringLiteral("%1  %2").arg(i + 1).arg(names[i]);
    if (!line.isEmpty() && line.size() + 4 + entry.size() > width) {
      text += line + QLatin1Char('\n');
      line.clear();
    }
    line += (line.isEmpty() ? QString() : QStringLiteral("    ")) + entry;
  }
  return text + line;
}

// The coefficient of row i, column j; NaN where there is none.
double CellValue(const std::vector<std::vector<std::optional<double>>>& coefficients, std::size_t i,
                 std::size_t j) {
  if (j >= coefficients[i].size() || !coefficients[i][j].has_value())
    return std::numeric_limits<double>::quiet_NaN();
  return coefficients[i][j].value();
}

}  // namespace

QColor CorrelationColour(double coefficient) {
  const double c = std::clamp(coefficient, -1.0, 1.0);
  const QColor& end = c < 0 ? kNegative : kPositive;
  const double t = std::abs(c);
  auto mix = [t](int from, int to) {
    return static_cast<int>(std::lround(from + (to - from) * t));
  };
  return QColor(mix(255, end.red()), mix(255, end.green()), mix(255, end.blue()));
}

void SetupCorrelationMap(TChart* chart) {
  chart->SetTitleText(kCorrelationMapTitle);
  chart->legend->setVisible(false);
  chart->setAntialiasedElements(QCP::aeAll);
  for (QCPAxis* axis : {chart->xAxis, chart->yAxis}) {
    axis->grid()->setVisible(false);
    axis->setSubTicks(false);
    axis->setTickLength(0, 0);
  }
  // Strategy 1 at the top, as the tables list it first.
  chart->yAxis->setRangeReversed(true);
  chart->xAxis->setLabel(QStringLiteral("Strategy"));
  chart->yAxis->setLabel(QStringLiteral("Strategy"));

  auto* scale = new QCPColorScale(chart);
  scale->setObjectName(kScaleName);
  scale->setType(QCPAxis::atRight);
  scale->setGradient(DivergingGradient());
  scale->setDataRange(QCPRange(-1, 1));
  scale->axis()->setLabel(QStringLiteral("Pearson's r"));
  chart->plotLayout()->addElement(1, 1, scale);
  auto* margins = new QCPMarginGroup(chart);
  chart->axisRect()->setMarginGroup(QCP::msTop | QCP::msBottom, margins);
  scale->setMarginGroup(QCP::msTop | QCP::msBottom, margins);

  auto* names = new QCPTextElement(chart, QString());
  names->setObjectName(kNamesName);
  names->setTextFlags(Qt::AlignLeft | Qt::AlignVCenter);
  chart->plotLayout()->addElement(2, 0, names);
  names->setVisible(false);
}

void BuildCorrelationMap(TChart* chart,
                         const std::vector<std::vector<std::optional<double>>>& coefficients,
                         const std::vector<std::vector<std::string>>& texts,
                         const std::vector<QString>& names) {
  chart->ClearSeries();
  chart->clearItems();
  const int n = static_cast<int>(coefficients.size());
  QCPColorScale* scale = ScaleOf(chart);
  QCPTextElement* namesLine = NamesOf(chart);
  if (n == 0) {
    if (namesLine != nullptr) namesLine->setVisible(false);
    chart->replot();
    return;
  }

  auto* map = new QCPColorMap(chart->xAxis, chart->yAxis);
  map->setName(QStringLiteral("Correlation"));
  map->data()->setSize(n, n);
  map->data()->setRange(QCPRange(1, n), QCPRange(1, n));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)  // column j along x, row i along y
      map->data()->setCell(j, i, CellValue(coefficients, i, j));
  map->setGradient(DivergingGradient());
  map->setInterpolate(false);
  map->setTightBoundary(false);
  if (scale != nullptr) map->setColorScale(scale);
  map->setDataRange(QCPRange(-1, 1));

  // Each cell's text; the shades are light enough for black on every one.
  QFont font = chart->font();
  font.setPointSize(n <= 6 ? 11 : n <= 12 ? 8 : 6);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double r = CellValue(coefficients, i, j);
      std::string text = "\u2013";
      if (static_cast<std::size_t>(i) < texts.size() &&
          static_cast<std::size_t>(j) < texts[i].size() && !std::isnan(r))
        text = texts[i][j];
      auto* label = new QCPItemText(chart);
      label->setClipToAxisRect(true);
      label->position->setType(QCPItemPosition::ptPlotCoords);
      label->position->setCoords(j + 1, i + 1);
      label->setPositionAlignment(Qt::AlignCenter);
      label->setFont(font);
      label->setColor(Qt::black);
      label->setText(QString::fromStdString(text));
    }

  // The numbers on both axes, one mark a strategy.
  auto ticker = QSharedPointer<QCPAxisTickerText>::create();
  for (int k = 1; k <= n; ++k) ticker->addTick(k, QString::number(k));
  chart->xAxis->setTicker(ticker);
  chart->yAxis->setTicker(ticker);
  chart->xAxis->setRange(0.5, n + 0.5);
  chart->yAxis->setRange(0.5, n + 0.5);

  if (namesLine != nullptr) {
    namesLine->setText(NamesLine(names, 60));
    namesLine->setVisible(true);
  }
  chart->replot();
}
