# One library per layer of src/. A layer's folder holds its sources; it may
# include headers of its own folder and of the layers it names in USES, and
# links exactly those. The build refuses an include from any other layer
# (cmake/CheckLayerIncludes.cmake runs before the layer compiles), so the
# order of the layers is kept by the build, not by memory.
#
#   kestrane_layer(<folder> [USES <layer>...] [LINKS <target>...]
#                  [SOURCES <file>...] [EXCLUDE <regex>] [ALSO_CHECK <file>...])
#
# Without SOURCES every .cpp and .h under the folder is the layer's.
# ALSO_CHECK names files of the folder that are not in the library (a
# program's main) but keep to its includes all the same.
# The target is kestrane_<folder>; its public include folder is src/, so
# every include names its layer ("format/Writer.h").
set(KESTRANE_LAYERS config zone format check map document ui cli)
set(KESTRANE_CHECK_LAYER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/CheckLayerIncludes.cmake)

function(kestrane_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 L "" "EXCLUDE" "USES;LINKS;SOURCES;ALSO_CHECK")
  set(_dir ${KESTRANE_SRC_DIR}/${folder})
  if(L_SOURCES)
    set(_srcs ${L_SOURCES})
  else()
    file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${_dir}/*.cpp ${_dir}/*.h)
  endif()
  if(L_EXCLUDE)
    list(FILTER _srcs EXCLUDE REGEX "${L_EXCLUDE}")
  endif()
  foreach(_use IN LISTS L_USES)
    if(NOT _use IN_LIST KESTRANE_LAYERS)
      message(FATAL_ERROR "layer ${folder} uses ${_use}, which is no layer")
    endif()
    if(NOT TARGET kestrane_${_use})
      message(FATAL_ERROR "layer ${folder} uses ${_use}, which must be defined before it")
    endif()
  endforeach()
  set(_target kestrane_${folder})
  add_library(${_target} STATIC ${_srcs})
  target_include_directories(${_target} PUBLIC ${KESTRANE_SRC_DIR})
  foreach(_use IN LISTS L_USES)
    target_link_libraries(${_target} PUBLIC kestrane_${_use})
  endforeach()
  target_link_libraries(${_target} PUBLIC ${L_LINKS})

  # The include check: every file of the layer, before anything compiles.
  set(_list ${CMAKE_CURRENT_BINARY_DIR}/${_target}_files.txt)
  set(_checked ${_srcs})
  foreach(_also IN LISTS L_ALSO_CHECK)
    list(APPEND _checked ${_dir}/${_also})
  endforeach()
  string(REPLACE ";" "\n" _lines "${_checked}")
  file(WRITE ${_list}.new "${_lines}\n")
  file(COPY_FILE ${_list}.new ${_list} ONLY_IF_DIFFERENT)
  set(_stamp ${CMAKE_CURRENT_BINARY_DIR}/${_target}_layering.stamp)
  add_custom_command(OUTPUT ${_stamp}
    COMMAND ${CMAKE_COMMAND} -DLAYER=${folder} "-DUSES=${L_USES}" "-DLAYERS=${KESTRANE_LAYERS}"
            -DFILES=${_list} -DSTAMP=${_stamp} -P ${KESTRANE_CHECK_LAYER_SCRIPT}
    DEPENDS ${_checked} ${_list} ${KESTRANE_CHECK_LAYER_SCRIPT}
    COMMENT "Checking the includes of layer ${folder}"
    VERBATIM)
  add_custom_target(${_target}_layering DEPENDS ${_stamp})
  add_dependencies(${_target} ${_target}_layering)
endfunction()
