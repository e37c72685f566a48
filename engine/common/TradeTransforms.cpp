#include "engine/common/TradeTransforms.h"

#include <cstddef>
#include <span>
#include <string>

#include "engine/common/MessageNumber.h"

namespace orvel {

TDoubleDynArray ApplyCost(const TDoubleDynArray& list, double cost) {
  TDoubleDynArray net(list);
  if (cost != 0)
    for (double& v : net) v -= cost;
  return net;
}

TDoubleDynArray CompoundingReturns(std::span<const double> list, double initialBalance,
                                   std::string& problem) {
  TDoubleDynArray returns;
  returns.reserve(list.size());
  double balance = initialBalance;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!(balance > 0)) {
      problem =
          "Compounding needs the original series' balance above zero before every trade, "
          "but before trade " +
          std::to_string(i + 1) + " it is " + MessageNumber(balance) +
          ": a return on it means nothing.";
      return {};
    }
    returns.push_back(list[i] / balance);
    balance += list[i];
  }
  return returns;
}

}  // namespace orvel
