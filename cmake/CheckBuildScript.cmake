# Fails when scripts/build.sh does not hand a target name on as it should: a name of the build tool's
# own (help, test, clean, ...) as it is, any other without the project's prefix with it; or when the
# README's way of running one test program's tests does not work as written: only that program built,
# its tests pass while "test" reports the others "Not Run" at once, also a test that runs its program
# through a launcher, as the real-display tests do (registered with cmake/TestPrograms.cmake, as they
# are). The script itself is run, with the real build tool, from a copy beside a project of a few lines
# with three test programs. Run by CTest:
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<a folder of its own> -P cmake/CheckBuildScript.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(COPY "${SOURCE_DIR}/scripts/build.sh" DESTINATION "${WORK_DIR}/scripts")
file(WRITE "${WORK_DIR}/prueba.c" "int main(void) { return 0; }\n")
# The launcher leaves a mark that it ran, then runs its program.
file(WRITE "${WORK_DIR}/lanzador.sh" "touch \"${WORK_DIR}/lanzador_corrido\"\nexec \"$@\"\n")
file(WRITE "${WORK_DIR}/CMakeLists.txt" [=[
cmake_minimum_required(VERSION 3.25)
project(GuionDeConstruccion LANGUAGES C)
enable_testing()
]=] "include([[${SOURCE_DIR}/cmake/TestPrograms.cmake]])\n" [=[
add_custom_target(imputaciones_eco ALL COMMAND ${CMAKE_COMMAND} -E echo "eco construido")
add_test(NAME prueba_del_guion COMMAND ${CMAKE_COMMAND} -E true)
# Test programs named and registered as the project's: one test per process share.
foreach(name db otro)
  add_executable(imputaciones_test_${name} prueba.c)
  set_target_properties(imputaciones_test_${name} PROPERTIES OUTPUT_NAME test_${name})
  foreach(shard 0 1)
    add_test(NAME test_${name}_${shard} COMMAND imputaciones_test_${name})
  endforeach()
endforeach()
add_executable(imputaciones_test_pantalla prueba.c)
set_target_properties(imputaciones_test_pantalla PROPERTIES OUTPUT_NAME test_pantalla)
add_test(NAME test_pantalla_0 COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/lanzador.sh
  $<TARGET_FILE:imputaciones_test_pantalla>)
imputaciones_test_runs_programs(test_pantalla_0 imputaciones_test_pantalla)
]=])

# Runs a line as a shell reads it in the project's folder; its exit code and output.
function(run_line line)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env IMPUTACIONES_JOBS=1 sh -c "${line}"
    WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(rc "${rc}" PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
endfunction()

# The README's two lines, on a fresh tree: one program built, its tests run and pass.
foreach(line "bash scripts/build.sh test_db" "ctest --test-dir build -R test_db")
  run_line("${line}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "`${line}` failed (${rc}):\n${output}")
  endif()
endforeach()
if(NOT output MATCHES "test_db_0" OR NOT output MATCHES "test_db_1" OR output MATCHES "test_otro"
   OR NOT output MATCHES "100% tests passed")
  message(FATAL_ERROR "ctest -R test_db did not run just the built program's tests:\n${output}")
endif()
# "test" runs every registered test and builds nothing: the programs not built yet are "Not Run", the one
# behind the launcher without the launcher being started.
run_line("bash scripts/build.sh test")
if(rc EQUAL 0 OR NOT output MATCHES "test_otro_0 [^\n]*Not Run" OR NOT output MATCHES "test_pantalla_0 [^\n]*Not Run"
   OR EXISTS "${WORK_DIR}/lanzador_corrido")
  message(FATAL_ERROR "scripts/build.sh test did not report the programs not built as Not Run (${rc}):\n${output}")
endif()

# The script's arguments, and what the build tool prints when it did what they ask.
set(cases
  "eco|eco construido"
  "imputaciones_eco|eco construido"
  "all|eco construido"
  "help|imputaciones_eco"
  "test|100% tests passed"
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
