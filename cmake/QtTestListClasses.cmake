# Run after a Qt Test program is built: writes its test classes, one a line, to CLASSES_FILE.
execute_process(COMMAND "${TEST_EXECUTABLE}" --list-classes
  OUTPUT_VARIABLE classes RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --list-classes failed: ${result}")
endif()
file(WRITE "${CLASSES_FILE}" "${classes}")
