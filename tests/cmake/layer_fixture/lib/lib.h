#pragma once

#include "base/base.h"
#include "lib/core/core.h"
