// Workspaces for the tests: the window's texts after a run, and the
// comparison of two runs' results text by text.
#pragma once

#include <string>

#include "session/ThreeAxis.h"
#include "session/Workspace.h"

namespace zelmar::test {

// A started workspace whose window holds `coilRows` (1 or 2) rows of the coil
// 0.1 m x 0.1 m, 100 turns, 1 A, D 0.5 mm, Roe 1.7E-8 (the first at dz -0.05,
// the second at 0.05) and `resultRows` rows of results "1.234E-0005".
void FillWorkspace(Workspace& ws, int coilRows, int resultRows);

// Rows 1 and 2 of a coil table as typed: a pair of square coils of side `a`
// at -half and +half, 100 turns, `current` A, 1 mm wire, Roe 1.67E-8 (texts
// with ".").
void FillSquarePair(Workspace& set, const std::string& a, const std::string& half, const std::string& current);

// A started three-axis workspace of three nested square pairs (sides 0.84,
// 0.92 and 1 m, each pair near its Helmholtz spacing, 1 A) and the range
// -0.1..0.1 m in steps of 0.05 m on every axis; scales 1.
ThreeAxisWorkspace NestedCage();

// Every observable text of the results: the mean, the power, each cell of
// the table, and whether the row after the last was written; the first
// differing cell is named.
void ExpectSameResults(const Workspace& expected, const Workspace& actual);

}  // namespace zelmar::test
