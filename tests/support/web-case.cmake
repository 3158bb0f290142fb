# One case of a web suite as a ctest test: shows the case's output from the suite's run
# (web-suite.js run) and fails unless the case passed or was skipped. A skipped case passes here
# and ctest reports it skipped from gtest's "[  SKIPPED ]" line, as it does natively.
#
#     cmake -DCASE=<gtest name> -DRESULT=<the case's file> -DLOG=<the suite's output> -P web-case.cmake
if(NOT EXISTS "${RESULT}")
    message(FATAL_ERROR "${CASE}: no result; the suite stopped before this case (see ${LOG})")
endif()
file(READ "${RESULT}" output)
string(STRIP "${output}" output)
message(NOTICE "${output}")
if(NOT output MATCHES "\n\\[       OK \\] [^\n]*$" AND NOT output MATCHES "\n\\[  SKIPPED \\] [^\n]*$")
    message(FATAL_ERROR "${CASE} failed")
endif()
