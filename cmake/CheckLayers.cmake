# cmake -DZELMAR_ROOT=<source> [-DSTAMP=<file>] -P CheckLayers.cmake
# Fails when a file of a layer folder includes a header of a folder that is
# not below it (cmake/Layers.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

set(violations "")
foreach(layer ${ZELMAR_LAYERS})
  file(GLOB files ${ZELMAR_ROOT}/${layer}/*.h ${ZELMAR_ROOT}/${layer}/*.cpp)
  set(allowed ${layer} ${ZELMAR_BELOW_${layer}})
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
      string(REGEX REPLACE "/.*" "" folder "${header}")
      # Only the project's own folders are layers; other paths are libraries.
      list(FIND ZELMAR_LAYERS ${folder} known)
      if(known LESS 0)
        continue()
      endif()
      list(FIND allowed ${folder} ok)
      if(ok LESS 0)
        file(RELATIVE_PATH rel ${ZELMAR_ROOT} ${f})
        string(APPEND violations "  ${rel} includes \"${header}\": ${layer}/ may include only ${allowed}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that run against the layers (cmake/Layers.cmake):\n${violations}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
