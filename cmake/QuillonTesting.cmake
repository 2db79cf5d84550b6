include(GoogleTest)

# quillon_gtest(NAME LIBS lib... [SOURCES a.cpp...])
# One GoogleTest program made of the given sources (default: every *.cpp of the calling folder),
# run by ctest with the offscreen platform and the folder of the programs and data files.
function(quillon_gtest name)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Qt6::Core)
  target_compile_definitions(${name} PRIVATE
    QUILLON_BIN_DIR="${QUILLON_BIN_DIR}"
    QUILLON_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QUILLON_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  add_dependencies(${name} quillon-data)
  # A parameterised case is named by the suite's name generator, never by its value's bytes.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8" TIMEOUT 300)
endfunction()

# quillon_qtest(NAME LIBS lib... [SOURCES a.cpp...] [INCLUDES dir...] [DEPENDS target...])
# One Qt Test program of several test classes (default sources: every *.cpp and *.h of the
# calling folder), whose main() is QtTestMain::run (tests/qtest/QtTestMain.h). ctest runs it
# one class at a time, as NAME.CClassName, on the offscreen platform and with a home of the
# class's own, so that the recent-file profiles of classes running at the same time never meet.
function(quillon_qtest name)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES;INCLUDES;DEPENDS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  set(output_dir ${CMAKE_BINARY_DIR}/tests)
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/qtest/QtTestMain.h)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${output_dir})
  if(ARG_INCLUDES)
    target_include_directories(${name} PRIVATE ${ARG_INCLUDES})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
  target_compile_definitions(${name} PRIVATE
    QUILLON_BIN_DIR="${QUILLON_BIN_DIR}"
    QUILLON_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QUILLON_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  add_dependencies(${name} quillon-data ${ARG_DEPENDS})

  set(classes_file ${CMAKE_CURRENT_BINARY_DIR}/${name}-classes.txt)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D TEST_EXECUTABLE=$<TARGET_FILE:${name}>
            -D CLASSES_FILE=${classes_file} -P ${PROJECT_SOURCE_DIR}/cmake/QtTestListClasses.cmake
    BYPRODUCTS ${classes_file}
    VERBATIM)
  set(executable ${output_dir}/${name})
  set(home ${CMAKE_CURRENT_BINARY_DIR}/home-${name})
  set(environment "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;HOME=${home}/\${class};XDG_CONFIG_HOME=${home}/\${class}/.config")
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}-tests.cmake)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/QtTestClasses.cmake.in ${include_file} @ONLY)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
