// The session may include the calculation below it.
#pragma once
#include "calc/Engine.h"
#include <vector>
