// The refusal and the written values the designer's files share.
#include "design/DesignerShared.h"

#include "calc/NumberText.h"
#include "design/Problem.h"

namespace zelmar::design {

void Fail(const std::string& message) { throw DesignError(message); }

std::string Text(long double v) { return WriteGeneral15(v, "."); }

long double ThroughText(long double v) { return ReadReal(Text(v), "."); }

}  // namespace zelmar::design
