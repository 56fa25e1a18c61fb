// The floating-point environment of the calculation.
//
// Every quantity is an x87 80-bit extended value and every operation rounds to
// nearest, ties to even. An invalid operation, a division by zero and an
// overflow end the command in progress with their message; underflow,
// denormals and inexact results raise nothing.
//
// Hardware traps stay masked (Qt and the C library are not written for
// trapping arithmetic). Instead each calculation is written once, as a
// template over its number type, and evaluated in two ways:
//
//  * with plain `long double`: fast; the x87 status flags are cleared before
//    and tested after, with compiler barriers around both, so no operation
//    can be moved across the test;
//  * with `Checked`: every operation examines its operands and its result and
//    throws FloatingPointError at the first one that faults. The decision
//    depends on values only, never on flags, so no compiler freedom changes
//    it. Operations are sequenced by named temporaries in the order written.
//
// `Evaluate` runs the fast form and, only when a fault flag is up, runs the
// checked form, which throws the error of the first faulting operation.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "numeric/Errors.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "Zelmar needs long double to be the x87 80-bit extended format");

namespace zelmar {

[[noreturn]] void RaiseFault(FloatingPointError::Kind kind);

// Arithmetic that throws at the first faulting operation. Operands are always
// finite: a value that would not be is never produced.
class Checked {
 public:
  constexpr Checked() = default;
  constexpr Checked(long double v) : v_(v) {}  // literals and stored values
  constexpr long double value() const { return v_; }

  friend Checked operator+(Checked a, Checked b) { return Finish(a.v_ + b.v_); }
  friend Checked operator-(Checked a, Checked b) { return Finish(a.v_ - b.v_); }
  friend Checked operator*(Checked a, Checked b) { return Finish(a.v_ * b.v_); }
  friend Checked operator/(Checked a, Checked b) {
    if (b.v_ == 0) {
      RaiseFault(a.v_ == 0 ? FloatingPointError::Kind::Invalid
                           : FloatingPointError::Kind::DivideByZero);
    }
    return Finish(a.v_ / b.v_);
  }
  friend Checked operator-(Checked a) { return Checked(-a.v_); }

  friend bool operator==(Checked a, Checked b) { return a.v_ == b.v_; }
  friend bool operator<(Checked a, Checked b) { return a.v_ < b.v_; }
  friend bool operator>(Checked a, Checked b) { return a.v_ > b.v_; }
  friend bool operator<=(Checked a, Checked b) { return a.v_ <= b.v_; }
  friend bool operator>=(Checked a, Checked b) { return a.v_ >= b.v_; }

 private:
  static Checked Finish(long double r) {
    // With finite operands, +, - and * can only fail by leaving the range.
    if (!std::isfinite(r)) {
      RaiseFault(std::isnan(r) ? FloatingPointError::Kind::Invalid
                               : FloatingPointError::Kind::Overflow);
    }
    return Checked(r);
  }

  long double v_ = 0;
};

inline long double Plain(long double v) { return v; }
inline long double Plain(Checked v) { return v.value(); }

// Square root by the x87 instruction itself.
inline long double Sqrt(long double v) {
  asm("fsqrt" : "+t"(v));
  return v;
}
inline Checked Sqrt(Checked v) {
  if (v.value() < 0) RaiseFault(FloatingPointError::Kind::Invalid);
  return Checked(Sqrt(v.value()));
}

// Arctangent in radians of q taken over 1: FPATAN of (q, 1). It raises no
// fault for a finite q.
inline long double ArcTan(long double q) {
  long double r;
  asm("fld1\n\tfpatan" : "=t"(r) : "0"(q));
  return r;
}
inline Checked ArcTan(Checked q) { return Checked(ArcTan(q.value())); }

inline long double Abs(long double v) { return std::fabs(v); }
inline Checked Abs(Checked v) { return Checked(std::fabs(v.value())); }

// Truncation toward zero and rounding to nearest (ties to even) into a
// signed 64-bit integer. A value outside that range is an invalid operation.
std::int64_t Trunc(long double v);
std::int64_t Round(long double v);
inline std::int64_t Trunc(Checked v) { return Trunc(v.value()); }
inline std::int64_t Round(Checked v) { return Round(v.value()); }

// --- The fast form's fault flags --------------------------------------------

// Clears the x87 exception flags of this thread.
inline void ClearFaultFlags() { asm volatile("fnclex" ::: "memory"); }

// True when this thread's x87 unit recorded an invalid operation, a division
// by zero or an overflow since the last ClearFaultFlags.
inline bool FaultFlagsRaised() {
  std::uint16_t status;
  asm volatile("fnstsw %0" : "=am"(status)::"memory");
  constexpr std::uint16_t kInvalid = 0x01, kZeroDivide = 0x04, kOverflow = 0x08;
  return (status & (kInvalid | kZeroDivide | kOverflow)) != 0;
}

// Makes the compiler forget what it knows of v: nothing computed from v can
// be moved before this point.
template <class V>
inline void Launder(V& v) {
  asm volatile("" : "+m"(v)::"memory");
}

// Makes v computed, in memory, at this point.
template <class V>
inline void Materialize(const V& v) {
  asm volatile("" ::"m"(v) : "memory");
}

// Sets the x87 control word the calculation assumes: 64-bit significand,
// round to nearest, every exception masked (faults are read from the flags).
inline void ResetFloatingPointControl() {
  const std::uint16_t kControl = 0x037F;
  asm volatile("fldcw %0" ::"m"(kControl) : "memory");
}

namespace detail {
template <class R>
struct PlainOf {
  using type = long double;
};
template <class R, std::size_t N>
struct PlainOf<std::array<R, N>> {
  using type = std::array<long double, N>;
};
inline long double ToPlain(long double v) { return v; }
inline long double ToPlain(Checked v) { return v.value(); }
template <class R, std::size_t N>
std::array<long double, N> ToPlain(const std::array<R, N>& a) {
  std::array<long double, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = ToPlain(a[i]);
  return out;
}
}  // namespace detail

// Evaluates fn.template operator()<T>(args...) with T = long double and, when
// that raised a fault flag, with T = Checked, which throws the error of the
// first faulting operation. fn returns a T or a std::array of T.
template <class Fn, class... Args>
auto Evaluate(Fn&& fn, Args... args) {
  ClearFaultFlags();
  (Launder(args), ...);
  auto fast = fn.template operator()<long double>(args...);
  Materialize(fast);
  if (!FaultFlagsRaised()) return fast;
  return detail::ToPlain(fn.template operator()<Checked>(Checked(args)...));
}

}  // namespace zelmar
