# Writes OUT, a C++ file holding the hall page's two files as string views (cmake -P).
file(READ ${HTML} html)
file(READ ${SCRIPT} script)
file(WRITE ${OUT} "// Made by hall/embed_page.cmake from hall/page/.\n#include \"hall/hall_files.h\"\n"
  "const std::string_view kHallPageHtml = R\"zaphall(${html})zaphall\";\n"
  "const std::string_view kHallPageScript = R\"zaphall(${script})zaphall\";\n")
