# Each library takes every source under its folders, so adding a file needs no CMake edit.
function(quorvane_glob out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# The same, less the browser backends: a folder that has one keeps it in web/, compiled in its place
# by the browser build.
function(quorvane_platform_sources out)
  quorvane_glob(found ${ARGN})
  list(FILTER found EXCLUDE REGEX "/web/[^/]*\\.cpp$")
  set(${out} ${found} PARENT_SCOPE)
endfunction()
