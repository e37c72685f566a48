# Fails when PROGRAM's dynamic section needs a Qt library, or when MODULE's
# (the report module, which draws with Qt Widgets) does not: the libraries
# each loads at start, as readelf -d lists them.
function(needed_libraries file result)
  execute_process(COMMAND ${READELF} -d ${file} RESULT_VARIABLE status OUTPUT_VARIABLE dynamic
                  ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf -d ${file} failed: ${errors}")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" lines "${dynamic}")
  set(names)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ".*\\[([^]]+)\\]" "\\1" name "${line}")
    list(APPEND names ${name})
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "readelf -d ${file} lists no needed library")
  endif()
  set(${result} ${names} PARENT_SCOPE)
endfunction()

needed_libraries(${PROGRAM} program_needs)
set(qt ${program_needs})
list(FILTER qt INCLUDE REGEX "^libQt")
if(qt)
  message(FATAL_ERROR "orvel-mc-cli needs ${qt}; it must load no Qt library (it needs: "
                      "${program_needs})")
endif()

needed_libraries(${MODULE} module_needs)
set(widgets ${module_needs})
list(FILTER widgets INCLUDE REGEX "^libQt6Widgets")
if(NOT widgets)
  message(FATAL_ERROR "the report module needs no Qt Widgets (${module_needs}): the check "
                      "reads the wrong files")
endif()
message(STATUS "orvel-mc-cli needs: ${program_needs}")
