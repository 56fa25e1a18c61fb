// The header lines of the three data files as bytes in windows-1251, written
// out here rather than taken from the program, so that a test of the bytes
// a writer produces does not check the program against itself.
#pragma once

#include <string>

namespace zelmar::test {

inline const std::string kCoilHeaderBytes =
    "dz, \xEC;a, \xEC;b, \xEC;N;I, \xC0;D, \xEC\xEC;Roe, \xCE\xEC*\xEC;R, \xCE\xEC;U, \xC2";
inline const std::string kRangeHeaderBytes =
    "Xmin, \xEC;Xmax, \xEC;StepX, \xEC;Ymin, \xEC;Ymax, \xEC;StepY, \xEC;Zmin, \xEC;Zmax, \xEC;StepZ, \xEC";
// The results file in gauss.
inline const std::string kGaussHeaderBytes =
    "x, \xEC;y, \xEC;z, \xEC;Bx(x,y,z), \xC3\xF1;By(x,y,z), \xC3\xF1;Bz(x,y,z), \xC3\xF1;"
    "(B - Bc)/Bc, %;B(x,y,z), \xC3\xF1;Fi, \xE3\xF0\xE0\xE4\xF3\xF1\xEE\xE2";

}  // namespace zelmar::test
