// A calculation header that reaches up into the session: the layer check must refuse it.
#pragma once
#include "model/CoilTable.h"
#include "session/Workspace.h"
