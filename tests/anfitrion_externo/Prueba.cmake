# The test anfitrion_externo: builds the host project beside the tree that runs the test (Construye.cmake,
# which takes the same arguments; the tree's build has done it already), makes the demo company with
# that tree's demo_db and starts the host offscreen on it, signed in as DEMO. A second configuration of
# the host, not built, shows that the host's options of generic names change nothing in the checkout.
# Run with cmake -P, the arguments of Construye.cmake and:
#   DEMO_DB                             the tree's demo_db
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/Construye.cmake)

# The names of the targets a configured tree defines, from CMake's file API.
function(targets_of tree out)
  file(GLOB indexes ${tree}/.cmake/api/v1/reply/index-*.json)
  list(SORT indexes)
  list(POP_BACK indexes index)
  file(READ ${index} text)
  string(JSON model GET "${text}" reply codemodel-v2 jsonFile)
  file(READ ${tree}/.cmake/api/v1/reply/${model} text)
  string(JSON count LENGTH "${text}" configurations 0 targets)
  set(names "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON name GET "${text}" configurations 0 targets ${i} name)
    list(APPEND names ${name})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# The host's generic options (its CMakeLists.txt) ask for tests, benchmarks, programs, static checks and
# warnings as errors, and no precompiled headers: the checkout, with its own options as a host gets
# them, still builds its libraries only, without -Werror and with its precompiled header.
set(options_tree ${HOST_BINARY_DIR}-opciones)
file(REMOVE_RECURSE ${options_tree})
file(WRITE ${options_tree}/.cmake/api/v1/query/codemodel-v2 "")
run_quietly(${CMAKE_COMMAND} -S ${HOST_SOURCE_DIR} -B ${options_tree} -G ${GENERATOR}
  -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_BUILD_TYPE=${BUILD_TYPE})
targets_of(${options_tree} targets)
set(ours_not_asked_for ${targets})
list(FILTER ours_not_asked_for EXCLUDE REGEX "_autogen")
list(FILTER ours_not_asked_for INCLUDE REGEX
  "^(test_.*|bench_.*|imputaciones|imputaciones_sqlite|demo_db|headers_stand_alone|programa_lanzado)$")
if(ours_not_asked_for)
  message(FATAL_ERROR "The host's options built the checkout's ${ours_not_asked_for}")
endif()
if(NOT "articles" IN_LIST targets OR NOT "stock" IN_LIST targets)
  message(FATAL_ERROR "The host has no targets articles and stock: ${targets}")
endif()
file(READ ${options_tree}/compile_commands.json commands)
if(commands MATCHES "-Werror")
  message(FATAL_ERROR "The host's WARNINGS_AS_ERRORS reached the checkout's compile commands")
endif()
if(NOT commands MATCHES "cmake_pch\\.hxx")
  message(FATAL_ERROR "The host's USE_PRECOMPILED_HEADERS took the checkout's precompiled header away")
endif()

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
