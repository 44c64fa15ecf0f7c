# The test anfitrion_externo: builds the host project beside the tree that runs the test (Construye.cmake,
# which takes the same arguments; the tree's build has done it already), makes the demo company with
# that tree's demo_db and starts the host offscreen on it, signed in as DEMO. The host has targets of
# every name the checkout's targets once had, and links the checkout's libraries by their aliases
# (imputaciones::articles). Two more configurations of the host, not built, show that the host's
# options of generic names change nothing in the checkout, that none of the checkout's targets, all of
# them asked for, takes or links one of the host's, and that the host's variables of generic names
# (REAL_DISPLAY_LAUNCHER, CCACHE_PROGRAM, ...) reach none of the checkout's tests and build rules. The
# host program checks that its resources and the checkout's are all found; the host's own Qt test
# program, built with the checkout's tests on, that Qt's test library still gives it its folders.
# Run with cmake -P, the arguments of Construye.cmake and:
#   DEMO_DB                             the tree's demo_db
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/Construye.cmake)

# The names of the targets a configured tree defines, from CMake's file API: those of the host's own
# folder (`host`) and the checkout's (`checkout`).
function(targets_of tree host checkout)
  file(GLOB indexes ${tree}/.cmake/api/v1/reply/index-*.json)
  list(SORT indexes)
  list(POP_BACK indexes index)
  file(READ ${index} text)
  string(JSON model GET "${text}" reply codemodel-v2 jsonFile)
  file(READ ${tree}/.cmake/api/v1/reply/${model} text)
  string(JSON count LENGTH "${text}" configurations 0 targets)
  set(hosts "")
  set(checkouts "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON name GET "${text}" configurations 0 targets ${i} name)
    string(JSON directory GET "${text}" configurations 0 targets ${i} directoryIndex)
    string(JSON folder GET "${text}" configurations 0 directories ${directory} source)
    if(folder STREQUAL ".")
      list(APPEND hosts ${name})
    else()
      list(APPEND checkouts ${name})
    endif()
  endforeach()
  set(${host} ${hosts} PARENT_SCOPE)
  set(${checkout} ${checkouts} PARENT_SCOPE)
endfunction()

# Configures the host into a tree of its own, asking for the file API's targets, with the given options.
function(configure_host tree)
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/.cmake/api/v1/query/codemodel-v2 "")
  run_quietly(${CMAKE_COMMAND} -S ${HOST_SOURCE_DIR} -B ${tree} -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} ${ARGN})
endfunction()

# The host has targets of every name the checkout's targets once had (its CMakeLists.txt): the checkout's
# targets are all named its own, and none of them links one of the host's, whose definitions would then
# stand on a compile command of the checkout's sources. `out` receives the checkout's targets.
function(check_target_names tree out)
  targets_of(${tree} host checkout)
  foreach(name IN ITEMS anfitrion_externo ui db)
    if(NOT name IN_LIST host)
      message(FATAL_ERROR "The host has no target ${name} of its own: ${host}")
    endif()
  endforeach()
  set(unprefixed ${checkout})
  list(FILTER unprefixed EXCLUDE REGEX "^imputaciones(_.+)?$")
  if(unprefixed)
    message(FATAL_ERROR "The checkout's targets not named imputaciones_...: ${unprefixed}")
  endif()
  file(STRINGS ${tree}/compile_commands.json commands REGEX "OBJETIVO_DEL_ANFITRION_")
  foreach(command IN LISTS commands)
    string(FIND "${command}" " -c ${HOST_SOURCE_DIR}/" host_source)
    if(host_source EQUAL -1)
      string(REGEX MATCH "OBJETIVO_DEL_ANFITRION_[A-Za-z_]+" definition "${command}")
      message(FATAL_ERROR "A target of the checkout links the host's target of that name (${definition}):\n"
        "${command}")
    endif()
  endforeach()
  set(${out} ${checkout} PARENT_SCOPE)
endfunction()

