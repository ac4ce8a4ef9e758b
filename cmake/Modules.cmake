# The build's layers. Each module is one target, and each target sees only its own folders and the
# folders of the modules it links: a module's include folder lives in the build tree
# (layers/<target>/) and holds links to that module's source folders alone, so include lines keep
# their repository paths ("engine/core/Time.h") while an include that runs the wrong way (engine/
# into game/, game/ into app/) finds no such file and fails to build.
#
# Adding a module (say session/, between the game and the front ends):
#   quorvane_glob(SESSION_SOURCES .)                      # in session/CMakeLists.txt
#   add_library(quorvane_session STATIC ${SESSION_SOURCES})
#   quorvane_layer(quorvane_session session)
#   target_link_libraries(quorvane_session PUBLIC quorvane_game)
# then add_subdirectory(session) in the top CMakeLists.txt after game, link it from the front ends,
# and add its wrong-way probes to tests/layers/LayerProbes.cmake.

# quorvane_layer(<target> <folder>...): <target> (and whoever links it) sees the named folders of
# the repository, at their repository paths, and nothing else of it.
function(quorvane_layer target)
  set(layer ${CMAKE_BINARY_DIR}/layers/${target})
  foreach(folder IN LISTS ARGN)
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder})
      message(FATAL_ERROR "quorvane_layer(${target}): ${folder} is not a folder of the repository")
    endif()
    get_filename_component(parent ${layer}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${layer}/${folder} SYMBOLIC RESULT failed)
    if(failed)
      message(FATAL_ERROR "quorvane_layer(${target}): cannot link ${layer}/${folder}: ${failed}")
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${layer})
  else()
    target_include_directories(${target} PUBLIC ${layer})
  endif()
endfunction()

# quorvane_borrow(<target> <file>...): single headers of a module <target> may not link, for a
# dependency that has not found its proper module yet. Each one is a debt: say why beside the call.
function(quorvane_borrow target)
  set(layer ${CMAKE_BINARY_DIR}/layers/${target}-borrowed)
  foreach(file IN LISTS ARGN)
    get_filename_component(parent ${layer}/${file} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${file} ${layer}/${file} SYMBOLIC RESULT failed)
    if(failed)
      message(FATAL_ERROR "quorvane_borrow(${target}): cannot link ${layer}/${file}: ${failed}")
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${layer})
endfunction()
