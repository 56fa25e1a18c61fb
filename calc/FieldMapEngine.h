// The field-map engine behind CalculateField.
//
// The run is defined point by point: a first pass forms the mean modulus Bc
// in grid order, a second pass writes one row per point, every value summed
// over the coils by the literal kernels, and the first arithmetic fault in
// that order ends the run. The engine gives the same texts and the same
// fault with far less work:
//
//  * every point is evaluated once, on worker threads, in chunks taken in
//    grid order: the three components with the shared-quotient kernel (bit
//    for bit the literal sums), the modulus, the two terms of the mean's
//    recurrence and the pass-2 values that do not depend on Bc. A chunk whose
//    fault flags went up is walked again point by point with the checked
//    literal evaluation, which names the first fault and its error;
//  * the calling thread takes the chunks strictly in order (only a few are in
//    flight, so memory does not grow with the grid), applies the recurrence,
//    and keeps what can still be observed: the values of the first 10001
//    points (rows 1 to 10000 are shown, row 10001 is remembered) and the
//    first Bc-independent fault;
//  * once Bc is known the deviations are checked and the cells written in
//    order up to the first fault.
#pragma once

// The engine has no interface of its own beyond calc/FieldMap.h; this header
// names the parts the tests and benchmarks choose between.
#include "calc/FieldMap.h"
