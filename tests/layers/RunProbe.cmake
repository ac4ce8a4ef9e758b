# One probe of LayerProbes.cmake: -DCOMPILER=… -DINCLUDES=<file of include folders, one a line>
# -DHEADER=engine/core/Time.h -DEXPECT=builds|fails -DWORK=<folder for the probe's source>
file(STRINGS ${INCLUDES} folders)
set(flags)
foreach(folder IN LISTS folders)
  if(folder)
    list(APPEND flags -I${folder})
  endif()
endforeach()
string(MAKE_C_IDENTIFIER ${HEADER} stem)
set(source ${WORK}/${stem}.cpp)
file(WRITE ${source} "#include \"${HEADER}\"\n")
execute_process(COMMAND ${COMPILER} -std=c++20 -E ${flags} ${source} -o ${WORK}/${stem}.i
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(status EQUAL 0)
  set(outcome builds)
else()
  set(outcome fails)
endif()
if(NOT outcome STREQUAL EXPECT)
  message(FATAL_ERROR "#include \"${HEADER}\" ${outcome}, expected it to ${EXPECT}, with the include folders:\n"
                      "  ${folders}\n${errors}")
endif()
message(STATUS "#include \"${HEADER}\" ${outcome}, as expected")
