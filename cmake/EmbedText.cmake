# cmake -DIN=<text file> -DOUT=<file.cpp> -DNAME=<function> -P EmbedText.cmake
# Writes `std::string_view NAME()` answering the file's text.
file(READ ${IN} text)
set(body "// Generated from ${IN} by cmake/EmbedText.cmake; do not edit.\n#include <string_view>\nnamespace {\nconst char kText[] = R\"TLYTXT(${text})TLYTXT\";\n}\nstd::string_view ${NAME}() { return {kText, sizeof kText - 1}; }\n")
file(WRITE ${OUT}.tmp "${body}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
