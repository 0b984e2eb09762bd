cmake_minimum_required(VERSION 3.25)
# Refuses an include of a layer that LAYER does not use: run as
#   cmake -DLAYER=<folder> -DUSES=<layers> -DLAYERS=<all layers>
#         -DFILES=<file listing the sources> -DSTAMP=<file> -P CheckLayerIncludes.cmake
# An include "<folder>/..." whose folder is a layer must name LAYER itself
# or one of USES; any other include (Qt's, the standard library's, a file
# beside the source) is not a layer's.
file(STRINGS ${FILES} _files)
set(_allowed ${LAYER} ${USES})
set(_faults "")
foreach(_file IN LISTS _files)
  if(_file STREQUAL "")
    continue()
  endif()
  file(STRINGS ${_file} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(_line IN LISTS _includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*" "\\1" _layer "${_line}")
    if(_layer IN_LIST LAYERS AND NOT _layer IN_LIST _allowed)
      string(STRIP "${_line}" _line)
      list(APPEND _faults "  ${_file}: ${_line}")
    endif()
  endforeach()
endforeach()
if(_faults)
  string(REPLACE ";" "\n" _text "${_faults}")
  if(USES)
    string(REPLACE ";" ", " _uses "${USES}")
  else()
    set(_uses "no other layer")
  endif()
  message(FATAL_ERROR "Layer ${LAYER} may include only its own headers and those of ${_uses}:\n${_text}")
endif()
file(TOUCH ${STAMP})
