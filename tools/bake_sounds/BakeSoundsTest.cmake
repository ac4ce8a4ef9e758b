# The sound baker on a folder of its own: a made-up clip and a designer's WAV come out as Ogg
# Vorbis, the WAV goes, a file there is kept unless forced, and a clip it cannot make fails.
#   cmake -DBAKER=<quorvane_bake_sounds> -DWORK=<scratch folder> -P BakeSoundsTest.cmake
find_program(OGGENC oggenc)
if(NOT OGGENC)
  message("oggenc is not installed (vorbis-tools): skipped")
  cmake_language(EXIT 77)
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(bake expect)
  execute_process(COMMAND ${BAKER} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect STREQUAL "ok" AND NOT code EQUAL 0)
    message(FATAL_ERROR "quorvane_bake_sounds ${ARGN} failed (${code}): ${out}${err}")
  elseif(expect STREQUAL "fails" AND code EQUAL 0)
    message(FATAL_ERROR "quorvane_bake_sounds ${ARGN} should have failed: ${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(expect_ogg file)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} was not written")
  endif()
  file(READ ${file} magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "4f676753")
    message(FATAL_ERROR "${file} is not an Ogg stream (starts ${magic})")
  endif()
endfunction()

# A designer's new clip: a 16-bit PCM WAV (the made-up Click, baked and read back by oggdec).
bake(ok ${WORK}/synth Click)
file(RENAME ${WORK}/synth/Click.ogg ${WORK}/Click-baked.ogg)
find_program(OGGDEC oggdec)
execute_process(COMMAND ${OGGDEC} --quiet --output ${WORK}/synth/Whoosh.wav ${WORK}/Click-baked.ogg RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "oggdec could not read the baked clip back")
endif()

# One command takes the new clip.
bake(ok ${WORK}/synth Whoosh)
expect_ogg(${WORK}/synth/Whoosh.ogg)
if(EXISTS ${WORK}/synth/Whoosh.wav)
  message(FATAL_ERROR "the converted WAV is still there")
endif()

# A file there is a designer's until forced.
file(WRITE ${WORK}/synth/Jump.ogg "a designer's")
bake(ok ${WORK}/synth Jump)
file(READ ${WORK}/synth/Jump.ogg kept)
if(NOT kept STREQUAL "a designer's")
  message(FATAL_ERROR "an existing clip was baked over without --force")
endif()
bake(ok --force ${WORK}/synth Jump)
expect_ogg(${WORK}/synth/Jump.ogg)

# Nothing to make it from, and a WAV the encoder cannot read: both fail, and leave nothing behind.
bake(fails ${WORK}/synth Fanfare)
file(WRITE ${WORK}/synth/Broken.wav "not a sound")
bake(fails ${WORK}/synth Broken)
file(GLOB left ${WORK}/synth/*.part ${WORK}/synth/Fanfare.* ${WORK}/synth/Broken.ogg)
if(left)
  message(FATAL_ERROR "a failed bake left files: ${left}")
endif()
file(REMOVE_RECURSE ${WORK})
