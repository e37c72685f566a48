// What the MetaTrader readers share: their dates, amounts, and the column
// labels the terminals write in their interface languages.

#include <algorithm>
#include <cmath>
#include <string>

#include "import/Reading.h"
#include "text/Numbers.h"
#include "text/Utf8.h"

namespace orvel {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Lower-case for ASCII and the basic Cyrillic letters, whose UTF-8 forms are
// D0 90-D0 AF (А-Я) and D0 81 (Ё).
std::string LowerLetters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b == 0xD0 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x90 && next <= 0x9F) {  // А-П -> а-п
        out += '\xD0';
        out += static_cast<char>(next + 0x20);
        ++i;
        continue;
      }
      if (next >= 0xA0 && next <= 0xAF) {  // Р-Я -> р-я
        out += '\xD1';
        out += static_cast<char>(next - 0x20);
        ++i;
        continue;
      }
      if (next == 0x81) {  // Ё -> ё
        out += "\xD1\x91";
        ++i;
        continue;
      }
    }
    out += LowerAscii(static_cast<char>(b));
  }
  return out;
}

struct TLabel {
  const char* Text;  // lower case
  TColumnRole Role;
};

// Column labels of the MetaTrader 4 and 5 reports in the terminals'
// languages. The readers find tables and columns by their structure; this
// table names columns where a report's layout alone leaves a choice.
const TLabel kLabels[] = {
    // English
    {"time", TColumnRole::Time},
    {"open time", TColumnRole::Time},
    {"ticket", TColumnRole::Ticket},
    {"#", TColumnRole::Ticket},
    {"deal", TColumnRole::Deal},
    {"symbol", TColumnRole::Symbol},
    {"item", TColumnRole::Symbol},
    {"type", TColumnRole::Type},
    {"direction", TColumnRole::Direction},
    {"volume", TColumnRole::Volume},
    {"size", TColumnRole::Volume},
    {"price", TColumnRole::Price},
    {"order", TColumnRole::Order},
    {"position", TColumnRole::Position},
    {"cost", TColumnRole::Cost},
    {"commission", TColumnRole::Commission},
    {"fee", TColumnRole::Fee},
    {"taxes", TColumnRole::Taxes},
    {"swap", TColumnRole::Swap},
    {"profit", TColumnRole::Profit},
    {"balance", TColumnRole::Balance},
    {"comment", TColumnRole::Comment},
    // Russian
    {"время", TColumnRole::Time},
    {"№", TColumnRole::Ticket},
    {"тикет", TColumnRole::Ticket},
    {"сделка", TColumnRole::Deal},
    {"символ", TColumnRole::Symbol},
    {"тип", TColumnRole::Type},
    {"направление", TColumnRole::Direction},
    {"объем", TColumnRole::Volume},
    {"объём", TColumnRole::Volume},
    {"цена", TColumnRole::Price},
    {"ордер", TColumnRole::Order},
    {"позиция", TColumnRole::Position},
    {"комиссия", TColumnRole::Commission},
    {"налоги", TColumnRole::Taxes},
    {"своп", TColumnRole::Swap},
    {"прибыль", TColumnRole::Profit},
    {"баланс", TColumnRole::Balance},
    {"комментарий", TColumnRole::Comment},
    // Japanese
    {"時間", TColumnRole::Time},
    {"約定", TColumnRole::Deal},
    {"シンボル", TColumnRole::Symbol},
    {"銘柄", TColumnRole::Symbol},
    {"タイプ", TColumnRole::Type},
    {"方向", TColumnRole::Direction},
    {"数量", TColumnRole::Volume},
    {"価格", TColumnRole::Price},
    {"注文", TColumnRole::Order},
    {"ポジション", TColumnRole::Position},
    {"手数料", TColumnRole::Commission},
    {"税金", TColumnRole::Taxes},
    {"スワップ", TColumnRole::Swap},
    {"損益", TColumnRole::Profit},
    {"残高", TColumnRole::Balance},
    {"コメント", TColumnRole::Comment},
    // German
    {"zeit", TColumnRole::Time},
    {"typ", TColumnRole::Type},
    {"richtung", TColumnRole::Direction},
    {"preis", TColumnRole::Price},
    {"kommission", TColumnRole::Commission},
    {"provision", TColumnRole::Commission},
    {"gebühr", TColumnRole::Fee},
    {"steuern", TColumnRole::Taxes},
    {"gewinn", TColumnRole::Profit},
    {"kontostand", TColumnRole::Balance},
    {"kommentar", TColumnRole::Comment},
    // French
    {"heure", TColumnRole::Time},
    {"prix", TColumnRole::Price},
    {"ordre", TColumnRole::Order},
    {"frais", TColumnRole::Fee},
    {"bénéfice", TColumnRole::Profit},
    {"solde", TColumnRole::Balance},
    {"commentaire", TColumnRole::Comment},
    // Spanish and Portuguese
    {"hora", TColumnRole::Time},
    {"tipo", TColumnRole::Type},
    {"dirección", TColumnRole::Direction},
    {"precio", TColumnRole::Price},
    {"orden", TColumnRole::Order},
    {"comisión", TColumnRole::Commission},
    {"comissão", TColumnRole::Commission},
    {"beneficio", TColumnRole::Profit},
    {"ganancia", TColumnRole::Profit},
    {"lucro", TColumnRole::Profit},
    {"saldo", TColumnRole::Balance},
    {"comentario", TColumnRole::Comment},
    // Italian
    {"commissione", TColumnRole::Commission},
    {"profitto", TColumnRole::Profit},
    // Polish and Turkish
    {"prowizja", TColumnRole::Commission},
    {"zysk", TColumnRole::Profit},
    {"komisyon", TColumnRole::Commission},
    {"kâr", TColumnRole::Profit},
    // Chinese and Korean
    {"时间", TColumnRole::Time},
    {"类型", TColumnRole::Type},
    {"手续费", TColumnRole::Commission},
    {"佣金", TColumnRole::Commission},
    {"库存费", TColumnRole::Swap},
    {"利润", TColumnRole::Profit},
    {"盈利", TColumnRole::Profit},
    {"结余", TColumnRole::Balance},
    {"余额", TColumnRole::Balance},
    {"수수료", TColumnRole::Commission},
    {"스왑", TColumnRole::Swap},
    {"손익", TColumnRole::Profit},
    {"수익", TColumnRole::Profit},
};

}  // namespace

