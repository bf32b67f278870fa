# Writes a C++ source holding the client's own page template as a constant.
# -DINPUT=<file> -DOUTPUT=<file.cpp>
# The bytes go in as numbers, so no character of the file can end the literal.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REPEAT "'[^']*'," 16 row)
string(REGEX REPLACE "(${row})" "\\1\n    " bytes "${bytes}")
get_filename_component(name ${INPUT} NAME)
file(WRITE ${OUTPUT}.tmp "// Generated at build time from ${name}; do not edit.
#include \"host/engine/recovery_page.h\"

namespace {
constexpr char kTemplate[] = {
    ${bytes}};
}  // namespace

std::string_view orvix::host::recovery_page_template() { return {kTemplate, sizeof kTemplate}; }
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
