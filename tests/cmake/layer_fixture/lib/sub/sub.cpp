#include "lib/lib.h"
#include "lib/core/core.h"
