# A file of the staged folder that no asset stages any more (what an asset removed since the last
# build leaves) is gone after the next build: from the folder, and from the archive, which is
# packed again from what the folder now holds.
set(stray ${STAGE}/RemovedSinceTheLastBuild.txt)
file(WRITE ${stray} "staged from an asset since removed\n")
execute_process(COMMAND ${NINJA} -C ${BUILD} staged_archive
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
set(left FALSE)
if(EXISTS ${stray})
  set(left TRUE)
  file(REMOVE ${stray})
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ninja failed:\n${output}${errors}")
endif()
if(left)
  message(FATAL_ERROR "the staged folder keeps a file no asset stages:\n${output}")
endif()
file(GLOB_RECURSE staged ${STAGE}/*)
list(LENGTH staged count)
if(NOT output MATCHES "pack_assets: ${count} files from")
  message(FATAL_ERROR "the archive was not packed again from the ${count} staged files:\n${output}")
endif()
message(STATUS "removed from the staged folder and the archive")
