// What the MetaTrader readers share: their dates, amounts, and the column
// labels the terminals write in their interface languages.

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "import/Reading.h"
#include "text/Numbers.h"
#include "text/Utf8.h"

namespace orvel {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The lower-case letter of `c` in the alphabets of the terminals' Western,
// Central European, Turkish, Greek and Cyrillic languages; `c` itself
// otherwise.
char32_t LowerLetter(char32_t c) {
  if (c < 0x80) return static_cast<char32_t>(LowerAscii(static_cast<char>(c)));
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // À-Þ, not ×
  if (c == 0x130) return U'i';                               // İ
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A pairs each capital with the small letter after it,
    // the capital at an even place up to ķ and from Ŋ, at an odd one
    // between (Ĺ-Ň) and after (Ź-Ž).
    const bool capitalEven = c <= 0x137 || (c >= 0x14A && c <= 0x177);
    const bool capitalOdd = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((capitalEven && c % 2 == 0) || (capitalOdd && c % 2 == 1)) return c + 1;
    return c;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;  // Α-Ϋ
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;                // Ѐ-Џ
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;                // А-Я
  return c;
}

std::string LowerLetters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const std::size_t length = Utf8SequenceAt(text.substr(i), c);
    if (length == 0) {  // not UTF-8: kept as it is
      out += text[i++];
      continue;
    }
    AppendUtf8(out, LowerLetter(c));
    i += length;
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
    {"geschäft", TColumnRole::Deal},
    {"typ", TColumnRole::Type},
    {"richtung", TColumnRole::Direction},
    {"volumen", TColumnRole::Volume},
    {"preis", TColumnRole::Price},
    {"auftrag", TColumnRole::Order},
    {"kommission", TColumnRole::Commission},
    {"provision", TColumnRole::Commission},
    {"gebühr", TColumnRole::Fee},
    {"gebühren", TColumnRole::Fee},
    {"steuern", TColumnRole::Taxes},
    {"gewinn", TColumnRole::Profit},
    {"kontostand", TColumnRole::Balance},
    {"kommentar", TColumnRole::Comment},
    // French
    {"heure", TColumnRole::Time},
    {"temps", TColumnRole::Time},
    {"transaction", TColumnRole::Deal},
    {"symbole", TColumnRole::Symbol},
    {"prix", TColumnRole::Price},
    {"ordre", TColumnRole::Order},
    {"frais", TColumnRole::Fee},
    {"bénéfice", TColumnRole::Profit},
    {"solde", TColumnRole::Balance},
    {"commentaire", TColumnRole::Comment},
    // Spanish and Portuguese
    {"hora", TColumnRole::Time},
    {"tiempo", TColumnRole::Time},
    {"tempo", TColumnRole::Time},
    {"transacción", TColumnRole::Deal},
    {"negocio", TColumnRole::Deal},
    {"negócio", TColumnRole::Deal},
    {"transação", TColumnRole::Deal},
    {"símbolo", TColumnRole::Symbol},
    {"ativo", TColumnRole::Symbol},
    {"tipo", TColumnRole::Type},
    {"dirección", TColumnRole::Direction},
    {"direção", TColumnRole::Direction},
    {"volumen", TColumnRole::Volume},
    {"precio", TColumnRole::Price},
    {"preço", TColumnRole::Price},
    {"orden", TColumnRole::Order},
    {"ordem", TColumnRole::Order},
    {"posición", TColumnRole::Position},
    {"posição", TColumnRole::Position},
    {"comisión", TColumnRole::Commission},
    {"comissão", TColumnRole::Commission},
    {"cargo", TColumnRole::Fee},
    {"tarifa", TColumnRole::Fee},
    {"taxa", TColumnRole::Fee},
    {"beneficio", TColumnRole::Profit},
    {"ganancia", TColumnRole::Profit},
    {"lucro", TColumnRole::Profit},
    {"saldo", TColumnRole::Balance},
    {"comentario", TColumnRole::Comment},
    {"comentário", TColumnRole::Comment},
    // Italian
    {"ora", TColumnRole::Time},
    {"operazione", TColumnRole::Deal},
    {"simbolo", TColumnRole::Symbol},
    {"direzione", TColumnRole::Direction},
    {"prezzo", TColumnRole::Price},
    {"ordine", TColumnRole::Order},
    {"posizione", TColumnRole::Position},
    {"commissione", TColumnRole::Commission},
    {"tariffa", TColumnRole::Fee},
    {"profitto", TColumnRole::Profit},
    {"commento", TColumnRole::Comment},
    // Polish
    {"czas", TColumnRole::Time},
    {"transakcja", TColumnRole::Deal},
    {"kierunek", TColumnRole::Direction},
    {"wolumen", TColumnRole::Volume},
    {"cena", TColumnRole::Price},
    {"zlecenie", TColumnRole::Order},
    {"pozycja", TColumnRole::Position},
    {"prowizja", TColumnRole::Commission},
    {"opłata", TColumnRole::Fee},
    {"zysk", TColumnRole::Profit},
    {"komentarz", TColumnRole::Comment},
    // Turkish
    {"zaman", TColumnRole::Time},
    {"işlem", TColumnRole::Deal},
    {"sembol", TColumnRole::Symbol},
    {"tip", TColumnRole::Type},
    {"tür", TColumnRole::Type},
    {"yön", TColumnRole::Direction},
    {"hacim", TColumnRole::Volume},
    {"fiyat", TColumnRole::Price},
    {"emir", TColumnRole::Order},
    {"pozisyon", TColumnRole::Position},
    {"komisyon", TColumnRole::Commission},
    {"ücret", TColumnRole::Fee},
    {"kâr", TColumnRole::Profit},
    {"kar", TColumnRole::Profit},
    {"bakiye", TColumnRole::Balance},
    {"yorum", TColumnRole::Comment},
    // Chinese
    {"时间", TColumnRole::Time},
    {"成交", TColumnRole::Deal},
    {"交易", TColumnRole::Deal},
    {"交易品种", TColumnRole::Symbol},
    {"品种", TColumnRole::Symbol},
    {"类型", TColumnRole::Type},
    {"方向", TColumnRole::Direction},
    {"交易量", TColumnRole::Volume},
    {"成交量", TColumnRole::Volume},
    {"价格", TColumnRole::Price},
    {"订单", TColumnRole::Order},
    {"持仓", TColumnRole::Position},
    {"手续费", TColumnRole::Commission},
    {"佣金", TColumnRole::Commission},
    {"费用", TColumnRole::Fee},
    {"库存费", TColumnRole::Swap},
    {"利润", TColumnRole::Profit},
    {"盈利", TColumnRole::Profit},
    {"结余", TColumnRole::Balance},
    {"余额", TColumnRole::Balance},
    {"注释", TColumnRole::Comment},
    {"备注", TColumnRole::Comment},
    // Japanese, beyond the labels above
    {"取引", TColumnRole::Deal},
    {"取引量", TColumnRole::Volume},
    {"費用", TColumnRole::Fee},
    // Korean
    {"시간", TColumnRole::Time},
    {"거래", TColumnRole::Deal},
    {"심볼", TColumnRole::Symbol},
    {"종목", TColumnRole::Symbol},
    {"유형", TColumnRole::Type},
    {"방향", TColumnRole::Direction},
    {"거래량", TColumnRole::Volume},
    {"가격", TColumnRole::Price},
    {"주문", TColumnRole::Order},
    {"포지션", TColumnRole::Position},
    {"수수료", TColumnRole::Commission},
    {"요금", TColumnRole::Fee},
    {"스왑", TColumnRole::Swap},
    {"손익", TColumnRole::Profit},
    {"수익", TColumnRole::Profit},
    {"잔고", TColumnRole::Balance},
    {"잔액", TColumnRole::Balance},
    {"코멘트", TColumnRole::Comment},
    // Arabic
    {"الوقت", TColumnRole::Time},
    {"الصفقة", TColumnRole::Deal},
    {"الرمز", TColumnRole::Symbol},
    {"النوع", TColumnRole::Type},
    {"الاتجاه", TColumnRole::Direction},
    {"الحجم", TColumnRole::Volume},
    {"السعر", TColumnRole::Price},
    {"الأمر", TColumnRole::Order},
    {"المركز", TColumnRole::Position},
    {"العمولة", TColumnRole::Commission},
    {"الرسوم", TColumnRole::Fee},
    {"المبادلة", TColumnRole::Swap},
    {"الربح", TColumnRole::Profit},
    {"الرصيد", TColumnRole::Balance},
    {"التعليق", TColumnRole::Comment},
    // Russian, beyond the labels above
    {"сбор", TColumnRole::Fee},
    {"плата", TColumnRole::Fee},
};

