# The program's folders depend downward only. A folder listed here includes nothing from the
# folders named after it, so that what lies below can be read, built and tested without what
# lies above it. Run with -DSOURCE_DIR=<src>.
set(rules
  "history:shell,options,about,startup"
  "images:history,shell,options,about,startup"
  "platform:history,images,shell,options,about,startup")
set(broken "")
foreach(rule IN LISTS rules)
  string(REPLACE ":" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 above)
  string(REPLACE "," "|" above "${above}")
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"(${above})/")
    foreach(line IN LISTS includes)
      file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
      string(APPEND broken "  ${name}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(broken)
  message(FATAL_ERROR "A folder includes from a folder above it:\n${broken}")
endif()
