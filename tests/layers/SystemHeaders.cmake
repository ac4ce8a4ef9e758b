# The system libraries' headers stay in the module that wraps each library. Include folders cannot
# hold these back (they live in /usr/include, or in emscripten's sysroot), so this reads the
# sources: -DSOURCE_DIR=<repository>. A table of what is included, and the folders it may be in.
#
#   name @ include pattern (after #include < or ") @ folders allowed to include it
set(rules
  "SQLite@sqlite3\\.h@store"
  "libcurl@curl/@net"
  "SDL@SDL@platform/sdl,bench/window"
  "GL@(GL|GLES[23]?|EGL|KHR)/@platform/gl"
  "emscripten@(emscripten|GLFW)@web,net/web,engine/os/web")
set(scanned engine store net game session platform app web bench fuzz)

set(failures)
set(files)
foreach(folder IN LISTS scanned)
  file(GLOB_RECURSE found ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  list(APPEND files ${found})
endforeach()
foreach(rule IN LISTS rules)
  string(REPLACE "@" ";" fields "${rule}")
  list(GET fields 0 name)
  list(GET fields 1 pattern)
  list(GET fields 2 allowed)
  string(REPLACE "," ";" allowed "${allowed}")
  list(JOIN allowed ", " allowedText)
  foreach(path IN LISTS files)
    file(RELATIVE_PATH relative ${SOURCE_DIR} ${path})
    set(inside FALSE)
    foreach(folder IN LISTS allowed)
      string(FIND "${relative}" "${folder}/" at)
      if(at EQUAL 0)
        set(inside TRUE)
      endif()
    endforeach()
    if(inside)
      continue()
    endif()
    file(STRINGS ${path} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]${pattern}")
    foreach(hit IN LISTS hits)
      string(STRIP "${hit}" hit)
      list(APPEND failures "${relative}: ${hit} (${name} belongs to ${allowedText} only)")
    endforeach()
  endforeach()
endforeach()
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "system headers outside their module:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "${count} sources read: every system library's headers stay in its module")
