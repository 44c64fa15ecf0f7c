# The test anfitrion_externo: configures and builds the host project beside it with the compiler and
# flags of the tree that runs the test, makes the demo company with that tree's demo_db and starts the
# host offscreen on it, signed in as DEMO. Run with cmake -P and:
#   HOST_SOURCE_DIR, HOST_BINARY_DIR    the host project and its build
#   CHECKOUT_BINARY_DIR                 where the host builds this checkout
#   GENERATOR, CXX_COMPILER, C_COMPILER, BUILD_TYPE, CXX_FLAGS, CXX_FLAGS_CONFIG, C_FLAGS, C_FLAGS_CONFIG,
#   WARNINGS_AS_ERRORS, USE_PRECOMPILED_HEADERS, CCACHE_PROGRAM (may be empty), JOBS, DEMO_DB
cmake_minimum_required(VERSION 3.25)

# The checkout's sources are compiled from CHECKOUT_BINARY_DIR, a sibling of the test's own tree, so
# that every path on their command lines (sources, include folders, the shared precompiled header, the
# meta-object compiler's output) reads the same relative to the folder the compiler runs in as in the
# test's tree: with the compiler cache's base folder at the checkout they hit what that tree's build
# stored, and the host costs a few links instead of a second build of the libraries. The compiler
# writes their dependency lists relative to that folder, which the host's build reads as relative to
# its own: they are compiled again (hits) at every run of the test.
set(launcher "")
if(CCACHE_PROGRAM)
  set(launcher env --chdir=${CHECKOUT_BINARY_DIR} ${CCACHE_PROGRAM})
endif()
string(TOUPPER "${BUILD_TYPE}" config)
file(MAKE_DIRECTORY ${HOST_BINARY_DIR} ${CHECKOUT_BINARY_DIR})
file(WRITE ${HOST_BINARY_DIR}/inicial.cmake "
set(CMAKE_CXX_COMPILER [[${CXX_COMPILER}]] CACHE FILEPATH \"\")
set(CMAKE_C_COMPILER [[${C_COMPILER}]] CACHE FILEPATH \"\")
set(CMAKE_BUILD_TYPE [[${BUILD_TYPE}]] CACHE STRING \"\")
set(CMAKE_CXX_FLAGS [[${CXX_FLAGS}]] CACHE STRING \"\")
set(CMAKE_CXX_FLAGS_${config} [[${CXX_FLAGS_CONFIG}]] CACHE STRING \"\")
set(CMAKE_C_FLAGS [[${C_FLAGS}]] CACHE STRING \"\")
set(CMAKE_C_FLAGS_${config} [[${C_FLAGS_CONFIG}]] CACHE STRING \"\")
set(WARNINGS_AS_ERRORS [[${WARNINGS_AS_ERRORS}]] CACHE BOOL \"\")
set(USE_PRECOMPILED_HEADERS [[${USE_PRECOMPILED_HEADERS}]] CACHE BOOL \"\")
set(IMPUTACIONES_BINARY_DIR [[${CHECKOUT_BINARY_DIR}]] CACHE PATH \"\")
set(IMPUTACIONES_LAUNCHER [[${launcher}]] CACHE STRING \"\")
")
execute_process(COMMAND ${CMAKE_COMMAND} -C ${HOST_BINARY_DIR}/inicial.cmake -S ${HOST_SOURCE_DIR} -B ${HOST_BINARY_DIR}
  -G ${GENERATOR} COMMAND_ERROR_IS_FATAL ANY)
# The host's program and what it links; the checkout's other libraries are the test's tree's own.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${HOST_BINARY_DIR} -j ${JOBS} --target anfitrion_externo
  COMMAND_ERROR_IS_FATAL ANY)

# The demo company and its statistics database, as scripts/demo.sh makes them.
set(demo ${HOST_BINARY_DIR}/demo)
file(REMOVE_RECURSE ${demo})
file(MAKE_DIRECTORY ${demo})
execute_process(COMMAND ${DEMO_DB} --folder ${demo} --database EMPRESA COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${DEMO_DB} --folder ${demo} --database VX_ESTADISTICAS --schema-only COMMAND_ERROR_IS_FATAL ANY)

execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen IMPUTACIONES_PASSWORD=demo
    IMPUTACIONES_KEYFILE=${demo}/clave.key
    ${HOST_BINARY_DIR}/anfitrion_externo "@Server=sqlite:${demo};@DbName=EMPRESA;@Usuario=DEMO;"
  COMMAND_ERROR_IS_FATAL ANY)