// The words of a deal's Type and Direction cells in the terminals'
// languages, and the English word each stands for. The English words are
// what the terminal writes in most languages.
struct TDealWord {
  const char* Text;  // lower case
  std::string_view Word;
};
const TDealWord kDealWords[] = {
    // Russian
    {"покупка", "buy"},
    {"продажа", "sell"},
    {"вход", "in"},
    {"выход", "out"},
    {"разворот", "in/out"},
    // German
    {"kauf", "buy"},
    {"verkauf", "sell"},
    {"ein", "in"},
    {"aus", "out"},
    // Spanish and Portuguese
    {"compra", "buy"},
    {"venta", "sell"},
    {"venda", "sell"},
    {"entrada", "in"},
    {"salida", "out"},
    {"saída", "out"},
    // French
    {"achat", "buy"},
    {"vente", "sell"},
    {"entrée", "in"},
    {"sortie", "out"},
    // Italian
    {"acquisto", "buy"},
    {"vendita", "sell"},
    {"entrata", "in"},
    {"uscita", "out"},
    // Polish
    {"kupno", "buy"},
    {"sprzedaż", "sell"},
    {"wejście", "in"},
    {"wyjście", "out"},
    // Turkish
    {"alış", "buy"},
    {"satış", "sell"},
    {"giriş", "in"},
    {"çıkış", "out"},
    // Chinese
    {"买入", "buy"},
    {"卖出", "sell"},
    {"入", "in"},
    {"出", "out"},
    // Japanese
    {"買い", "buy"},
    {"売り", "sell"},
    {"イン", "in"},
    {"アウト", "out"},
    // Korean
    {"매수", "buy"},
    {"매도", "sell"},
    {"진입", "in"},
    {"청산", "out"},
    // Arabic
    {"شراء", "buy"},
    {"بيع", "sell"},
    {"دخول", "in"},
    {"خروج", "out"},
};