# The host's generic options (its CMakeLists.txt) ask for tests, benchmarks, programs, static checks and
# warnings as errors, and no precompiled headers: the checkout, with its own options as a host gets
# them, still builds its libraries only, without -Werror and with its precompiled header.
set(options_tree ${HOST_BINARY_DIR}-opciones)
configure_host(${options_tree})
check_target_names(${options_tree} targets)
set(ours_not_asked_for ${targets})
list(FILTER ours_not_asked_for EXCLUDE REGEX "_autogen")
set(asked_for_only test_.* bench_.* sqlite demo_db headers_stand_alone programa_lanzado anfitrion_inicio
  anfitrion_externo_construido)
list(JOIN asked_for_only "|" asked_for_only)
list(FILTER ours_not_asked_for INCLUDE REGEX "^imputaciones(_(${asked_for_only}))?$")
if(ours_not_asked_for)
  message(FATAL_ERROR "The host's options built the checkout's ${ours_not_asked_for}")
endif()
if(NOT "imputaciones_articles" IN_LIST targets OR NOT "imputaciones_stock" IN_LIST targets)
  message(FATAL_ERROR "The checkout has no targets imputaciones_articles and imputaciones_stock: ${targets}")
endif()
file(READ ${options_tree}/compile_commands.json commands)
if(commands MATCHES "-Werror")
  message(FATAL_ERROR "The host's WARNINGS_AS_ERRORS reached the checkout's compile commands")
endif()
if(NOT commands MATCHES "cmake_pch\\.hxx")
  message(FATAL_ERROR "The host's USE_PRECOMPILED_HEADERS took the checkout's precompiled header away")
endif()

# Asked for everything it has (tests, benchmarks, programs, checks), the checkout still takes none of the
# host's names. Configured only: the test's tree builds and runs those.
set(everything_tree ${HOST_BINARY_DIR}-todo)
configure_host(${everything_tree} -DIMPUTACIONES_BUILD_TESTING=ON -DIMPUTACIONES_BUILD_BENCHMARKS=ON
  -DIMPUTACIONES_BUILD_PROGRAMS=ON -DIMPUTACIONES_STATIC_CHECKS=ON)
check_target_names(${everything_tree} targets)
foreach(name IN ITEMS imputaciones imputaciones_demo_db imputaciones_test_db imputaciones_bench_guardar)
  if(NOT name IN_LIST targets)
    message(FATAL_ERROR "Asked for everything, the checkout has no target ${name}: ${targets}")
  endif()
endforeach()
# The host's launcher of real-display tests, formatter and static checker are /bin/true, its compiler
# cache /bin/false (its CMakeLists.txt): the checkout's tests run as the checkout says (its window tests
# through its own launcher, the others directly) and its sources compile without the host's cache.
file(STRINGS ${everything_tree}/imputaciones/tests/CTestTestfile.cmake tests REGEX "^add_test")
foreach(test IN LISTS tests)
  if(test MATCHES "/bin/true")
    message(FATAL_ERROR "A test of the checkout runs through a program of the host's: ${test}")
  endif()
endforeach()
foreach(expected IN ITEMS [==[\[=\[test_ventanas_0\]=\] "[^"]*/ventanas/con_pantalla\.sh" "[^"]*/test_ventanas"\)]==]
    [==[\[=\[test_db_0\]=\] "[^"]*/test_db"\)]==])
  if(NOT tests MATCHES "add_test\\(${expected}")
    message(FATAL_ERROR "The checkout has no test add_test(${expected}) in ${everything_tree}/imputaciones/tests")
  endif()
endforeach()
file(STRINGS ${everything_tree}/CMakeFiles/rules.ninja host_cache REGEX "command = /bin/false ")
if(host_cache)
  list(GET host_cache 0 rule)
  message(FATAL_ERROR "The checkout compiles through the host's CCACHE_PROGRAM: ${rule}")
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

# The host's own test program, run from its build folder, which holds none of its test data.
execute_process(COMMAND ${HOST_BINARY_DIR}/prueba_del_anfitrion WORKING_DIRECTORY ${HOST_BINARY_DIR}
  COMMAND_ERROR_IS_FATAL ANY)
