// The values of one block of an export: the field at each of its points,
// evaluated as the calculation evaluates it, each value rounded once to
// double; and, for the CSV format, the block's rows as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/CalculationRecord.h"
#include "export/GridBlocks.h"
#include "export/Quantities.h"

namespace zelmar::exporting {

struct BlockValues {
  Block block;
  // The values of each quantity of kQuantities that has a dataset, point by
  // point in VTK order, the components of a point in turn; the others empty.
  std::vector<double> values[kQuantityCount];
  // CSV rows of the block (the CSV format only).
  std::string text;
  // Working store: the points' coordinates (x, y, z of each in turn) and
  // their field in tesla (Bx, By, Bz, B, Fi of each in turn).
  std::vector<long double> points, field;
  // The float64 evaluation's points and field (Bx, By, Bz of each in turn).
  std::vector<double> fastPoints, fastField;
};

// The per-point evaluation of a record, shared by the blocks of one export.
class BlockEvaluator {
 public:
  BlockEvaluator(const CalculationRecord& record, const ImageLayout& layout, bool csv, unsigned threads,
                 ExportPrecision precision = ExportPrecision::Exact);
  ~BlockEvaluator();
  BlockEvaluator(const BlockEvaluator&) = delete;
  BlockEvaluator& operator=(const BlockEvaluator&) = delete;

  // Fills `out` for block `b`. Throws FloatingPointError for a point of the
  // block whose evaluation faults: the first whose field faults, else the
  // first whose values in the unit or deviation do. With the float64
  // evaluation a point on a side's line gets NaN for every value but its
  // coordinates.
  void Evaluate(const Block& b, BlockValues& out) const;

 private:
  struct Setup;
  Setup* setup_;
};

// The CSV header line (with its line break) for the unit.
std::string CsvHeader(FieldUnit unit);

}  // namespace zelmar::exporting
