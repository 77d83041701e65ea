# The named character references of HTML, generated at build time from
# Python's html.entities.html5 (Python's own standard library, so the table is
# the whole HTML set without a copy of it kept here). Sets `out_var` to the
# generated file; its folder must be on the include path of the user.
find_program(CANTORRA_PYTHON3 NAMES python3 HINTS /usr/bin REQUIRED)
function(cantorra_html_entities out_var)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/htmlentities.inc)
  set(script ${PROJECT_SOURCE_DIR}/src/web/makeentities.py)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CANTORRA_PYTHON3} ${script} ${out}
    DEPENDS ${script}
    COMMENT "Generating the HTML character reference table"
    VERBATIM)
  set(${out_var} ${out} PARENT_SCOPE)
endfunction()
