#include "app/SettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <charconv>
#include <set>
#include <string>

#include "app/DesignScale.h"
#include "engine/risk/RiskSettingsText.h"
#include "import/Import.h"
#include "report/RiskReport.h"
#include "text/Numbers.h"

namespace {

const QColor kReasonColour(192, 0, 0);

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

bool ReadSeed(const QString& text, std::uint64_t& value) {
  const std::string digits = text.trimmed().toStdString();
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return !digits.empty() && result.ec == std::errc() && result.ptr == digits.data() + digits.size();
}

QLabel* NewReason(QWidget* parent) {
  // A reason quotes what was typed.
  auto* reason = new QLabel(parent);
  reason->setTextFormat(Qt::PlainText);
  QPalette palette = reason->palette();
  palette.setColor(QPalette::WindowText, kReasonColour);
  reason->setPalette(palette);
  reason->setWordWrap(true);
  reason->setMinimumWidth(ScaledFromDesign(parent, 300));
  reason->hide();
  return reason;
}

void ShowReason(QLabel* label, const QString& reason) {
  label->setText(reason);
  label->setVisible(!reason.isEmpty());
}

}  // namespace

const char* RiskFieldLabel(orvel::TRiskField field) {
  switch (field) {
    case orvel::TRiskField::RuinBalance:
      return "Ruin balance";
    case orvel::TRiskField::RuinDrawdown:
      return "Ruin drawdown %";
    case orvel::TRiskField::BlockSize:
      return "Block size";
    case orvel::TRiskField::Skip:
      return "Skip %";
    case orvel::TRiskField::Cost:
      return "Cost per trade";
    case orvel::TRiskField::Goal:
      return "Goal balance";
    case orvel::TRiskField::Confidence:
      return "Confidence levels %";
    case orvel::TRiskField::Horizon:
      return "Horizon";
    case orvel::TRiskField::Sizing:
      return "Sizing";
    case orvel::TRiskField::RiskUnit:
      return "Risk unit (R)";
    case orvel::TRiskField::RequiredCapital:
      return "Required capital at ruin %";
    case orvel::TRiskField::FractionCurve:
      return "Fraction curve up to %";
    case orvel::TRiskField::DDLimit:
      return "Drawdown limit %";
    case orvel::TRiskField::Resamples:
      return "Bootstrap resamples";
  }
  return "";
}

std::string TradeFilterLabel(orvel::TFilterField field) {
  switch (field) {
    case orvel::TFilterField::Side:
      return "Side";
    case orvel::TFilterField::Symbol:
      return "Symbols";
    case orvel::TFilterField::From:
      return "Closed from";
    case orvel::TFilterField::To:
      return "Closed to";
    case orvel::TFilterField::DropBest:
      return "Leave out the best";
  }
  return "";
}

TSettingsForm::TSettingsForm(const orvel::TRiskSettings& risk, std::optional<std::uint64_t> seed,
                             std::optional<std::uint64_t> lastSeed,
                             std::optional<std::size_t> tradeCount,
                             const orvel::TRegionalSettings& regional, QWidget* parent)
    : QDialog(parent),
      risk_(risk),
      seed_(seed),
      lastSeed_(lastSeed),
      tradeCount_(tradeCount),
      regional_(regional) {
  setWindowTitle(QStringLiteral("Simulation settings"));
  setModal(true);
  CreateControls();
  Fill(risk, seed);
}

