# Writes the ribbon definition into a C++ source as one raw string.
file(READ ${IN} xml)
file(WRITE ${OUT} "// Generated from RibbonUI.xml; do not edit.\n#include <string_view>\nnamespace penroost {\nextern const std::string_view kBuiltinRibbonXml;\nconst std::string_view kBuiltinRibbonXml = R\"vlribbon(${xml})vlribbon\";\n}\n")
