// map in every program but the map helper: hand over to the helper, which
// draws.
#include "cli/HandOver.h"
#include "cli/MapCommand.h"

namespace zelmar::cli {

int DrawMap(const MapRequest&, const SharedOptions&) { HandOverTo(kMapHelper); }

}  // namespace zelmar::cli