void TSettingsForm::CreateControls() {
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(ScaledFromDesign(this, 10));
  grid->setColumnStretch(2, 1);
  int row = 0;
  // A field with its label on the left and its reason on the right.
  auto field = [&](const QString& caption, QWidget* input, QLabel*& reason,
                   const QString& placeholder = QString()) {
    auto* label = new QLabel(caption, this);
    label->setTextFormat(Qt::PlainText);
    grid->addWidget(label, row, 0);
    grid->addWidget(input, row, 1);
    input->setMinimumWidth(ScaledFromDesign(this, 240));
    if (auto* edit = qobject_cast<QLineEdit*>(input)) edit->setPlaceholderText(placeholder);
    reason = NewReason(this);
    grid->addWidget(reason, row, 2);
    ++row;
  };
  auto box = [&](QCheckBox* check) {
    grid->addWidget(check, row, 1, 1, 2);
    ++row;
  };
  // A bold heading over the fields that follow, across the three columns.
  auto section = [&](const QString& title) {
    auto* heading = new QLabel(title, this);
    heading->setTextFormat(Qt::PlainText);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    grid->addWidget(heading, row, 0, 1, 3);
    grid->setRowMinimumHeight(row, ScaledFromDesign(this, 28));
    grid->setAlignment(heading, Qt::AlignBottom);
    ++row;
  };

  RuinBalanceEdit = new QLineEdit(this);
  field(QString::fromLatin1(RiskFieldLabel(orvel::TRiskField::RuinBalance)), RuinBalanceEdit,
        RuinBalanceReason);
  RuinDrawdownEdit = new QLineEdit(this);
  field(QString::fromLatin1(RiskFieldLabel(orvel::TRiskField::RuinDrawdown)), RuinDrawdownEdit,
        RuinDrawdownReason, QStringLiteral("off"));
  StopAtRuinBox =
      new QCheckBox(QStringLiteral("Stop at ruin (a ruined path trades no more)"), this);
  box(StopAtRuinBox);

  auto* blocks = new QWidget(this);
  {
    auto* line = new QHBoxLayout(blocks);
    line->setContentsMargins(0, 0, 0, 0);
    BlockSizeEdit = new QLineEdit(blocks);
    AutoBlockBox = new QCheckBox(QStringLiteral("Automatic"), blocks);
    line->addWidget(BlockSizeEdit, 1);
    line->addWidget(AutoBlockBox);
  }
  field(QStringLiteral("Block size (with replacement)"), blocks, BlockSizeReason);
  connect(AutoBlockBox, &QCheckBox::toggled, BlockSizeEdit, &QWidget::setDisabled);
  CompoundingBox =
      new QCheckBox(QStringLiteral("Compounding (trades as returns of the balance)"), this);
  box(CompoundingBox);

  SkipEdit = new QLineEdit(this);
  field(QString::fromLatin1(RiskFieldLabel(orvel::TRiskField::Skip)), SkipEdit, SkipReason);
  CostEdit = new QLineEdit(this);
  field(QString::fromLatin1(RiskFieldLabel(orvel::TRiskField::Cost)), CostEdit, CostReason);
  GoalEdit = new QLineEdit(this);
  field(QString::fromLatin1(RiskFieldLabel(orvel::TRiskField::Goal)), GoalEdit, GoalReason,
        QStringLiteral("none"));
  LevelsEdit = new QLineEdit(this);
  field(QString::fromLatin1(RiskFieldLabel(orvel::TRiskField::Confidence)), LevelsEdit,
        LevelsReason);
  HorizonEdit = new QLineEdit(this);
  field(QString::fromLatin1(RiskFieldLabel(orvel::TRiskField::Horizon)), HorizonEdit, HorizonReason,
        QStringLiteral("the list's length"));
  HorizonEdit->setToolTip(
      QStringLiteral("The next N trades: every path takes this many. Longer than the list only "
                     "with \"Replaced\"; a shuffle takes the first N of its order."));

  // How large each trade is taken, and the two answers that follow from it.
  section(QStringLiteral("Position sizing"));
  auto* sizing = new QWidget(this);
  {
    auto* line = new QHBoxLayout(sizing);
    line->setContentsMargins(0, 0, 0, 0);
    SizingBox = new QComboBox(sizing);
    SizingBox->addItems({QStringLiteral("As traded"), QStringLiteral("Fixed units"),
                         QStringLiteral("Fixed risk (money per R)"),
                         QStringLiteral("Percent risk (% of the balance per R)"),
                         QStringLiteral("Kelly (multiple of f*)")});
    SizingEdit = new QLineEdit(sizing);
    SizingEdit->setPlaceholderText(QStringLiteral("amount"));
    line->addWidget(SizingBox, 1);
    line->addWidget(SizingEdit);
  }
  field(QString::fromLatin1(RiskFieldLabel(orvel::TRiskField::Sizing)), sizing, SizingReason);
  connect(SizingBox, &QComboBox::currentIndexChanged, SizingEdit,
          [this](int index) { SizingEdit->setEnabled(index > 0); });
  RiskUnitEdit = new QLineEdit(this);
  field(QString::fromLatin1(RiskFieldLabel(orvel::TRiskField::RiskUnit)), RiskUnitEdit,
        RiskUnitReason, QStringLiteral("the largest loss (an amount, or stops)"));
  RequiredCapitalEdit = new QLineEdit(this);
  field(QString::fromLatin1(RiskFieldLabel(orvel::TRiskField::RequiredCapital)),
        RequiredCapitalEdit, RequiredCapitalReason, QStringLiteral("off (such as 1; 5; 10)"));
  FractionCurveEdit = new QLineEdit(this);
  field(QString::fromLatin1(RiskFieldLabel(orvel::TRiskField::FractionCurve)), FractionCurveEdit,
        FractionCurveReason, QStringLiteral("off (such as 10, or 10:50 for 50 points)"));
  DDLimitEdit = new QLineEdit(this);
  field(QString::fromLatin1(RiskFieldLabel(orvel::TRiskField::DDLimit)), DDLimitEdit, DDLimitReason,
        QStringLiteral("20"));
  ResamplesEdit = new QLineEdit(this);
  field(QString::fromLatin1(RiskFieldLabel(orvel::TRiskField::Resamples)), ResamplesEdit,
        ResamplesReason, QStringLiteral("10000 (the evidence's intervals and p-values)"));

  auto* seed = new QWidget(this);
  {
    auto* line = new QHBoxLayout(seed);
    line->setContentsMargins(0, 0, 0, 0);
    SeedEdit = new QLineEdit(seed);
    SeedEdit->setPlaceholderText(QStringLiteral("a new seed every run"));
    SeedEdit->setMinimumWidth(ScaledFromDesign(this, 200));
    LastSeedButton = new QPushButton(QStringLiteral("Use the last run's seed"), seed);
    LastSeedButton->setAutoDefault(false);
    LastSeedButton->setEnabled(lastSeed_.has_value());
    line->addWidget(SeedEdit, 1);
    line->addWidget(LastSeedButton);
  }
  field(QStringLiteral("Seed"), seed, SeedReason);
  connect(LastSeedButton, &QPushButton::clicked, this, &TSettingsForm::LastSeedButtonClick);

  // The trades START draws from, by what the file says of each.
  section(QStringLiteral("Trades to simulate"));
  auto label = [](orvel::TFilterField f) { return QString::fromStdString(TradeFilterLabel(f)); };
  SideBox = new QComboBox(this);
  SideBox->addItems({QStringLiteral("Long and short"), QStringLiteral("Long only"),
                     QStringLiteral("Short only")});
  field(label(orvel::TFilterField::Side), SideBox, SideReason);
  SymbolsEdit = new QLineEdit(this);
  field(label(orvel::TFilterField::Symbol), SymbolsEdit, SymbolsReason,
        QStringLiteral("every symbol"));
  SymbolsEdit->setToolTip(QStringLiteral("One or more symbols, separated by commas"));
  FromEdit = new QLineEdit(this);
  field(label(orvel::TFilterField::From), FromEdit, FromReason,
        QStringLiteral("the first trade (a date such as 2024-01-31)"));
  ToEdit = new QLineEdit(this);
  field(label(orvel::TFilterField::To), ToEdit, ToReason,
        QStringLiteral("the last trade (a date, included)"));
  DropBestEdit = new QLineEdit(this);
  field(label(orvel::TFilterField::DropBest), DropBestEdit, DropBestReason,
        QStringLiteral("none (a number of trades)"));
  DropBestEdit->setToolTip(
      QStringLiteral("Leaves out this many of the trades with the largest results: does the "
                     "strategy still make money without them?"));
  TradesReason = NewReason(this);
  grid->addWidget(TradesReason, row, 0, 1, 3);
  ++row;

  OkButton = new QPushButton(QStringLiteral("OK"), this);
  OkButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setAutoDefault(false);
  connect(OkButton, &QPushButton::clicked, this, &TSettingsForm::accept);
  connect(CancelButton, &QPushButton::clicked, this, &TSettingsForm::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);

  auto* column = new QVBoxLayout(this);
  auto* note = new QLabel(
      QStringLiteral("These settings apply from the next START. Empty fields are off."), this);
  note->setTextFormat(Qt::PlainText);
  note->setWordWrap(true);
  column->addWidget(note);
  column->addLayout(grid);
  column->addStretch(1);
  column->addLayout(buttons);

  const std::pair<QObject*, const char*> names[] = {
      {RuinBalanceEdit, "RuinBalanceEdit"},
      {RuinBalanceReason, "RuinBalanceReason"},
      {RuinDrawdownEdit, "RuinDrawdownEdit"},
      {RuinDrawdownReason, "RuinDrawdownReason"},
      {StopAtRuinBox, "StopAtRuinBox"},
      {BlockSizeEdit, "BlockSizeEdit"},
      {AutoBlockBox, "AutoBlockBox"},
      {BlockSizeReason, "BlockSizeReason"},
      {CompoundingBox, "CompoundingBox"},
      {SkipEdit, "SkipEdit"},
      {SkipReason, "SkipReason"},
      {CostEdit, "CostEdit"},
      {CostReason, "CostReason"},
      {GoalEdit, "GoalEdit"},
      {GoalReason, "GoalReason"},
      {LevelsEdit, "LevelsEdit"},
      {LevelsReason, "LevelsReason"},
      {HorizonEdit, "HorizonEdit"},
      {HorizonReason, "HorizonReason"},
      {SizingBox, "SizingBox"},
      {SizingEdit, "SizingEdit"},
      {SizingReason, "SizingReason"},
      {RiskUnitEdit, "RiskUnitEdit"},
      {RiskUnitReason, "RiskUnitReason"},
      {RequiredCapitalEdit, "RequiredCapitalEdit"},
      {RequiredCapitalReason, "RequiredCapitalReason"},
      {FractionCurveEdit, "FractionCurveEdit"},
      {FractionCurveReason, "FractionCurveReason"},
      {DDLimitEdit, "DDLimitEdit"},
      {DDLimitReason, "DDLimitReason"},
      {ResamplesEdit, "ResamplesEdit"},
      {ResamplesReason, "ResamplesReason"},
      {SeedEdit, "SeedEdit"},
      {SeedReason, "SeedReason"},
      {LastSeedButton, "LastSeedButton"},
      {SideBox, "SideBox"},
      {SideReason, "SideReason"},
      {SymbolsEdit, "SymbolsEdit"},
      {SymbolsReason, "SymbolsReason"},
      {FromEdit, "FromEdit"},
      {FromReason, "FromReason"},
      {ToEdit, "ToEdit"},
      {ToReason, "ToReason"},
      {DropBestEdit, "DropBestEdit"},
      {DropBestReason, "DropBestReason"},
      {TradesReason, "TradesReason"},
      {OkButton, "OkButton"},
      {CancelButton, "CancelButton"},
  };
  for (const auto& [control, name] : names) control->setObjectName(QLatin1String(name));
}

