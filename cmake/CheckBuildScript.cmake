# Fails when scripts/build.sh does not hand a target name on as it should: a name of the build tool's
# own (help, test, install, ...) as it is, any other without the project's prefix with it. The script
# itself is run, with the real build tool, from a copy beside a project of a few lines. Run by CTest:
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<a folder of its own> -P cmake/CheckBuildScript.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(COPY "${SOURCE_DIR}/scripts/build.sh" DESTINATION "${WORK_DIR}/scripts")
file(WRITE "${WORK_DIR}/CMakeLists.txt" [=[
cmake_minimum_required(VERSION 3.25)
project(GuionDeConstruccion LANGUAGES NONE)
enable_testing()
add_custom_target(imputaciones_eco ALL COMMAND ${CMAKE_COMMAND} -E echo "eco construido")
add_test(NAME prueba_del_guion COMMAND ${CMAKE_COMMAND} -E true)
install(CODE [[message(STATUS "instalado sin copiar nada")]])
]=])

# The script's arguments, and what the build tool prints when it did what they ask.
set(cases
  "eco|eco construido"
  "imputaciones_eco|eco construido"
  "all|eco construido"
  "help|imputaciones_eco"
  "test|100% tests passed"
  "install|instalado sin copiar nada"
  "clean|Cleaning"
  "rebuild_cache|Build files have been written"
  "edit_cache|No interactive CMake dialog")
set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 argument)
  list(GET case 1 expected)
  # Where an interactive cache editor is installed, edit_cache opens it: it is run only without one
  # (the tree is configured by the cases before it).
  if(argument STREQUAL "edit_cache")
    file(STRINGS "${WORK_DIR}/build/CMakeCache.txt" editor REGEX "^CMAKE_EDIT_COMMAND:")
    if(editor)
      continue()
    endif()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env IMPUTACIONES_JOBS=1 bash scripts/build.sh ${argument}
    WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(FIND "${output}" "${expected}" found)
  if(NOT rc EQUAL 0 OR found EQUAL -1)
    string(APPEND failures "\n  scripts/build.sh ${argument}: exit ${rc}, expected \"${expected}\" in:\n${output}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "The build script did not pass on the target names:${failures}")
endif()
