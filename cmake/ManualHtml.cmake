# cmake -DMANUAL=page.1 -DOUTPUT=page.html -P ManualHtml.cmake
# The manual as the Help button shows it: the page set by groff for a terminal (groff-base, which
# every Debian system has, sets no HTML), as preformatted text in a page of its own.
execute_process(COMMAND groff -man -Tutf8 -P-cbou ${MANUAL}
                OUTPUT_VARIABLE text RESULT_VARIABLE failed ERROR_VARIABLE errors)
if(failed)
  message(FATAL_ERROR "groff could not set ${MANUAL}: ${errors}")
endif()
string(REPLACE "&" "&amp;" text "${text}")
string(REPLACE "<" "&lt;" text "${text}")
string(REPLACE ">" "&gt;" text "${text}")
get_filename_component(name ${MANUAL} NAME_WE)
file(WRITE ${OUTPUT} "<!DOCTYPE html>
<html><head><meta charset=\"utf-8\"><title>${name}</title>
<style>body{margin:2em auto;max-width:50em}pre{font-size:1rem;white-space:pre-wrap}
@media (prefers-color-scheme:dark){body{background:#222;color:#ddd}}</style></head>
<body><pre>${text}</pre></body></html>
")
