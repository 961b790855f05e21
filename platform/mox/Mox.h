// The type framework: what it takes to declare a type and to react to one.
#pragma once

#include "mox/Entity.h"
#include "mox/Enum.h"
#include "mox/Reactor.h"
#include "mox/Trace.h"
#include "mox/Value.h"
