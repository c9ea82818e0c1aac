#include "lib/sub/sub.h"
#include "top/top.h"
