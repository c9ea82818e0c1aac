# A small tree for the test of the layer check: lib/core is a layer of its own, below lib.
set(NH_LAYERS
  base
  lib/core
  lib
  top)
