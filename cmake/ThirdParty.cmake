# The libraries the modules link, by the same target names in both builds, so each module's
# CMakeLists.txt serves the desktop and the browser alike.
if(NOT QUORVANE_WEB)
  find_package(PkgConfig REQUIRED)
  find_package(SQLite3 REQUIRED)
  find_package(nlohmann_json 3 REQUIRED)
  find_package(fmt REQUIRED)
  find_package(CLI11 CONFIG REQUIRED)
  find_package(CURL REQUIRED)
  find_package(Threads REQUIRED)
  pkg_check_modules(STB REQUIRED IMPORTED_TARGET GLOBAL stb)
  add_library(quorvane::stb ALIAS PkgConfig::STB)
  return()
endif()

# The browser build: Debian's emscripten, with only what emscripten itself ships (GLFW and WebGL 2,
# OpenAL over Web Audio, IDBFS, fetch); SQLite and libcurl have no stand-ins, the store and the
# network modules choose their browser backends instead. Nothing is downloaded: no emscripten ports.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "QUORVANE_WEB needs the emscripten toolchain: configure with emcmake (see web/CMakeLists.txt)")
endif()

# Everything shares C++ exceptions (content errors are exceptions), fmt without its compiled part,
# and the shims for what emscripten's libc++ 13 lacks.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/web/compat)
add_compile_definitions(FMT_HEADER_ONLY=1)
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Header-only libraries from the host's Debian packages. The host's /usr/include cannot be on the
# include path (its libc headers would shadow emscripten's), so each library gets a folder of its own
# holding a copy of its headers alone (a copy, not a link: the build tree holds no linked include
# folder; configure refreshes it when a package update changes the host's files).
set(HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
function(quorvane_host_library target)
  string(REPLACE "::" "_" plain ${target})
  set(dir ${HOST_INCLUDE}/${plain})
  file(MAKE_DIRECTORY ${dir})
  foreach(path IN LISTS ARGN)
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "${path} is missing: install the Debian package that ships it (scripts/packages.txt)")
    endif()
    file(COPY ${path} DESTINATION ${dir})
  endforeach()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${dir}
                                             INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${dir})
endfunction()
quorvane_host_library(nlohmann_json::nlohmann_json /usr/include/nlohmann)
quorvane_host_library(fmt::fmt /usr/include/fmt)
quorvane_host_library(CLI11::CLI11 /usr/include/CLI)
# The browser front end compiles stb's implementation itself (web/StbImplementation.cpp).
quorvane_host_library(quorvane::stb /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h
                                    /usr/include/stb/stb_truetype.h /usr/include/stb/stb_vorbis.h)
# No threads in the page: the modules that start one on the desktop have browser backends.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
