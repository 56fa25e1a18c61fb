// The field of a rectangular loop on its axis and the Taylor coefficients of
// that field, by exact differentiation of the closed form.
//
// On the axis of a thin loop with half sides A, B at height h above its plane
//   Bz(h) = 4K * A*B / sqrt(A^2 + B^2 + h^2) * (1/(A^2 + h^2) + 1/(B^2 + h^2))
// with K = mu0*N*I/(4 pi) as in the kernel of model/CoilField.h; the other
// components vanish there. The flat-centre designs need the derivatives of
// the sum of such terms at the centre: they are taken here by truncated power
// series arithmetic (h = h0 + t, every operation carried out on the series in
// t), so each coefficient is exact up to the rounding of its operations and no
// difference quotient or sampling enters.
#pragma once

#include <vector>

namespace zelmar::design {

// c[k] = (1/k!) d^k/dh^k [A*B / sqrt(A^2+B^2+h^2) * (1/(A^2+h^2) + 1/(B^2+h^2))]
// at h = h0, for k = 0..order. The field of a loop of K = 1 on its axis is
// 4*c[0].
std::vector<long double> AxialSeries(long double A, long double B, long double h0, int order);

// The series operations the coefficients are built from, on coefficient
// vectors of equal length (exposed for the tests).
namespace series {
std::vector<long double> Multiply(const std::vector<long double>& u, const std::vector<long double>& v);
std::vector<long double> Reciprocal(const std::vector<long double>& u);
// u^alpha for u[0] > 0.
std::vector<long double> Power(const std::vector<long double>& u, long double alpha);
}  // namespace series

}  // namespace zelmar::design
