#pragma once

#include "base/base_detail.h"
#include "vendor_header.h"

#include <vector>