void TSettingsForm::Fill(const orvel::TRiskSettings& risk, std::optional<std::uint64_t> seed) {
  auto number = [this](double value) {
    return QString::fromStdString(orvel::FormatSettingNumber(value, regional_));
  };
  RuinBalanceEdit->setText(number(risk.RuinBalance));
  RuinDrawdownEdit->setText(risk.RuinDrawdownPct ? number(*risk.RuinDrawdownPct) : QString());
  StopAtRuinBox->setChecked(risk.StopAtRuin);
  BlockSizeEdit->setText(QString::number(risk.BlockSize));
  AutoBlockBox->setChecked(risk.AutoBlockSize);
  BlockSizeEdit->setDisabled(risk.AutoBlockSize);
  CompoundingBox->setChecked(risk.Compounding);
  SkipEdit->setText(number(risk.SkipPct));
  CostEdit->setText(number(risk.Cost));
  GoalEdit->setText(risk.Goal ? number(*risk.Goal) : QString());
  LevelsEdit->setText(
      QString::fromStdString(orvel::FormatConfidenceLevels(risk.ConfidenceLevels, regional_)));
  if (risk.HorizonMonths) {
    const auto months = static_cast<qint64>(*risk.HorizonMonths);
    HorizonEdit->setText(months % 12 == 0 ? QStringLiteral("%1y").arg(months / 12)
                                          : QStringLiteral("%1m").arg(months));
  } else {
    HorizonEdit->setText(risk.Horizon > 0 ? QString::number(risk.Horizon) : QString());
  }
  const orvel::TSizing& z = risk.Sizing;
  SizingBox->setCurrentIndex(static_cast<int>(z.Mode));
  SizingEdit->setText(z.IsDefault() ? QString() : number(z.Amount));
  SizingEdit->setEnabled(!z.IsDefault());
  RiskUnitEdit->setText(z.Unit == orvel::TRiskUnitSource::Amount ? number(z.UnitAmount)
                                                                 : QString());
  RequiredCapitalEdit->setText(
      risk.RequiredCapital.empty()
          ? QString()
          : QString::fromStdString(orvel::FormatConfidenceLevels(risk.RequiredCapital, regional_)));
  FractionCurveEdit->setText(risk.FractionCurve
                                 ? number(risk.FractionCurve->MaxPercent) + QLatin1Char(':') +
                                       QString::number(risk.FractionCurve->Points)
                                 : QString());
  DDLimitEdit->setText(risk.FractionCurve ? number(risk.FractionCurve->DrawdownLimit) : QString());
  ResamplesEdit->setText(
      risk.Resamples == orvel::kEvidenceResamples ? QString() : QString::number(risk.Resamples));
  SeedEdit->setText(seed ? QString::number(*seed) : QString());
}

