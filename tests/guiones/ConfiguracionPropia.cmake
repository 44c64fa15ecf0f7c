# The README's two ways of telling the build scripts what to do, run as it writes them on a stand-in
# of this project (the options the scripts and the README name, one target): build/ configured with
# an option of the project's own before scripts/build.sh keeps that option, although the script
# configures the tree again at every run, and IMPUTACIONES_JOBS sets how many compiles run at once.
# Run with cmake -P and:
#   SOURCE_DIR  the checkout, whose scripts/build.sh is the one run
#   WORK_DIR    a folder of the test's own (emptied first)
cmake_minimum_required(VERSION 3.25)

set(project ${WORK_DIR}/proyecto)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${project}/scripts ${WORK_DIR}/bin)
file(COPY ${SOURCE_DIR}/scripts/build.sh DESTINATION ${project}/scripts)
file(WRITE ${project}/CMakeLists.txt [=[
cmake_minimum_required(VERSION 3.25)
project(Imputaciones NONE)
option(IMPUTACIONES_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
set(IMPUTACIONES_TEST_PROCESS_SHARDS 8 CACHE STRING "Processes each test program is split into")
add_custom_target(imputaciones_prueba ALL COMMAND ${CMAKE_COMMAND} -E true)
]=])
# The cmake the commands find first: it notes how it was called and hands the call on.
set(log ${WORK_DIR}/cmake.log)
file(WRITE ${WORK_DIR}/bin/cmake "#!/bin/sh\necho \"$*\" >> '${log}'\nexec '${CMAKE_COMMAND}' \"$@\"\n")
file(CHMOD ${WORK_DIR}/bin/cmake PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# Runs one line of the README in the stand-in's folder, as a shell reads it.
function(run_as_written line)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${WORK_DIR}/bin:$ENV{PATH}" sh -c "${line}"
    WORKING_DIRECTORY ${project} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "`${line}` failed (${result}):\n${output}")
  endif()
endfunction()

run_as_written("cmake -S . -B build -G Ninja -DIMPUTACIONES_TEST_PROCESS_SHARDS=0")
run_as_written("IMPUTACIONES_JOBS=2 bash scripts/build.sh")

file(STRINGS ${project}/build/CMakeCache.txt shards REGEX "^IMPUTACIONES_TEST_PROCESS_SHARDS:")
if(NOT shards STREQUAL "IMPUTACIONES_TEST_PROCESS_SHARDS:STRING=0")
  message(FATAL_ERROR "scripts/build.sh did not keep the option configured before it: ${shards}")
endif()
file(STRINGS ${log} builds REGEX "^--build ")
if(NOT builds STREQUAL "--build build -j2")
  message(FATAL_ERROR "IMPUTACIONES_JOBS=2 did not build with 2 compiles at once: ${builds}")
endif()
