/* Compiles the public header as C11: a native module in C sees exactly this. */
#include "host/native_abi.h"
