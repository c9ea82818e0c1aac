# nh_layer_of(PATH LAYERS OUT): the index in the list LAYERS of the layer that the path (relative
# to the repository root) belongs to: the longest layer folder that is the path or holds it; -1
# when no layer does.
function(nh_layer_of path layers out)
  set(best -1)
  set(best_length 0)
  set(index 0)
  foreach(layer IN LISTS layers)
    string(LENGTH "${layer}" length)
    if((path STREQUAL layer OR path MATCHES "^${layer}/") AND length GREATER best_length)
      set(best ${index})
      set(best_length ${length})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()