bool TSettingsForm::Check() {
  orvel::TRiskSettingsText text;
  text.RuinBalance = RuinBalanceEdit->text().toStdString();
  text.RuinDrawdown = RuinDrawdownEdit->text().toStdString();
  text.StopAtRuin = StopAtRuinBox->isChecked();
  text.BlockSize = AutoBlockBox->isChecked() ? "auto" : BlockSizeEdit->text().toStdString();
  text.Compounding = CompoundingBox->isChecked();
  text.Skip = SkipEdit->text().toStdString();
  text.Cost = CostEdit->text().toStdString();
  text.Goal = GoalEdit->text().toStdString();
  text.ConfidenceLevels = LevelsEdit->text().toStdString();
  text.Horizon = HorizonEdit->text().toStdString();
  // The sizing as the command line spells it, "percent:1".
  constexpr const char* kModes[] = {"", "units", "risk", "percent", "kelly"};
  const int mode = SizingBox->currentIndex();
  const std::string amount = SizingEdit->text().trimmed().toStdString();
  if (mode > 0)
    text.Sizing = std::string(kModes[mode]) + (amount.empty() && mode == 4 ? "" : ":" + amount);
  text.RiskUnit = RiskUnitEdit->text().toStdString();
  if (!RequiredCapitalEdit->text().trimmed().isEmpty())
    text.RequiredCapital = RequiredCapitalEdit->text().toStdString();
  if (!FractionCurveEdit->text().trimmed().isEmpty())
    text.FractionCurve = FractionCurveEdit->text().toStdString();
  text.DDLimit = DDLimitEdit->text().toStdString();
  text.Resamples = ResamplesEdit->text().toStdString();
  const orvel::TRiskSettingsRead read =
      orvel::ReadAndCheckRiskSettings(text, regional_, tradeCount_);

  std::optional<std::uint64_t> seed;
  QString seedReason;
  const QString seedText = SeedEdit->text().trimmed();
  if (std::uint64_t value = 0; !seedText.isEmpty()) {
    if (ReadSeed(seedText, value))
      seed = value;
    else
      seedReason = QStringLiteral("must be a whole number from 0 to 18446744073709551615; got ") +
                   Quoted(seedText) + QLatin1Char('.');
  }

  // In the order of TRiskField.
  QLabel* const reasons[] = {
      RuinBalanceReason, RuinDrawdownReason, BlockSizeReason,       SkipReason,
      CostReason,        GoalReason,         LevelsReason,          HorizonReason,
      SizingReason,      RiskUnitReason,     RequiredCapitalReason, FractionCurveReason,
      DDLimitReason,     ResamplesReason};
  static_assert(std::size(reasons) == static_cast<std::size_t>(orvel::TRiskField::Resamples) + 1);
  for (QLabel* reason : reasons) ShowReason(reason, QString());
  for (const orvel::TRiskProblem& problem : read.Problems)
    ShowReason(reasons[static_cast<int>(problem.Field)], QString::fromStdString(problem.Reason));
  ShowReason(SeedReason, seedReason);
  const bool tradesValid = CheckTrades();
  // The reasons take the room they need, the dialog grows to hold them.
  adjustSize();
  if (!read.Problems.empty() || !seedReason.isEmpty() || !tradesValid) return false;
  risk_ = read.Settings;
  seed_ = seed;
  return true;
}

