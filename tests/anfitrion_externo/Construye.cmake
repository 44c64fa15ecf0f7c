# Configures and builds the host project with the compiler and flags of the tree that runs it: the
# tree's build does it after the libraries the host links (target
# imputaciones_anfitrion_externo_construido), so the test anfitrion_externo (Prueba.cmake, which runs
# this first) finds nothing left to build. Run with cmake -P and:
#   HOST_SOURCE_DIR, HOST_BINARY_DIR    the host project and its build
#   CHECKOUT_BINARY_DIR                 where the host builds this checkout
#   GENERATOR, CXX_COMPILER, C_COMPILER, BUILD_TYPE, CXX_FLAGS, CXX_FLAGS_CONFIG, C_FLAGS, C_FLAGS_CONFIG,
#   IMPUTACIONES_WARNINGS_AS_ERRORS, IMPUTACIONES_USE_PRECOMPILED_HEADERS, COMPILER_CACHE (may be empty), JOBS
cmake_minimum_required(VERSION 3.25)

# Runs a command and shows its output only when it fails.
function(run_quietly)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT rc EQUAL 0)
    string(JOIN " " command ${ARGN})
    message(FATAL_ERROR "${command}: ${rc}\n${output}")
  endif()
endfunction()

# The checkout's sources are compiled from CHECKOUT_BINARY_DIR, a sibling of the test's own tree, so
# that every path on their command lines (sources, include folders, the shared precompiled header, the
# meta-object compiler's output) reads the same relative to the folder the compiler runs in as in the
# test's tree: they hit what that tree's build stored in the compiler cache, and the host costs a few
# links instead of a second build of the libraries (lanzador.sh).
set(launcher "")
if(COMPILER_CACHE)
  set(launcher bash ${CMAKE_CURRENT_LIST_DIR}/lanzador.sh ${CHECKOUT_BINARY_DIR} ${COMPILER_CACHE})
endif()
string(TOUPPER "${BUILD_TYPE}" config)
file(MAKE_DIRECTORY ${HOST_BINARY_DIR} ${CHECKOUT_BINARY_DIR})
# The checkout's options are its own (IMPUTACIONES_...): the tree's values, so that the command lines match
# its own, and its tests on, as a host that runs them beside its own has them (the host's own test
# program is built with Qt's test library as Qt gives it). The host's options of generic names are the
# host's (its CMakeLists.txt).
set(initial_cache "
set(CMAKE_CXX_COMPILER [[${CXX_COMPILER}]] CACHE FILEPATH \"\" FORCE)
set(CMAKE_C_COMPILER [[${C_COMPILER}]] CACHE FILEPATH \"\" FORCE)
set(CMAKE_BUILD_TYPE [[${BUILD_TYPE}]] CACHE STRING \"\" FORCE)
set(CMAKE_CXX_FLAGS [[${CXX_FLAGS}]] CACHE STRING \"\" FORCE)
set(CMAKE_CXX_FLAGS_${config} [[${CXX_FLAGS_CONFIG}]] CACHE STRING \"\" FORCE)
set(CMAKE_C_FLAGS [[${C_FLAGS}]] CACHE STRING \"\" FORCE)
set(CMAKE_C_FLAGS_${config} [[${C_FLAGS_CONFIG}]] CACHE STRING \"\" FORCE)
set(IMPUTACIONES_WARNINGS_AS_ERRORS [[${IMPUTACIONES_WARNINGS_AS_ERRORS}]] CACHE BOOL \"\" FORCE)
set(IMPUTACIONES_USE_PRECOMPILED_HEADERS [[${IMPUTACIONES_USE_PRECOMPILED_HEADERS}]] CACHE BOOL \"\" FORCE)
set(IMPUTACIONES_BUILD_TESTING ON CACHE BOOL \"\" FORCE)
set(IMPUTACIONES_BINARY_DIR [[${CHECKOUT_BINARY_DIR}]] CACHE PATH \"\" FORCE)
set(IMPUTACIONES_LAUNCHER [[${launcher}]] CACHE STRING \"\" FORCE)
")
# Configured again only when the settings changed or the last configuration did not finish; the build
# configures again by itself when a CMakeLists.txt changed.
set(configured ${HOST_BINARY_DIR}/configurado.cmake)
set(previous "")
if(EXISTS ${configured})
  file(READ ${configured} previous)
endif()
if(NOT previous STREQUAL initial_cache OR NOT EXISTS ${HOST_BINARY_DIR}/CMakeCache.txt)
  file(REMOVE ${configured})
  file(WRITE ${HOST_BINARY_DIR}/inicial.cmake "${initial_cache}")
  run_quietly(${CMAKE_COMMAND} -C ${HOST_BINARY_DIR}/inicial.cmake -S ${HOST_SOURCE_DIR} -B ${HOST_BINARY_DIR}
    -G ${GENERATOR})
  file(WRITE ${configured} "${initial_cache}")
endif()
# The host's programs and what they link; the checkout's other libraries and its tests are the test's
# tree's own.
run_quietly(${CMAKE_COMMAND} --build ${HOST_BINARY_DIR} -j ${JOBS} --target anfitrion_externo prueba_del_anfitrion)
