# The build's layers. Each module is one folder and one target (app/ holds two): its public headers
# live under <folder>/include/<include path>/, the headers only its own sources use stay beside them.
# The module's target gives the include folder to whoever links it and keeps the folder itself
# private, so include lines of public headers keep their full paths ("engine/core/Time.h"), private
# ones read from the module's folder ("level/LevelBoot.h"), and an include that runs the wrong
# way (engine/ into game/, game/ into app/) finds no such file and fails to build.
#
# Adding a module (say session/, between the game and the front ends):
#   quorvane_glob(SESSION_SOURCES .)                      # in session/CMakeLists.txt
#   add_library(quorvane_session STATIC ${SESSION_SOURCES})
#   quorvane_module(quorvane_session)
#   target_link_libraries(quorvane_session PUBLIC quorvane_game)
# then add_subdirectory(session) in the top CMakeLists.txt after game, link it from the front ends,
# and add its wrong-way probes to tests/layers/LayerProbes.cmake.

# quorvane_module(<target> [<folder>]): <target> compiles with its module's folder (the current
# source folder unless named, relative to the repository) as a private include folder, and hands
# that folder's include/ to whoever links it. A program's include/ stays its own.
function(quorvane_module target)
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARGC GREATER 1)
    set(folder ${PROJECT_SOURCE_DIR}/${ARGV1})
  endif()
  if(NOT IS_DIRECTORY ${folder})
    message(FATAL_ERROR "quorvane_module(${target}): ${folder} is not a folder of the repository")
  endif()
  target_include_directories(${target} PRIVATE ${folder})
  set_property(GLOBAL APPEND PROPERTY QUORVANE_MODULE_FOLDERS ${folder})
  if(IS_DIRECTORY ${folder}/include)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_include_directories(${target} PRIVATE ${folder}/include)
    else()
      target_include_directories(${target} PUBLIC ${folder}/include)
    endif()
  endif()
endfunction()

# quorvane_white_box(<target>): tests, benchmarks and fuzz targets read any module's private
# headers at their repository paths ("game/level/LevelBoot.h"), and with them the folders of the
# modules made so far, where those headers find their neighbours. Nothing links such a target, so
# this widens no module. No two modules hold a private header at the same path
# (Layers.PrivateHeaderPathsAreUnique), so a neighbour is never taken from the wrong module.
function(quorvane_white_box target)
  get_property(folders GLOBAL PROPERTY QUORVANE_MODULE_FOLDERS)
  list(REMOVE_DUPLICATES folders)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${folders})
endfunction()