bool TSettingsForm::CheckTrades() {
  orvel::TTradeFilterTexts texts;
  if (SideBox->currentIndex() > 0) texts.Side = SideBox->currentIndex() == 1 ? "long" : "short";
  auto given = [](const QLineEdit* edit) -> std::optional<std::string> {
    const QString text = edit->text().trimmed();
    return text.isEmpty() ? std::nullopt : std::optional(text.toStdString());
  };
  texts.Symbols = given(SymbolsEdit);
  texts.From = given(FromEdit);
  texts.To = given(ToEdit);
  texts.DropBest = given(DropBestEdit);
  const orvel::TTradeFilterRead read = orvel::ReadTradeFilter(texts, TradeFilterLabel);

  // In the order of TFilterField.
  QLabel* const reasons[] = {SideReason, SymbolsReason, FromReason, ToReason, DropBestReason};
  for (QLabel* reason : reasons) ShowReason(reason, QString());
  ShowReason(TradesReason, QString());
  for (const orvel::TFilterProblem& problem : read.Problems)
    ShowReason(reasons[static_cast<int>(problem.Field)], QString::fromStdString(problem.Reason));
  if (!read.Problems.empty()) return false;

  // Checked against the loaded list: a detail its file does not give, or
  // too few trades left to run.
  if (read.Filter.Any() && values_ != nullptr && !values_->empty()) {
    orvel::TTradeList loaded;
    loaded.Values = *values_;
    if (records_ != nullptr) loaded.Records = *records_;
    const orvel::TFilteredList chosen =
        orvel::FilterTrades(loaded, read.Filter, TradeFilterLabel, regional_);
    if (chosen.Refused) {
      ShowReason(reasons[static_cast<int>(chosen.Refused->Field)],
                 QString::fromStdString(chosen.Refused->Reason));
      return false;
    }
    const std::size_t kept = chosen.List.Values.size();
    if (kept < orvel::MinimumTradeCount) {
      ShowReason(TradesReason,
                 QString::fromStdString(
                     "These choose " + orvel::TradesChosenText(read.Filter, kept, values_->size()) +
                     "; a run needs at least " + std::to_string(orvel::MinimumTradeCount) + "."));
      return false;
    }
  }
  filter_ = read.Filter;
  return true;
}

