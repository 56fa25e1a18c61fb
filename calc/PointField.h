// The field of the coil system at an array of points.
//
// For each point the five values the program computes there, bit for bit:
// Bx, By, Bz (the guarded SumBx, SumBy, SumBz), B (ModB) and Fi (AngleFi),
// the first four multiplied by a unit factor as the program shows them. A
// point is evaluated as the batch tool's `point` command evaluates it: Bx,
// Bx times the factor, By, By times the factor, Bz, Bz times the factor, B,
// B times the factor, Fi, and the first of these that faults is the point's
// error.
//
// The points are taken in chunks by worker threads: each chunk is evaluated
// with the shared-quotient kernel (SystemField3) in plain arithmetic between
// a clearing and a test of the x87 fault flags; a chunk whose flags went up
// is walked again point by point with the guarded literal forms, which name
// the first faulting point and its error.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <span>

#include "calc/FieldMap.h"
#include "calc/Point3.h"
#include "numeric/Errors.h"
#include "model/CoilTable.h"
#include "model/ThreeAxis.h"

namespace zelmar {

struct PointValues {
  long double Bx, By, Bz, B;  // tesla times PointFieldOptions::unitFactor
  long double Fi;             // degrees
};

struct PointFieldOptions {
  // Threads evaluating chunks, the calling thread included; 0 means one per usable processor (ThreadsFor)
  unsigned threads = 0;
  // Set from any thread to stop the evaluation; it then throws RunCancelled.
  const std::atomic<bool>* cancel = nullptr;
  // Called on the calling thread now and then with the fraction done (0..1).
  std::function<void(double)> progress;
  // 1 for tesla, 10000 for gauss: Bx, By, Bz and B are multiplied by it.
  long double unitFactor = 1;
  // Points per chunk; 0 picks a size from the number of coils.
  std::size_t chunkPoints = 0;
};

// A floating-point fault at a point: the error the program gives there, and
// the index of the first faulting point in array order.
class PointFaultError : public FloatingPointError {
 public:
  PointFaultError(Kind kind, std::size_t index) : FloatingPointError(kind), index_(index) {}
  std::size_t index() const noexcept { return index_; }

 private:
  std::size_t index_;
};

// Coordinates or coil values that are not finite numbers (the program never
// reads such a value); index is the point's index, or -1 for the coil table.
class NonFiniteInputError : public InputError {
 public:
  NonFiniteInputError(const std::string& message, std::ptrdiff_t index)
      : InputError(message), index_(index) {}
  std::ptrdiff_t index() const noexcept { return index_; }

 private:
  std::ptrdiff_t index_;
};

// Strided columns: point k is (x[k*stride], y[k*stride], z[k*stride]).
struct PointColumns {
  const long double* x;
  const long double* y;
  const long double* z;
  std::ptrdiff_t stride = 1;  // in elements
};

// Strided output columns: value k of a column goes to column[k*stride]; a
// null column is not written (its values are still evaluated, faults and all).
struct ValueColumns {
  long double* Bx = nullptr;
  long double* By = nullptr;
  long double* Bz = nullptr;
  long double* B = nullptr;
  long double* Fi = nullptr;
  std::ptrdiff_t stride = 1;  // in elements
};

// Evaluates `count` points. Throws PointFaultError at the first faulting
// point (the points before it hold their values; what stands at and after it
// is unspecified), NonFiniteInputError before anything is evaluated when a
// coordinate or a used coil value is not finite, RunCancelled when cancelled.
void EvaluatePoints(const CoilTable& coils, std::size_t count, const PointColumns& points,
                    const ValueColumns& out, const PointFieldOptions& options = {});

// The same over arrays of structures; out must hold points.size() entries.
void EvaluatePoints(const CoilTable& coils, std::span<const Point3> points, std::span<PointValues> out,
                    const PointFieldOptions& options = {});

// The total field of a three-axis system (model/ThreeAxis.h), the same way:
// a point's guarded walk evaluates the total's literal sums first, then the
// values from it in the order above.
void EvaluatePoints(const ThreeAxisCoils& coils, std::size_t count, const PointColumns& points,
                    const ValueColumns& out, const PointFieldOptions& options = {});
void EvaluatePoints(const ThreeAxisCoils& coils, std::span<const Point3> points, std::span<PointValues> out,
                    const PointFieldOptions& options = {});

}  // namespace zelmar
