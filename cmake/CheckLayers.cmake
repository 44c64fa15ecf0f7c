# Fails when a library includes a header of a library above it. Run by CTest:
#   cmake -DSOURCE_DIR=<repository> -P cmake/CheckLayers.cmake
# A library goes by its folder of src/ (the folder ui/ is the library imputaciones_ui, imputaciones::ui).
# The order is the one of the libraries' links: platform <- db <- ui, session <- lookup, vouchers,
# grid, accounting <- workbench and the other windows <- app. The database layer's dialogs get the
# style engine as a start-up link, not by including it. Libraries of one tier may include one
# another only as their CMake links allow; the tier itself is what this check keeps.
set(LAYER_platform 0)
set(LAYER_db 1)
set(LAYER_ui 2)
set(LAYER_session 2)
set(LAYER_lookup 3)
set(LAYER_vouchers 3)
set(LAYER_lots 3)
set(LAYER_stock 3)
set(LAYER_voucher_detail 3)
set(LAYER_grid 3)
set(LAYER_accounting 3)
set(LAYER_workbench 4)
set(LAYER_article_services 4)
set(LAYER_articles 5)
set(LAYER_app 5)

set(violations "")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp
     ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/app/*.cpp)
foreach(source IN LISTS sources)
  if(source MATCHES "^app/")
    set(library app)
  else()
    string(REGEX REPLACE "^src/([^/]+)/.*" "\\1" library "${source}")
  endif()
  if(NOT DEFINED LAYER_${library})
    string(APPEND violations "\n  ${source}: folder '${library}' has no layer in cmake/CheckLayers.cmake")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*" "\\1" target "${line}")
    if(DEFINED LAYER_${target} AND LAYER_${target} GREATER LAYER_${library})
      string(APPEND violations "\n  ${source} (${library}) includes ${target}: ${line}")
    endif()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "A lower library includes a higher one:${violations}")
endif()
message(STATUS "Layers hold: no library includes a higher one (${CMAKE_CURRENT_LIST_FILE})")
