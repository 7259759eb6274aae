# Cuts the recorded file short and expects the replay to refuse it: exit status 2, "truncated".
file(READ ${FILE} bytes HEX)
string(LENGTH "${bytes}" length)
math(EXPR keep "${length} / 2")
string(SUBSTRING "${bytes}" 0 ${keep} half)
string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${half}")
set(cut ${FILE}.cut)
file(WRITE ${cut} "")
# Written through a helper file of escapes, as CMake cannot write raw bytes from hex directly.
execute_process(COMMAND printf "${escaped}" OUTPUT_FILE ${cut})
execute_process(COMMAND ${PROGRAM} --headless --replay ${cut} RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 2 OR NOT err MATCHES "truncated")
  message(FATAL_ERROR "a cut-off replay gave status ${status}: ${err}")
endif()
