#include "model/CoilField.h"

#include "model/SystemField.h"

namespace zelmar {

long double CoilBx(const CoilTable& t, int i, long double x, long double y, long double h) {
  return Evaluate([&]<class T>(T u, T v, T w) { return literal::CoilBx<T>(t, i, u, v, w); }, x, y, h);
}

long double CoilBy(const CoilTable& t, int i, long double x, long double y, long double h) {
  return Evaluate([&]<class T>(T u, T v, T w) { return literal::CoilBy<T>(t, i, u, v, w); }, x, y, h);
}

long double CoilBz(const CoilTable& t, int i, long double x, long double y, long double h) {
  return Evaluate([&]<class T>(T u, T v, T w) { return literal::CoilBz<T>(t, i, u, v, w); }, x, y, h);
}

long double SumBx(const CoilTable& t, long double x, long double y, long double z) {
  return Evaluate([&]<class T>(T u, T v, T w) { return literal::SumBx<T>(t, u, v, w); }, x, y, z);
}

long double SumBy(const CoilTable& t, long double x, long double y, long double z) {
  return Evaluate([&]<class T>(T u, T v, T w) { return literal::SumBy<T>(t, u, v, w); }, x, y, z);
}

long double SumBz(const CoilTable& t, long double x, long double y, long double z) {
  return Evaluate([&]<class T>(T u, T v, T w) { return literal::SumBz<T>(t, u, v, w); }, x, y, z);
}

long double ModB(const CoilTable& t, long double x, long double y, long double z) {
  return Evaluate([&]<class T>(T u, T v, T w) { return literal::ModB<T>(t, u, v, w); }, x, y, z);
}

long double AngleFi(const CoilTable& t, long double x, long double y, long double z) {
  return Evaluate([&]<class T>(T u, T v, T w) { return literal::AngleFi<T>(t, u, v, w); }, x, y, z);
}

void FillCoilConstants(const CoilTable& table, std::vector<CoilConstants<long double>>& constants) {
  const int n = table.n > 0 ? table.n : 0;
  constants.resize(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    constants[static_cast<std::size_t>(i)] = CoilConstantsOf<long double>(table, i);
    Materialize(constants[static_cast<std::size_t>(i)]);
  }
}

}  // namespace zelmar
