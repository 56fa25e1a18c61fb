#include "export/BlockValues.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <exception>
#include <thread>
#include <vector>

#include "calc/Columns.h"
#include "calc/FastField.h"
#include "calc/Grid.h"
#include "calc/PointField.h"
#include "model/SystemField.h"
#include "numeric/FloatingPoint.h"
#include "numeric/Threads.h"

namespace zelmar::exporting {

struct BlockEvaluator::Setup {
  const CalculationRecord* record;
  Grid grid;
  ImageLayout layout;
  long double unitFactor;
  bool csv;
  unsigned threads;
  bool fast;  // the float64 evaluation
};

namespace {

// The grid point of point `p` of block `b`: its level along x, y and z.
Point3 CoordinatesOf(const Grid& grid, const ImageLayout& layout, const Block& b, std::int64_t p) {
  const std::int64_t t = p / b.columns;
  const std::int64_t image[3] = {b.i + p % b.columns, b.j + t % b.rows, b.k + t / b.rows};
  std::int64_t at[3];
  for (int a = 0; a < 3; ++a) at[layout.axis[a]] = image[a];
  return grid.PointOf({at[0], at[1], at[2]});
}

// What the calculation forms from a point's field (in tesla) that the point
// evaluation does not: the values times the unit factor, as the result rows
// show them, and the deviation ((B - Bc) * 100) / Bc before its rounding.
// Written once for plain and checked arithmetic.
template <class T>
std::array<T, 5> RowValues(T Bx, T By, T Bz, T B, T unitFactor, T Bc) {
  const T BxU = Bx * unitFactor;
  const T ByU = By * unitFactor;
  const T BzU = Bz * unitFactor;
  const T BU = B * unitFactor;
  const T difference = B - Bc;
  const T percent = difference * T(100);
  const T deviation = percent / Bc;
  return {BxU, ByU, BzU, BU, deviation};
}

// Appends a number as the shortest text that reads back to the same double
// (0.1, not 0.10000000000000001), in fixed or exponent form, whichever is
// shorter.
inline void AppendNumber(std::string& text, double v) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  text.append(buffer, result.ptr);
}

// The CSV row of a point: its quantities in turn.
void AppendRow(std::string& text, const long double (&point)[kPointValueCount]) {
  bool first = true;
  for (const Quantity& q : kQuantities) {
    for (int c = 0; c < q.components; ++c) {
      if (!first) text.push_back(',');
      first = false;
      AppendNumber(text, static_cast<double>(point[q.first + c]));
    }
  }
  text.push_back('\n');
}

}  // namespace

BlockEvaluator::BlockEvaluator(const CalculationRecord& record, const ImageLayout& layout, bool csv,
                               unsigned threads, ExportPrecision precision)
    : setup_(new Setup) {
  Setup& s = *setup_;
  s.record = &record;
  s.grid = Grid(record.range);
  s.layout = layout;
  s.csv = csv;
  s.threads = ThreadsFor(threads, static_cast<std::size_t>(s.grid.total));
  s.unitFactor = UnitFactorOf(record.unit);
  s.fast = precision == ExportPrecision::Double;
}

BlockEvaluator::~BlockEvaluator() { delete setup_; }

