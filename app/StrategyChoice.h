#pragma once
// The window's reading of a classified trade file, shared by the upload,
// Compare with and Add to portfolio: a Freqtrade result of several
// strategies asks which one to read.

#include <optional>

#include "import/TradeList.h"
#include "text/Regional.h"

class QWidget;
class TPrompts;

// The file's trade list; none when the choice of strategy is cancelled.
std::optional<orvel::TTradeList> ReadTradeFileAsking(TPrompts& prompts, QWidget* parent,
                                                     const orvel::TClassifiedFile& file,
                                                     const orvel::TRegionalSettings& regional);
