# A path as a glob takes it word for word: "[", "]", "*" and "?" each in a class of its own. Unescaped,
# a folder "bb[1]" would match "bb1" beside it, and "b*" every folder starting with "b".
function(qb_glob_escape out path)
  string(REGEX REPLACE "([][*?])" "[\\1]" escaped "${path}")
  set(${out} "${escaped}" PARENT_SCOPE)
endfunction()
