# The programs a registered test runs, for CTest. A test program registered as a test's command that is
# not built yet is reported "Not Run" by CTest at once; a test that reaches its programs through a
# launcher or a script would instead start them and fail on the missing file ("No such file or
# directory"), or build what it lacks first. Such a test names its programs (targets of this tree or
# files), and CTest reports it "Not Run" at once while one of them is missing. Included by tests/.
function(imputaciones_test_runs_programs test)
  set(files "")
  foreach(program IN LISTS ARGN)
    if(TARGET ${program})
      list(APPEND files $<TARGET_FILE:${program}>)
    else()
      list(APPEND files ${program})
    endif()
  endforeach()
  set_property(TEST ${test} APPEND PROPERTY REQUIRED_FILES ${files})
endfunction()
