// The axial series of a rectangular loop's field, and the series arithmetic
// they are built with.
#include "design/OnAxis.h"

#include <cmath>
#include <cstddef>

namespace zelmar::design {

namespace series {

std::vector<long double> Multiply(const std::vector<long double>& u, const std::vector<long double>& v) {
  const std::size_t n = u.size();
  std::vector<long double> w(n, 0.0L);
  for (std::size_t k = 0; k < n; ++k) {
    long double s = 0;
    for (std::size_t j = 0; j <= k; ++j) s += u[j] * v[k - j];
    w[k] = s;
  }
  return w;
}

std::vector<long double> Reciprocal(const std::vector<long double>& u) {
  const std::size_t n = u.size();
  std::vector<long double> w(n, 0.0L);
  w[0] = 1.0L / u[0];
  for (std::size_t k = 1; k < n; ++k) {
    long double s = 0;
    for (std::size_t j = 1; j <= k; ++j) s += u[j] * w[k - j];
    w[k] = -s / u[0];
  }
  return w;
}

// From g = u^alpha: u * g' = alpha * u' * g, coefficient by coefficient:
//   k u0 g_k = sum_{j=1..k} (alpha*j - (k - j)) u_j g_{k-j}.
std::vector<long double> Power(const std::vector<long double>& u, long double alpha) {
  const std::size_t n = u.size();
  std::vector<long double> g(n, 0.0L);
  g[0] = std::pow(u[0], alpha);
  for (std::size_t k = 1; k < n; ++k) {
    long double s = 0;
    for (std::size_t j = 1; j <= k; ++j) {
      const long double factor = alpha * static_cast<long double>(j) - static_cast<long double>(k - j);
      s += factor * u[j] * g[k - j];
    }
    g[k] = s / (static_cast<long double>(k) * u[0]);
  }
  return g;
}

}  // namespace series

std::vector<long double> AxialSeries(long double A, long double B, long double h0, int order) {
  const std::size_t n = static_cast<std::size_t>(order) + 1;
  // h^2 = h0^2 + 2 h0 t + t^2.
  std::vector<long double> h2(n, 0.0L);
  h2[0] = h0 * h0;
  if (n > 1) h2[1] = 2 * h0;
  if (n > 2) h2[2] = 1;
  auto plus = [](std::vector<long double> s, long double c) {
    s[0] += c;
    return s;
  };
  const std::vector<long double> inverseRoot = series::Power(plus(h2, A * A + B * B), -0.5L);
  const std::vector<long double> ra = series::Reciprocal(plus(h2, A * A));
  const std::vector<long double> rb = series::Reciprocal(plus(h2, B * B));
  std::vector<long double> sum(n);
  for (std::size_t k = 0; k < n; ++k) sum[k] = ra[k] + rb[k];
  std::vector<long double> c = series::Multiply(inverseRoot, sum);
  const long double AB = A * B;
  for (long double& v : c) v *= AB;
  return c;
}

}  // namespace zelmar::design
