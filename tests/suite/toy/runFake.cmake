# A program test of the toy project: a stand-in for korvane prints FIRST on
# its first run, whose leak checker's tracer then crashes, and LATER after;
# its output must be EXPECTED.
#   cmake -DCHECKS=checks.cmake -DFLAG=file -DFIRST=text -DLATER=text -DEXPECTED=text -P runFake.cmake
include(${CHECKS})
if(EXISTS "${FLAG}")
  set(program sh -c "echo ${LATER}")
else()
  file(TOUCH "${FLAG}")
  # Lines, not ";", which would split the list.
  set(program sh -c "echo ${FIRST}\necho 'Tracer caught signal 11: addr=0x0 pc=0x1 sp=0x2' >&2\nkill -ABRT $$")
endif()
execute_process(COMMAND ${program} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT out STREQUAL "${EXPECTED}\n")
  message(FATAL_ERROR "standard output differs.\n--- expected\n${EXPECTED}\n--- got\n${out}--- standard error\n${err}")
endif()
korvane_check_status("the program" "${status}" 0 "${err}")
korvane_checks_passed()
