# Writes the service worker (sw.js) of the built site: the list of the site's files and a version
# made from their contents; and the list of the sounds in audio/ (audio/sounds.json) that the page
# fetches after the first frame. Run after every link:
#   cmake -DSITE=<site folder> -DTEMPLATE=<sw.js.in> -P MakeServiceWorker.cmake
file(GLOB sounds RELATIVE ${SITE}/audio ${SITE}/audio/*.ogg ${SITE}/audio/*.wav)
list(SORT sounds)
set(names "")
foreach(sound IN LISTS sounds)
  string(APPEND names "\"${sound}\", ")
endforeach()
string(REGEX REPLACE ", $" "" names "${names}")
file(WRITE ${SITE}/audio/sounds.json "[${names}]\n")

set(files index.html quorvane.js quorvane.wasm quorvane.data manifest.webmanifest quorvane-192.png quorvane-512.png
          quorvane-maskable-192.png quorvane-maskable-512.png audio/sounds.json)
foreach(sound IN LISTS sounds)
  list(APPEND files audio/${sound})
endforeach()
set(listed "")
set(digests "")
foreach(file IN LISTS files)
  if(NOT EXISTS ${SITE}/${file})
    message(FATAL_ERROR "the site lacks ${file}")
  endif()
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  string(APPEND listed "'${file}', ")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 QUORVANE_SITE_VERSION)
string(REGEX REPLACE ", $" "" QUORVANE_SITE_FILES "${listed}")
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
