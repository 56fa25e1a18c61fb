#include "session/InputPanel.h"

#include <algorithm>

#include "numeric/Errors.h"
#include "numeric/FloatingPoint.h"
#include "calc/NumberText.h"

namespace zelmar {

namespace {

// The columns of a coil row the user fills in: dz, a, b, N, I, D (mm), Roe.
constexpr int kFirstInputColumn = kCoilDz;
constexpr int kLastInputColumn = kCoilInputColumns;

long double MillimetresToMetres(long double mm) {
  return Evaluate([]<class T>(T v) { return v * T(0.001L); }, mm);
}

long double MetresToMillimetres(long double m) {
  return Evaluate([]<class T>(T v) { return v * T(1000); }, m);
}

int CoilsInUse(const CoilTable& coils) { return std::min<int>(coils.n, kMaxCoils); }

bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// The names of a coil row's input columns, as the notes write them.
const char* InputColumnName(int column) {
  static const char* const kNames[] = {"", "dz", "a", "b", "N", "I", "D", "Roe"};
  return kNames[column];
}

// A cell's text as a message quotes it: at most 40 bytes, cut at a
// character's start.
std::string Quoted(const std::string& text) {
  constexpr std::size_t kLongest = 40;
  std::size_t end = text.size();
  if (end > kLongest) {
    end = kLongest;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  }
  std::string quoted = "'";
  quoted.append(text, 0, end);
  if (end < text.size()) quoted += "...";
  quoted += '\'';
  return quoted;
}

// True when the text reads as a number once its decimal separator is the
// other one: "0.5" typed where the separator is ",".
bool ReadsWithOtherSeparator(const std::string& text, std::string_view sep) {
  if (sep != "," && sep != ".") return false;
  const char other = sep == "," ? '.' : ',';
  if (text.find(other) == std::string::npos) return false;
  std::string swapped = text;
  std::replace(swapped.begin(), swapped.end(), other, sep.front());
  long double ignored;
  return TryReadReal(swapped, sep, ignored);
}

// The number of leading rows whose seven input cells all read as numbers.
// The first rejected cell ends the scan.
int CountCompleteRows(const TextTable& table, std::string_view sep) {
  const int rows = std::min(table.RowCount() - 1, kMaxCoils);
  for (int r = 1; r <= rows; ++r) {
    for (int c = kFirstInputColumn; c <= kLastInputColumn; ++c) {
      long double ignored;
      if (!TryReadReal(table.Cell(c, r), sep, ignored)) return r - 1;
    }
  }
  return rows;
}

// Throws CoilRowError unless every row after the n complete ones is wholly
// empty in its input cells (R and U are outputs and do not count). The cell
// named is the first one of the incomplete row to correct; for an empty row
// with text below it, that row's first cell.
void RefuseIncompleteRows(const TextTable& table, std::string_view sep, int n) {
  const int rows = std::min(table.RowCount() - 1, kMaxCoils);
  const int first = n + 1;
  int filled = 0;
  for (int r = first; r <= rows && filled == 0; ++r) {
    for (int c = kFirstInputColumn; c <= kLastInputColumn; ++c) {
      if (!IsBlank(table.Cell(c, r))) {
        filled = r;
        break;
      }
    }
  }
  if (filled == 0) return;
  const std::string coil = "Катушка " + std::to_string(first);
  if (filled > first) {
    throw CoilRowError(first, kFirstInputColumn,
                       coil + ": строка пуста, а ниже заполнена строка " + std::to_string(filled));
  }
  for (int c = kFirstInputColumn; c <= kLastInputColumn; ++c) {
    const std::string& text = table.Cell(c, first);
    const std::string cell = coil + ", столбец " + InputColumnName(c) + ": ";
    if (IsBlank(text)) throw CoilRowError(first, c, cell + "не заполнено");
    long double ignored;
    if (!TryReadReal(text, sep, ignored)) {
      std::string message = cell + Quoted(text) + " - не число";
      if (ReadsWithOtherSeparator(text, sep)) message += " (десятичный разделитель '" + std::string(sep) + "')";
      throw CoilRowError(first, c, message);
    }
  }
}

std::string NameList(const std::vector<int>& columns) {
  std::string list;
  for (int column : columns) list += (list.empty() ? "" : ", ") + std::string(InputColumnName(column));
  return list;
}

}  // namespace

bool SkippedCoilRow::Marks(int column) const {
  return std::find(empty.begin(), empty.end(), column) != empty.end() ||
         std::find(notNumbers.begin(), notNumbers.end(), column) != notNumbers.end();
}

std::string SkippedCoilRow::Note() const {
  if (!hasText) return "Строка не заполнена: строки ниже нее не учитываются";
  std::vector<std::string> reasons;
  if (!empty.empty()) reasons.push_back((empty.size() == 1 ? "не заполнено " : "не заполнены ") + NameList(empty));
  if (!notNumbers.empty()) {
    reasons.push_back((notNumbers.size() == 1 ? "не число: " : "не числа: ") + NameList(notNumbers));
  }
  if (belowRow > 0) reasons.push_back("выше нее не заполнена строка " + std::to_string(belowRow));
  std::string note = "Строка не учитывается: ";
  for (std::size_t i = 0; i < reasons.size(); ++i) note += (i > 0 ? "; " : "") + reasons[i];
  return note;
}

std::vector<SkippedCoilRow> SkippedCoilRows(const TextTable& sgInput, std::string_view decimalSeparator) {
  const int rows = std::min(sgInput.RowCount() - 1, kMaxCoils);
  const int firstIncomplete = CountCompleteRows(sgInput, decimalSeparator) + 1;
  std::vector<SkippedCoilRow> skipped;
  for (int r = firstIncomplete; r <= rows; ++r) {
    SkippedCoilRow row;
    row.row = r;
    row.belowRow = r > firstIncomplete ? firstIncomplete : 0;
    for (int c = kFirstInputColumn; c <= kCoilU; ++c) row.hasText = row.hasText || !IsBlank(sgInput.Cell(c, r));
    if (!row.hasText && r > firstIncomplete) continue;
    for (int c = kFirstInputColumn; c <= kLastInputColumn; ++c) {
      const std::string& text = sgInput.Cell(c, r);
      long double ignored;
      if (IsBlank(text)) {
        row.empty.push_back(c);
      } else if (!TryReadReal(text, decimalSeparator, ignored)) {
        row.notNumbers.push_back(c);
      }
    }
    skipped.push_back(std::move(row));
  }
  // The first incomplete row is told only when something after it is left out.
  if (!skipped.empty() && !skipped.front().hasText && skipped.size() == 1) skipped.clear();
  return skipped;
}

CoilTable LeadingCompleteCoils(const TextTable& table, std::string_view sep) {
  CoilTable coils;
  const int n = CountCompleteRows(table, sep);
  coils.n = n;
  for (int i = 1; i <= n; ++i) {
    coils.dz[i] = ReadReal(table.Cell(kCoilDz, i), sep);
    coils.a[i] = ReadReal(table.Cell(kCoilA, i), sep);
    coils.b[i] = ReadReal(table.Cell(kCoilB, i), sep);
    coils.N[i] = ReadReal(table.Cell(kCoilN, i), sep);
    coils.I[i] = ReadReal(table.Cell(kCoilI, i), sep);
    coils.D[i] = MillimetresToMetres(ReadReal(table.Cell(kCoilD, i), sep));
    coils.Roe[i] = ReadReal(table.Cell(kCoilRoe, i), sep);
    DeriveResistance(coils, i);
    DeriveVoltage(coils, i);
  }
  return coils;
}

void ReadInputData(Workspace& ws) {
  const std::string_view sep = ws.decimalSeparator;
  RefuseIncompleteRows(ws.sgInput, sep, CountCompleteRows(ws.sgInput, sep));
  const CoilTable read = LeadingCompleteCoils(ws.sgInput, sep);
  // Coils above n keep what was stored in them, as every fill leaves them.
  CoilTable& coils = ws.coils;
  coils.n = read.n;
  for (int i = 1; i <= read.n; ++i) {
    coils.dz[i] = read.dz[i];
    coils.a[i] = read.a[i];
    coils.b[i] = read.b[i];
    coils.N[i] = read.N[i];
    coils.I[i] = read.I[i];
    coils.D[i] = read.D[i];
    coils.Roe[i] = read.Roe[i];
    coils.R[i] = read.R[i];
    coils.U[i] = read.U[i];
  }
  if (read.n >= 1) ReadRangeTexts(ws);
}

void ReadRangeTexts(Workspace& ws) {
  const std::string_view sep = ws.decimalSeparator;
  // Each field is stored as soon as it is read: a field that is not a number
  // leaves the fields before it stored and the rest as they were.
  CalcRange& range = ws.calcRange;
  range.Xmin = ReadReal(ws.range[kXmin], sep);
  range.Ymin = ReadReal(ws.range[kYmin], sep);
  range.Zmin = ReadReal(ws.range[kZmin], sep);
  range.Xmax = ReadReal(ws.range[kXmax], sep);
  range.Ymax = ReadReal(ws.range[kYmax], sep);
  range.Zmax = ReadReal(ws.range[kZmax], sep);
  range.StepX = ReadReal(ws.range[kStepX], sep);
  range.StepY = ReadReal(ws.range[kStepY], sep);
  range.StepZ = ReadReal(ws.range[kStepZ], sep);
}

void ShowCoilTable(Workspace& ws) {
  const std::string_view sep = ws.decimalSeparator;
  CoilTable& coils = ws.coils;
  TextTable& table = ws.sgInput;
  const int n = CoilsInUse(coils);
  for (int i = 1; i <= n; ++i) {
    table.SetCell(kCoilDz, i, WriteGeneral15(coils.dz[i], sep));
    table.SetCell(kCoilA, i, WriteGeneral15(coils.a[i], sep));
    table.SetCell(kCoilB, i, WriteGeneral15(coils.b[i], sep));
    table.SetCell(kCoilN, i, WriteGeneral15(coils.N[i], sep));
    table.SetCell(kCoilI, i, WriteGeneral15(coils.I[i], sep));
    table.SetCell(kCoilD, i, WriteGeneral15(MetresToMillimetres(coils.D[i]), sep));
    table.SetCell(kCoilRoe, i, WriteGeneral15(coils.Roe[i], sep));
    // R is derived again; U is shown as stored.
    DeriveResistance(coils, i);
    table.SetCell(kCoilR, i, WriteGeneral4(coils.R[i], sep));
    table.SetCell(kCoilU, i, WriteGeneral4(coils.U[i], sep));
  }
}

namespace {

// The fields of IdenticalCoilsTexts, in the dialog's order.
constexpr std::string IdenticalCoilsTexts::* kIdenticalCoilsFields[] = {
    &IdenticalCoilsTexts::nn, &IdenticalCoilsTexts::dz, &IdenticalCoilsTexts::a,
    &IdenticalCoilsTexts::b,  &IdenticalCoilsTexts::N,  &IdenticalCoilsTexts::I,
    &IdenticalCoilsTexts::D,  &IdenticalCoilsTexts::Roe};

}  // namespace

IdenticalCoilsTexts StartIdenticalCoilsTexts(std::string_view decimalSeparator) {
  IdenticalCoilsTexts fields;
  for (auto field : kIdenticalCoilsFields) fields.*field = StartText(fields.*field, decimalSeparator);
  return fields;
}

void FollowSeparator(IdenticalCoilsTexts& fields, std::string_view before, std::string_view after) {
  const IdenticalCoilsTexts start;
  for (auto field : kIdenticalCoilsFields) FollowSeparator(fields.*field, start.*field, before, after);
}

void FillIdenticalCoils(Workspace& ws, const IdenticalCoilsTexts& fields) {
  // Everything is read and the coils are made before the window is touched:
  // a refused field (or a spacing whose multiples overflow) keeps the user's
  // coils, range and results.
  const std::string_view sep = ws.decimalSeparator;
  const std::int32_t count = ReadInteger(fields.nn);
  if (count > kMaxCoils) throw InputError("Число катушек n не может быть больше 100");
  const long double spacing = ReadReal(fields.dz, sep);
  CoilTable coils = ws.coils;
  coils.n = count;
  if (count >= 1) {
    const long double a = ReadReal(fields.a, sep);
    const long double b = ReadReal(fields.b, sep);
    const long double N = ReadReal(fields.N, sep);
    const long double I = ReadReal(fields.I, sep);
    const long double D = MillimetresToMetres(ReadReal(fields.D, sep));
    const long double Roe = ReadReal(fields.Roe, sep);
    for (int i = 1; i <= count; ++i) {
      coils.dz[i] = Evaluate([]<class T>(T before, T s) { return before * s; },
                             static_cast<long double>(i - 1), spacing);
      coils.a[i] = a;
      coils.b[i] = b;
      coils.N[i] = N;
      coils.I[i] = I;
      coils.D[i] = D;
      coils.Roe[i] = Roe;
      DeriveResistance(coils, i);
      DeriveVoltage(coils, i);
    }
  }

  ClearInputData(ws);
  ws.coils = coils;
  ShowCoilTable(ws);
  ClearOutputData(ws);
}

}  // namespace zelmar
