# Each header of src/ changed in the commits of the three hours before the newest commit or in the
# working tree (scripts/changed-files.sh; every header without that history) compiles on its own: a
# source holding nothing but its include is built without the precompiled headers that would hide an
# include the header forgot. The sources name headers from src/ as the code does, so a fresh clone
# hits the compiler cache.
function(imputaciones_check_headers_stand_alone)
  execute_process(COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/changed-files.sh" "src/*.h"
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" RESULT_VARIABLE rc OUTPUT_VARIABLE changed ERROR_QUIET)
  if(rc EQUAL 0)
    string(REPLACE "\n" ";" headers "${changed}")
    list(FILTER headers INCLUDE REGEX "^src/.*\\.h$")
    list(TRANSFORM headers REPLACE "^src/" "")
  else()
    file(GLOB_RECURSE headers RELATIVE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/src/*.h")
  endif()
  list(SORT headers)
  set(sources "")
  foreach(header IN LISTS headers)
    string(MAKE_C_IDENTIFIER "${header}" stem)
    set(source "${PROJECT_BINARY_DIR}/headers_stand_alone/${stem}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "#include \"${header}\"\n" @ONLY)
    list(APPEND sources "${source}")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_library(imputaciones_headers_stand_alone OBJECT ${sources})
  # Every library, for the include folders and definitions their headers expect.
  target_link_libraries(imputaciones_headers_stand_alone PRIVATE ${ARGN} imputaciones_project_warnings)
  set_target_properties(imputaciones_headers_stand_alone PROPERTIES DISABLE_PRECOMPILE_HEADERS ON AUTOMOC OFF
    AUTOUIC OFF AUTORCC OFF)
endfunction()
