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
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8" TIMEOUT 300)
endfunction()
