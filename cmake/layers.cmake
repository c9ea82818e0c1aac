# The layers of the tree, lowest first. A folder includes only headers of its own layer and of the
# layers below it, and its library links only libraries of the layers below it; where a lower layer
# needs a higher one, the higher layer registers itself with the lower one at start-up. A sub-folder
# belongs to the layer of the nearest folder above it (entry/nodes to entry), unless it is a layer
# itself (components/core). nh_library checks the links when the build is configured; the test
# layers.IncludesPointOnlyDown checks the includes (cmake/check_layers.cmake). The top-level build
# adds the folders in this order.
set(NH_LAYERS
  platform/engine
  platform/java
  platform/rigmesh
  platform/skeletal
  util
  host
  components/core
  models/core
  models/rigged
  assets
  components
  models/skeletal
  models
  components/adapters
  services
  objects
  entry
  cardgame
  launch)
