# The cases of the layer check's test: name|file written into the copy of the fixture|its first
# line|what the check must print (nothing for a tree that passes).
set(cases
  "Clean|||"
  "UpwardInclude|base/planted.h|#include \"top/top.h\"|base/planted.h:1: includes \"top/top.h\" of layer top, above the file's layer base"
  "CoreIncludesItsParentFolder|lib/core/planted.h|#include \"lib/lib.h\"|lib/core/planted.h:1: includes \"lib/lib.h\" of layer lib, above the file's layer lib/core"
  "SubFolderIncludesAbove|lib/sub/planted.cpp|  #  include \"top/top.h\"|lib/sub/planted.cpp:1: includes \"top/top.h\" of layer top, above the file's layer lib"
  "IncludeOfTheTests|top/planted.cpp|#include \"tests/top_test.cpp\"|top/planted.cpp:1: includes \"tests/top_test.cpp\", which is in no layer")
