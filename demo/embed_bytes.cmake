# cmake -DIN=file -DOUT=file.c -DNAME=symbol -P embed_bytes.cmake: the bytes of IN as a C array
# NAME with its size NAME_size.
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
get_filename_component(source_name "${IN}" NAME)
file(WRITE "${OUT}" "/* Generated from ${source_name}. */\n#include <stddef.h>\n\nconst unsigned char ${NAME}[] = {\n    ${bytes}\n};\nconst size_t ${NAME}_size = ${size};\n")