bool IsMetaTraderTime(std::string_view text) {
  // yyyy.mm.dd, then optionally a blank and hh:mm[:ss]
  if (text.size() < 10) return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!IsDigit(text[i])) return false;
  if (text[4] != '.' || text[7] != '.') return false;
  if (text.size() == 10) return true;
  const std::string_view time = text.substr(10);
  if (time.size() != 6 && time.size() != 9) return false;
  if (time[0] != ' ' || !IsDigit(time[1]) || !IsDigit(time[2]) || time[3] != ':' ||
      !IsDigit(time[4]) || !IsDigit(time[5]))
    return false;
  return time.size() == 6 || (time[6] == ':' && IsDigit(time[7]) && IsDigit(time[8]));
}

bool IsWholeNumber(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!IsDigit(c)) return false;
  return true;
}

bool ParseReportAmount(std::string_view text, double& value) {
  static const TRegionalSettings kPoint{".", ","};
  std::string amount;
  amount.reserve(text.size());
  for (char c : text) {
    if (c != ' ' && c != ',') amount += c;
  }
  if (amount.empty()) return false;
  return TryParseNumber(amount, kPoint, value);
}

int AmountDecimals(std::string_view text) {
  const std::size_t point = text.rfind('.');
  if (point == std::string_view::npos) return 0;
  int digits = 0;
  for (std::size_t i = point + 1; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  return digits;
}

double SnapToDecimals(double value, int decimals) {
  const double scale = std::pow(10.0, std::clamp(decimals, 0, 8));
  const double snapped = std::round(value * scale) / scale;
  if (!std::isfinite(snapped)) return value;
  return std::fabs(snapped - value) <= 1e-9 * std::max(1.0, std::fabs(value)) ? snapped : value;
}

TColumnRole ColumnRoleOf(std::string_view header) {
  std::string key = LowerLetters(TrimBlanks(header));
  std::erase(key, '&');
  while (!key.empty() && (key.back() == ':' || key.back() == ' ')) key.pop_back();
  for (const TLabel& label : kLabels) {
    if (key == label.Text) return label.Role;
  }
  return TColumnRole::Unknown;
}

std::string JoinWords(const std::vector<std::string>& words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += i + 1 == words.size() ? " and " : ", ";
    out += words[i];
  }
  return out;
}

}  // namespace orvel
