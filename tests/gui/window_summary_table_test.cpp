// The summary table: the formats under the user's separators, one fill per
// call, the section rows, the painted cells and the cell hints.

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableWidget>

#include "app/SummaryTable.h"
#include "window_support.h"

namespace {

const QString kMark = QStringLiteral("\u29BF");

class SummaryTable : public ::testing::Test {
 protected:
  SummaryTable() {
    SetupSummaryTable(&grid);
    grid.resize(390, 500);
  }
  QString cell(int row, int column) const {
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? item->text() : QStringLiteral("<no item>");
  }

  QTableWidget grid;
};

// A run whose figures exercise signs, grouping and large values.
orvel::TMC_Aggregate SampleAggregate() {
  orvel::TMC_Aggregate a;
  a.InitialBalance = 10000;
  a.MeanEndBalance = 12345.678;
  a.MinEndBalance = -1234.5;
  a.MeanEndBalancePct = 1234.5;
  a.MinEndBalancePct = -3.25;
  a.MaxDD = 1234567.891;
  a.MaxConsecWin = 12345;
  a.AvgConsecWin = 2.5;
  a.WinSims = 500;
  a.LossSims = 1000;
  a.SimCount = 1500;
  return a;
}

struct TFormatCase {
  const char* Name;
  orvel::TRegionalSettings Regional;
  int Row;
  const char* Expected;
};

class SummaryTableFormats : public SummaryTable,
                            public ::testing::WithParamInterface<TFormatCase> {};

TEST_P(SummaryTableFormats, ValueCellReadsAsExpected) {
  const TFormatCase& c = GetParam();
  FillSummaryTable(SampleAggregate(), &grid, c.Regional);
  EXPECT_EQ(cell(c.Row, 1), QString::fromUtf8(c.Expected)) << "row " << c.Row;
}

const orvel::TRegionalSettings kDotComma{".", ","};
const orvel::TRegionalSettings kCommaDot{",", "."};

INSTANTIATE_TEST_SUITE_P(
    BothSeparatorPairs, SummaryTableFormats,
    ::testing::Values(TFormatCase{"InitialDot", kDotComma, 2, "10,000.00"},
                      TFormatCase{"MeanDot", kDotComma, 3, "12,345.68"},
                      TFormatCase{"NegativeDot", kDotComma, 5, "-1,234.50"},
                      TFormatCase{"PercentDot", kDotComma, 9, "1,234.50 %"},
                      TFormatCase{"NegativePercentDot", kDotComma, 11, "-3.25 %"},
                      TFormatCase{"MillionsDot", kDotComma, 20, "1,234,567.89"},
                      TFormatCase{"CountDot", kDotComma, 31, "12345"},
                      TFormatCase{"StreakAverageDot", kDotComma, 32, "2.50"},
                      TFormatCase{"WinsDot", kDotComma, 36, "500"},
                      TFormatCase{"InitialComma", kCommaDot, 2, "10.000,00"},
                      TFormatCase{"MeanComma", kCommaDot, 3, "12.345,68"},
                      TFormatCase{"NegativeComma", kCommaDot, 5, "-1.234,50"},
                      TFormatCase{"PercentComma", kCommaDot, 9, "1.234,50 %"},
                      TFormatCase{"NegativePercentComma", kCommaDot, 11, "-3,25 %"},
                      TFormatCase{"MillionsComma", kCommaDot, 20, "1.234.567,89"},
                      TFormatCase{"CountComma", kCommaDot, 31, "12345"},
                      TFormatCase{"LossesComma", kCommaDot, 37, "1000"},
                      TFormatCase{"SimCountComma", kCommaDot, 42, "1500"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SummaryTable, RefillingGivesFortyThreeRowsAgain) {
  FillSummaryTable(SampleAggregate(), &grid, kDotComma);
  FillSummaryTable(orvel::TMC_Aggregate{}, &grid, kDotComma);
  ASSERT_EQ(grid.rowCount(), 43);
  EXPECT_EQ(cell(0, 0), QStringLiteral("Statistic"));
  EXPECT_EQ(cell(3, 1), QStringLiteral("0.00")) << "the second fill replaced the first";
  EXPECT_TRUE(grid.updatesEnabled()) << "painting resumes after the fill";
}

TEST_F(SummaryTable, SectionRowsAreShorterFixedHeightRowsWithEmptyValues) {
  FillSummaryTable(orvel::TMC_Aggregate{}, &grid, kDotComma);
  const int sectionHeight = qRound(22 * grid.logicalDpiY() / 120.0);
  int sections = 0;
  for (int row = 1; row < grid.rowCount(); ++row) {
    if (!cell(row, 0).contains(kMark)) {
      EXPECT_EQ(grid.rowHeight(row), grid.verticalHeader()->defaultSectionSize()) << row;
      continue;
    }
    ++sections;
    EXPECT_EQ(grid.rowHeight(row), sectionHeight) << row;
    EXPECT_EQ(cell(row, 1), QString()) << row;
  }
  EXPECT_EQ(sections, 6);
}

TEST_F(SummaryTable, ColumnsSpanTheGridWidthAndNothingIsEditable) {
  grid.show();
  FillSummaryTable(SampleAggregate(), &grid, kDotComma);
  EXPECT_EQ(grid.columnWidth(0) + grid.columnWidth(1), grid.viewport()->width());
  EXPECT_GT(grid.columnWidth(1), 0);
  grid.resize(500, 500);
  QCoreApplication::processEvents();
  EXPECT_EQ(grid.columnWidth(0) + grid.columnWidth(1), grid.viewport()->width())
      << "the columns follow the grid's width";
  EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(grid.item(3, 1)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(grid.horizontalHeader()->isHidden());
  EXPECT_TRUE(grid.verticalHeader()->isHidden());
}

TEST(SummaryCellFont, OnlyLabelsWithTheSectionMarkAreBold) {
  struct TCase {
    int Column;
    QString Text;
    bool Bold;
  };
  const QFont base;
  const TCase cases[] = {
      {0, kMark + QStringLiteral(" Balance"), true},
      {0, kMark + QStringLiteral(" Robustness & Misc"), true},
      {1, kMark + QStringLiteral(" Balance"), false},  // the value column never is
      {0, QStringLiteral("Statistic"), false},         // nor the title row
      {1, QStringLiteral("Value"), false},
      {0, QStringLiteral("   Max DD"), false},
      {1, QStringLiteral("1,234.50 %"), false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TSummaryCellDelegate::CellFont(base, c.Column, c.Text).bold(), c.Bold)
        << "column " << c.Column << ": " << c.Text.toStdString();
}

TEST_F(SummaryTable, PaintedCellsFollowTheDelegateRule) {
  FillSummaryTable(orvel::TMC_Aggregate{}, &grid, kDotComma);
  auto* delegate = qobject_cast<TSummaryCellDelegate*>(grid.itemDelegate());
  ASSERT_NE(delegate, nullptr);
  // Every cell of the filled grid, as the grid would paint it.
  for (int row = 0; row < grid.rowCount(); ++row) {
    for (int column = 0; column < 2; ++column) {
      const bool expected = column == 0 && row > 0 && kMark == cell(row, 0).left(1);
      EXPECT_EQ(TSummaryCellDelegate::CellFont(grid.font(), column, cell(row, column)).bold(),
                expected)
          << "row " << row << " column " << column;
    }
  }
}

TEST_F(SummaryTable, CellIsFilledThenItsTextDrawnInsideFromSixAndTwoPixels) {
  QStandardItemModel model(2, 2);
  // Row 1, column 1: a plain value cell, not a fixed one.
  model.setData(model.index(1, 1), QStringLiteral("8888888888888888888888888888888"));
  TSummaryCellDelegate delegate;
  QStyleOptionViewItem option;
  option.rect = QRect(10, 10, 60, 20);
  option.font = grid.font();
  option.palette.setColor(QPalette::Base, QColor(0, 0, 255));
  option.palette.setColor(QPalette::Text, QColor(255, 255, 255));
  QImage image(100, 50, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    delegate.paint(&painter, option, model.index(1, 1));
  }
  const QRgb fill = qRgb(0, 0, 255);
  QRect text;  // bounding box of the pixels that are neither fill nor background
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      const bool inCell = option.rect.contains(x, y);
      if (!inCell) {
        ASSERT_EQ(pixel, qRgb(0, 0, 0)) << "drawn outside the cell at " << x << "," << y;
      } else if (pixel != fill) {
        text = text.isNull() ? QRect(x, y, 1, 1) : text.united(QRect(x, y, 1, 1));
      }
    }
  }
  ASSERT_FALSE(text.isNull()) << "no text was drawn";
  EXPECT_GE(text.left(), option.rect.left() + 6);
  EXPECT_LE(text.left(), option.rect.left() + 8);
  EXPECT_GE(text.top(), option.rect.top() + 2);
  EXPECT_GE(text.right(), option.rect.right() - 2) << "the long text runs to the cell's edge";
  EXPECT_EQ(image.pixel(option.rect.topLeft()), fill);
}

TEST_F(SummaryTable, OutcomeRowsExplainThemselvesWithTheHelpCursor) {
  FillSummaryTable(orvel::TMC_Aggregate{}, &grid, kDotComma);
  const QString win = QStringLiteral(
      "Win simulation:\r\n\r\n"
      "A simulation run that ends with a final balance greater than the initial balance,\r\n"
      "and does not experience a ruin\r\n"
      "(i.e., the balance never falls below zero at any point during the run).");
  const QString loss = QStringLiteral(
      "Loss simulation:\r\n\r\n"
      "A simulation run that either ends with a final balance less than the initial "
      "balance,\r\n"
      "or experiences a ruin (i.e., the balance falls below zero at any point during the run).");
  struct TCase {
    int Column;
    int Row;
    QString Hint;
    Qt::CursorShape Cursor;
  };
  const TCase cases[] = {
      {0, 36, win, Qt::WhatsThisCursor},   {1, 36, win, Qt::WhatsThisCursor},
      {0, 37, loss, Qt::WhatsThisCursor},  {1, 37, loss, Qt::WhatsThisCursor},
      {0, 35, QString(), Qt::ArrowCursor}, {1, 38, QString(), Qt::ArrowCursor},
      {0, 0, QString(), Qt::ArrowCursor},
  };
  for (const TCase& c : cases) {
    QString hint;
    SumTable1GetCellHint(&grid, c.Column, c.Row, hint);
    EXPECT_EQ(hint, c.Hint) << "row " << c.Row << " column " << c.Column;
    EXPECT_EQ(grid.viewport()->cursor().shape(), c.Cursor)
        << "row " << c.Row << " column " << c.Column;
  }
}

TEST(SummaryTableHint, IsTheFiveLineWinText) {
  const QStringList lines = SummaryTableHint.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], QStringLiteral("Win simulation:"));
  EXPECT_EQ(lines[1], QString());
  EXPECT_TRUE(lines[2].endsWith(QStringLiteral("initial balance, "))) << "ends in a space";
  EXPECT_EQ(lines[3], QStringLiteral("and does not experience a ruin"));
  EXPECT_TRUE(lines[4].startsWith(QStringLiteral(" (i.e.,"))) << "begins with a space";
}

}  // namespace
