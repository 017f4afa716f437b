# cmake -DFOLDER=<folder> -DSTAMP=<file> -DSOURCES=<a;b;...> -P CheckLayerIncludes.cmake
#
# The include path of a layer library holds only its own folder, but a
# relative ("../canvas/...") or absolute include would still reach past it:
# such an include fails the build.
foreach(source ${SOURCES})
  file(STRINGS ${source} escapes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](\\.\\./|/)")
  if(escapes)
    message(FATAL_ERROR "${source} includes from outside ${FOLDER}/: ${escapes}")
  endif()
endforeach()
file(TOUCH ${STAMP})
