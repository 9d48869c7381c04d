# Installs the build tree BUILD into an empty PREFIX, as a user's
# `cmake --install BUILD --prefix PREFIX` does, lists what landed there, and
# checks that the installed library and header are the build's own, byte for
# byte: the library its tests ran against (ARCHIVE), HEADER and FINDER_HEADER.
#
#   cmake -DBUILD=... -DPREFIX=... -DLIBDIR=lib -DINCLUDEDIR=include
#         -DARCHIVE=.../libsearchbench_pairblock.a -DHEADER=.../PairBlock.h
#         -DFINDER_HEADER=.../PairBlockFinder.h -P InstallPrefix.cmake
foreach(variable BUILD PREFIX LIBDIR INCLUDEDIR ARCHIVE HEADER FINDER_HEADER)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "InstallPrefix.cmake: -D${variable}=... is missing")
  endif()
endforeach()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD} --prefix ${PREFIX} failed")
endif()

file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
list(JOIN installed "\n  " listing)
message(STATUS "installed under ${PREFIX}:\n  ${listing}")

foreach(pair "${ARCHIVE}|${LIBDIR}/libsearchbench_pairblock.a" "${HEADER}|${INCLUDEDIR}/searchbench/PairBlock.h"
             "${FINDER_HEADER}|${INCLUDEDIR}/searchbench/PairBlockFinder.h")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 built)
  list(GET pair 1 copy)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${built} ${PREFIX}/${copy} RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${PREFIX}/${copy} is not ${built}")
  endif()
endforeach()
