# Writes the shader files into one C++ source as string constants (cmake -P, so that the browser's
# cross build needs no program built for the host):
#
#   cmake -DOUTPUT=<file.cpp> -DSHADERS=<a.vert;b.frag;...> -P EmbedShaders.cmake
#
# `mesh.vert` becomes `platform::shaders::MeshVertex`, `mesh.frag` `MeshFragment`; `.glsl` files are
# pieces for others to include. A line `#include "name"` is replaced by that file of the same folder, once per including file, so
# the driver sees one self-contained text (GLSL ES knows no include).
cmake_minimum_required(VERSION 3.25)

function(shader_text path out)
  file(READ ${path} text)
  get_filename_component(folder ${path} DIRECTORY)
  string(REGEX MATCHALL "#include \"[^\"]+\"" includes "${text}")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "#include \"([^\"]+)\"" "\\1" name "${line}")
    if(NOT EXISTS ${folder}/${name})
      message(FATAL_ERROR "${path}: no shader file ${name} to include")
    endif()
    file(READ ${folder}/${name} included)
    string(REPLACE "${line}\n" "${included}" text "${text}")
  endforeach()
  if(text MATCHES "\\)glsl\"")
    message(FATAL_ERROR "${path}: the text holds the literal's end marker )glsl\"")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(shader_name path out)
  get_filename_component(stem ${path} NAME_WE)
  get_filename_component(ext ${path} LAST_EXT)
  string(REPLACE "-" "_" stem ${stem})
  string(REPLACE "_" ";" words ${stem})
  set(name "")
  foreach(word IN LISTS words)
    string(SUBSTRING ${word} 0 1 first)
    string(SUBSTRING ${word} 1 -1 rest)
    string(TOUPPER ${first} first)
    string(APPEND name ${first}${rest})
  endforeach()
  if(ext STREQUAL ".vert")
    string(APPEND name Vertex)
  elseif(ext STREQUAL ".frag")
    string(APPEND name Fragment)
  else()
    set(name "")
  endif()
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

set(source "// Written by platform/gl/EmbedShaders.cmake from platform/gl/shaders: edit those files.\n")
string(APPEND source "#include \"ShaderSources.h\"\n\nnamespace platform::shaders {\n")
foreach(path IN LISTS SHADERS)
  shader_text(${path} text)
  shader_name(${path} name)
  if("${name}" STREQUAL "")
    continue()
  endif()
  string(APPEND source "\nconst char* const ${name} = R\"glsl(${text})glsl\";\n")
endforeach()
string(APPEND source "\n} // namespace platform::shaders\n")

# Rewritten only when it changes, so that touching a shader file alone rebuilds nothing else.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL source)
  file(WRITE ${OUTPUT} "${source}")
endif()
