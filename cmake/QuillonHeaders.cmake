# quillon_headers(TARGET FOLDER [FILES header...])
# Makes the target's headers reachable as "<name>/Header.h" (name: FOLDER's last part, FOLDER
# relative to the source root) for the target itself and for every target that links it, and
# no other folder of the tree. Each target gets an include root of its own in the build folder
# holding only a link to its folder (or, with FILES, links to just those headers), so a file
# that includes a header of a target it does not link fails to compile: the build keeps the
# layers.
function(quillon_headers target folder)
  cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
  get_filename_component(name ${folder} NAME)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  if(ARG_FILES)
    file(MAKE_DIRECTORY ${root}/${name})
    foreach(header ${ARG_FILES})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder}/${header} ${root}/${name}/${header}
           SYMBOLIC)
    endforeach()
  else()
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${name} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
