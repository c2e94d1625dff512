# Removes from the staged folder every file the manifest does not name: lines are paths relative to
# the folder, or, after "~", regular expressions such paths match whole. Touches the stamp when a
# file went (or when there is none yet), so that the archive is packed again only then.
#   cmake -DSTAGE=folder -DMANIFEST=file -DSTAMP=file -P prune_stage.cmake
# Whatever the folder's path holds, only files inside it go: the path is globbed word for word, and
# a symbolic link is not followed into a folder elsewhere (which a script without a minimum version
# does).
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/glob_escape.cmake")

file(STRINGS "${MANIFEST}" entries)
set(patterns)
foreach(entry ${entries})
  if(entry MATCHES "^~(.*)$")
    list(APPEND patterns "^${CMAKE_MATCH_1}$")
  else()
    set("kept:${entry}" TRUE)
  endif()
endforeach()

qb_glob_escape(stage_glob "${STAGE}")
file(GLOB_RECURSE staged RELATIVE "${STAGE}" "${stage_glob}/*")
set(removed 0)
foreach(file ${staged})
  if(DEFINED "kept:${file}")
    continue()
  endif()
  set(matched FALSE)
  foreach(pattern ${patterns})
    if(file MATCHES "${pattern}")
      set(matched TRUE)
      break()
    endif()
  endforeach()
  if(NOT matched)
    message(STATUS "Removing ${file}: no asset stages it")
    file(REMOVE "${STAGE}/${file}")
    math(EXPR removed "${removed} + 1")
  endif()
endforeach()
if(removed GREATER 0 OR NOT EXISTS "${STAMP}")
  file(TOUCH "${STAMP}")
endif()
