#pragma once
// "Simulation settings…": the risk settings, the seed and the trades of the
// next START.
// Every field is read under the user's regional separators; OK refuses
// wrong values with the reason beside each wrong field and keeps the dialog
// open, so nothing is applied until every value is valid. The window runs
// it through the prompts seam; tests drive it directly.
//
//   control              what it is
//   RuinBalanceEdit      ruin below this balance (default 0)
//   RuinDrawdownEdit     ruin at this fall from the peak, in % (empty: off)
//   StopAtRuinBox        a ruined path trades no more
//   BlockSizeEdit        runs of consecutive trades (default 1)
//   AutoBlockBox         the block size from the list's length
//   CompoundingBox       trades as returns of the balance
//   SkipEdit             chance of missing a trade, in % (default 0)
//   CostEdit             taken off every trade (default 0)
//   GoalEdit             the balance to reach (empty: none)
//   LevelsEdit           confidence levels, in %
//   HorizonEdit          the trades every path takes (empty: the list's length)
//   SizingBox, SizingEdit how large each trade is taken, and its amount
//   RiskUnitEdit         R, the money a trade risks (empty: the largest loss)
//   RequiredCapitalEdit  ruin probabilities for the required capital (empty: off)
//   FractionCurveEdit    the fraction curve's largest percent[:points] (empty: off)
//   DDLimitEdit          the curve's drawdown limit in % (empty: 20)
//   ResamplesEdit        the evidence's bootstrap resamples (empty: 10,000)
//   SeedEdit             the seed (empty: a new seed every run)
//   LastSeedButton       "Use the last run's seed"
//   SideBox              the trades of both sides, the long or the short
//   SymbolsEdit          only these symbols, separated by commas (empty: all)
//   FromEdit, ToEdit     only the trades closed from, up to these dates
//   DropBestEdit         leave out this many of the best trades (empty: none)
//   TradesReason         why the trades chosen are too few to run
//   OkButton, CancelButton
// Beside each field a label holds the reason it was refused; its name is
// the field's with "Reason" in place of "Edit" or "Box".

#include <QDialog>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/common/SimTypes.h"
#include "engine/common/TradeRecord.h"
#include "engine/risk/RiskSettings.h"
#include "import/TradeFilter.h"
#include "text/Regional.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TSettingsForm final : public QDialog {
  Q_OBJECT
 public:
  // `risk` and `seed`: the settings the fields start from. `lastSeed`: the
  // last run's seed (none before the first run). `tradeCount`: the length
  // of the loaded list, which bounds the block size (none before an upload).
  TSettingsForm(const orvel::TRiskSettings& risk, std::optional<std::uint64_t> seed,
                std::optional<std::uint64_t> lastSeed, std::optional<std::size_t> tradeCount,
                const orvel::TRegionalSettings& regional, QWidget* parent = nullptr);

  // The settings OK accepted; the start values until then.
  const orvel::TRiskSettings& Risk() const { return risk_; }
  std::optional<std::uint64_t> Seed() const { return seed_; }
  const orvel::TTradeFilter& TradeFilter() const { return filter_; }

  // The filters the trade fields start from, and the loaded list they are
  // checked against (none before an upload): a filter on a detail its file
  // does not give, or one that leaves too few trades, is refused.
  void ChooseTrades(const orvel::TTradeFilter& filter, const orvel::TDoubleDynArray* values,
                    const orvel::TTradeRecords* records);

  // Reads and checks every field, showing the reason beside each wrong one
  // and clearing it beside the others. When all are valid, Risk() and Seed()
  // take their values and the result is true.
  bool Check();

  // OK: closes the dialog only when Check() finds every value valid.
  void accept() override;

  // Fills the seed field with the last run's seed.
  void LastSeedButtonClick();

  QLineEdit* RuinBalanceEdit = nullptr;
  QLabel* RuinBalanceReason = nullptr;
  QLineEdit* RuinDrawdownEdit = nullptr;
  QLabel* RuinDrawdownReason = nullptr;
  QCheckBox* StopAtRuinBox = nullptr;
  QLineEdit* BlockSizeEdit = nullptr;
  QCheckBox* AutoBlockBox = nullptr;
  QLabel* BlockSizeReason = nullptr;
  QCheckBox* CompoundingBox = nullptr;
  QLineEdit* SkipEdit = nullptr;
  QLabel* SkipReason = nullptr;
  QLineEdit* CostEdit = nullptr;
  QLabel* CostReason = nullptr;
  QLineEdit* GoalEdit = nullptr;
  QLabel* GoalReason = nullptr;
  QLineEdit* LevelsEdit = nullptr;
  QLabel* LevelsReason = nullptr;
  QLineEdit* HorizonEdit = nullptr;
  QLabel* HorizonReason = nullptr;
  QComboBox* SizingBox = nullptr;   // as traded, units, fixed risk, percent risk, Kelly
  QLineEdit* SizingEdit = nullptr;  // N units, X money, P percent or the Kelly multiple
  QLabel* SizingReason = nullptr;
  QLineEdit* RiskUnitEdit = nullptr;  // R (empty: the largest loss)
  QLabel* RiskUnitReason = nullptr;
  QLineEdit* RequiredCapitalEdit = nullptr;  // ruin probabilities in % (empty: off)
  QLabel* RequiredCapitalReason = nullptr;
  QLineEdit* FractionCurveEdit = nullptr;  // MAX or MAX:POINTS (empty: off)
  QLabel* FractionCurveReason = nullptr;
  QLineEdit* DDLimitEdit = nullptr;  // the curve's drawdown limit in % (empty: 20)
  QLabel* DDLimitReason = nullptr;
  QLineEdit* ResamplesEdit = nullptr;  // the evidence's bootstrap resamples (empty: 10,000)
  QLabel* ResamplesReason = nullptr;
  QLineEdit* SeedEdit = nullptr;
  QLabel* SeedReason = nullptr;
  QPushButton* LastSeedButton = nullptr;
  QComboBox* SideBox = nullptr;
  QLabel* SideReason = nullptr;
  QLineEdit* SymbolsEdit = nullptr;
  QLabel* SymbolsReason = nullptr;
  QLineEdit* FromEdit = nullptr;
  QLabel* FromReason = nullptr;
  QLineEdit* ToEdit = nullptr;
  QLabel* ToReason = nullptr;
  QLineEdit* DropBestEdit = nullptr;
  QLabel* DropBestReason = nullptr;
  QLabel* TradesReason = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;

 private:
  void CreateControls();
  // Reads the trade fields into filter_, showing the reasons; false when
  // one is wrong.
  bool CheckTrades();
  void Fill(const orvel::TRiskSettings& risk, std::optional<std::uint64_t> seed);

  orvel::TRiskSettings risk_;
  std::optional<std::uint64_t> seed_;
  std::optional<std::uint64_t> lastSeed_;
  std::optional<std::size_t> tradeCount_;
  orvel::TRegionalSettings regional_;
  orvel::TTradeFilter filter_;
  const orvel::TDoubleDynArray* values_ = nullptr;
  const orvel::TTradeRecords* records_ = nullptr;
};

// The label of a risk setting's field in the dialog ("Block size"), for
// messages that name it.
const char* RiskFieldLabel(orvel::TRiskField field);
// The same for a filter's field ("Closed from").
std::string TradeFilterLabel(orvel::TFilterField field);