// The English word for a lower-case word of the table, or for the English
// word itself; empty for any other text.
std::string_view KnownDealWord(std::string_view lower) {
  static const std::unordered_map<std::string_view, std::string_view> kWords = [] {
    std::unordered_map<std::string_view, std::string_view> words;
    for (std::string_view english : {"buy", "sell", "in", "out", "in/out", "out by"})
      words.emplace(english, english);
    for (const TDealWord& word : kDealWords) words.emplace(word.Text, word.Word);
    return words;
  }();
  const auto found = kWords.find(lower);
  return found == kWords.end() ? std::string_view() : found->second;
}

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

bool TimeUnread(std::string_view text, const std::optional<TTradeTime>& read) {
  if (read) return false;
  std::size_t runs = 0, longest = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (!IsDigit(text[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    ++runs;
    longest = std::max(longest, i - start);
  }
  return runs >= 2 || longest >= 8;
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

std::optional<double> ReportAmountIn(std::string_view text) {
  double value = 0;
  if (!ParseReportAmount(text, value)) return std::nullopt;
  return value;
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

std::string_view DealWord(std::string_view text) {
  if (const std::string_view word = KnownDealWord(text); word == text) return word;  // English
  // Amounts, times and comments are no deal words; only short texts are
  // looked up.
  if (text.empty() || text.size() > 40 || (text[0] >= '0' && text[0] <= '9')) return {};
  const std::string lower = LowerLetters(TrimBlanks(text));
  if (const std::string_view word = KnownDealWord(lower); !word.empty()) return word;
  // A reversal written as the words for in and out around a slash.
  const std::size_t slash = lower.find('/');
  if (slash != std::string::npos &&
      KnownDealWord(TrimBlanks(std::string_view(lower).substr(0, slash))) == "in" &&
      KnownDealWord(TrimBlanks(std::string_view(lower).substr(slash + 1))) == "out")
    return "in/out";
  return {};
}

std::string Plural(std::size_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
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