void BlockEvaluator::Evaluate(const Block& b, BlockValues& out) const {
  const Setup& s = *setup_;
  const CalculationRecord& record = *s.record;
  const auto count = static_cast<std::size_t>(b.count);
  out.block = b;
  for (std::size_t q = 0; q < kQuantityCount; ++q) {
    if (kQuantities[q].dataset) out.values[q].resize(static_cast<std::size_t>(kQuantities[q].components) * count);
  }
  out.text.clear();

  // The field at the block's points, in tesla, by the program's point
  // evaluation.
  std::vector<long double>& in = out.points;
  std::vector<long double>& field = out.field;
  in.resize(3 * count);
  field.resize(5 * count);
  for (std::size_t p = 0; p < count; ++p) {
    const Point3 at = CoordinatesOf(s.grid, s.layout, b, static_cast<std::int64_t>(p));
    in[3 * p] = at.x;
    in[3 * p + 1] = at.y;
    in[3 * p + 2] = at.z;
  }
  if (s.fast) {
    // Bx, By, Bz in float64 at the points rounded to double; the workers
    // form B and Fi of them below.
    out.fastPoints.resize(3 * count);
    out.fastField.resize(3 * count);
    for (std::size_t k = 0; k < 3 * count; ++k) out.fastPoints[k] = static_cast<double>(in[k]);
    FastFieldControl control;
    control.threads = s.threads;
    if (record.threeAxis) {
      FastField(*record.threeAxis, out.fastPoints.data(), out.fastField.data(), count, control);
    } else {
      FastField(record.coils, out.fastPoints.data(), out.fastField.data(), count, control);
    }
    for (std::size_t p = 0; p < count; ++p) {
      for (std::size_t c = 0; c < 3; ++c) field[5 * p + c] = out.fastField[3 * p + c];
    }
  } else {
    PointFieldOptions options;
    options.threads = s.threads;
    options.unitFactor = 1;
    const PointColumns points{&in[0], &in[1], &in[2], 3};
    const ValueColumns values{&field[0], &field[1], &field[2], &field[3], &field[4], 5};
    if (record.threeAxis) {
      EvaluatePoints(*record.threeAxis, count, points, values, options);
    } else {
      EvaluatePoints(record.coils, count, points, values, options);
    }
  }

  // Parts of the block for the workers; the calling thread takes the first.
  constexpr std::int64_t kMinPartPoints = 512;
  const auto parts = static_cast<unsigned>(
      std::clamp<std::int64_t>(b.count / kMinPartPoints, 1, static_cast<std::int64_t>(s.threads)));
  std::vector<std::string> texts(parts);
  std::vector<char> faulted(parts, 0);
  std::vector<std::exception_ptr> errors(parts);

  auto work = [&](unsigned part) {
    try {
      const std::size_t begin = count * part / parts;
      const std::size_t end = count * (part + 1) / parts;
      ResetFloatingPointControl();
      long double unitFactor = s.unitFactor;
      long double Bc = record.Bc;
      ClearFaultFlags();
      // Nothing computed from these may start before the flags are cleared.
      Launder(unitFactor);
      Launder(Bc);
      std::string& text = texts[part];
      if (s.csv) text.reserve((end - begin) * kCsvColumns * 24);
      for (std::size_t k = begin; k < end; ++k) {
        long double* f = &field[5 * k];
        long double point[kPointValueCount];
        point[kX] = in[3 * k];
        point[kY] = in[3 * k + 1];
        point[kZ] = in[3 * k + 2];
        if (s.fast && std::isnan(f[0])) {
          // On a side's line: NaN, with no arithmetic on it (which would
          // raise the invalid-operation flag).
          for (int v = kBx; v < kPointValueCount; ++v) point[v] = std::numeric_limits<long double>::quiet_NaN();
          f[3] = f[4] = std::numeric_limits<long double>::quiet_NaN();
        } else {
          if (s.fast) {
            f[3] = literal::ModulusOf<long double>(f[0], f[1], f[2]);
            f[4] = literal::AngleOf<long double>(f[0], f[1], f[2]);
          }
          const std::array<long double, 5> row = RowValues<long double>(f[0], f[1], f[2], f[3], unitFactor, Bc);
          Materialize(row);
          point[kBx] = row[0];
          point[kBy] = row[1];
          point[kBz] = row[2];
          point[kModulus] = row[3];
          point[kDeviation] = row[4];
          point[kFi] = f[4];
        }
        for (std::size_t q = 0; q < kQuantityCount; ++q) {
          const Quantity& quantity = kQuantities[q];
          if (!quantity.dataset) continue;
          const auto components = static_cast<std::size_t>(quantity.components);
          for (std::size_t c = 0; c < components; ++c) {
            out.values[q][components * k + c] = static_cast<double>(point[quantity.first + c]);
          }
        }
        if (s.csv) AppendRow(text, point);
      }
      faulted[part] = FaultFlagsRaised();
    } catch (...) {
      errors[part] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> workers;
    for (unsigned part = 1; part < parts; ++part) workers.emplace_back(work, part);
    work(0);
  }
  for (unsigned part = 0; part < parts; ++part) {
    if (errors[part]) std::rethrow_exception(errors[part]);
  }
  for (unsigned part = 0; part < parts; ++part) {
    if (!faulted[part]) continue;
    // The first point of the part whose values fault names the error.
    for (std::size_t k = count * part / parts; k < count * (part + 1) / parts; ++k) {
      const long double* f = &field[5 * k];
      if (std::isnan(f[0])) continue;
      (void)RowValues<Checked>(f[0], f[1], f[2], f[3], s.unitFactor, record.Bc);
    }
  }
  if (s.csv) {
    std::size_t size = 0;
    for (const std::string& t : texts) size += t.size();
    out.text.reserve(size);
    for (const std::string& t : texts) out.text += t;
  }
}

std::string CsvHeader(FieldUnit fieldUnit) {
  std::string header;
  for (const Quantity& q : kQuantities) {
    for (int c = 0; c < q.components; ++c) {
      if (!header.empty()) header += ',';
      header.append(q.headings[c]).append(" [").append(UnitTextOf(q, fieldUnit)).append("]");
    }
  }
  return header + "\n";
}

}  // namespace zelmar::exporting