void TSettingsForm::ChooseTrades(const orvel::TTradeFilter& filter,
                                 const orvel::TDoubleDynArray* values,
                                 const orvel::TTradeRecords* records) {
  filter_ = filter;
  values_ = values;
  records_ = records;
  SideBox->setCurrentIndex(!filter.Side ? 0 : *filter.Side == orvel::TTradeSide::Long ? 1 : 2);
  QStringList symbols;
  for (const std::string& symbol : filter.Symbols) symbols << QString::fromStdString(symbol);
  SymbolsEdit->setText(symbols.join(QStringLiteral(", ")));
  auto date = [](const std::optional<orvel::TTradeTime>& time) {
    return time ? QString::fromStdString(orvel::FormatTradeTime(*time).substr(0, 10)) : QString();
  };
  FromEdit->setText(date(filter.From));
  ToEdit->setText(date(filter.To));
  DropBestEdit->setText(filter.DropBest > 0 ? QString::number(filter.DropBest) : QString());
  // The loaded list's symbols, as a hint of what to type.
  if (records != nullptr) {
    std::set<std::string> names;
    for (const orvel::TTradeRecord& trade : *records)
      if (!trade.Symbol.empty()) names.insert(trade.Symbol);
    if (!names.empty()) {
      QStringList shown;
      for (const std::string& name : names) {
        if (shown.size() == 6) {
          shown << QStringLiteral("\u2026");
          break;
        }
        shown << QString::fromStdString(name);
      }
      SymbolsEdit->setPlaceholderText(QStringLiteral("every symbol: ") +
                                      shown.join(QStringLiteral(", ")));
    }
  }
}

void TSettingsForm::accept() {
  if (Check()) QDialog::accept();
}

void TSettingsForm::LastSeedButtonClick() {
  if (lastSeed_) SeedEdit->setText(QString::number(*lastSeed_));
}
