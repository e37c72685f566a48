# Generates the locales the regional test covers into FOLDER, each as
# localedef builds it from the C library's sources. One that cannot be
# generated is left out: the test skips it.
set(locales
  "en_US UTF-8 en_US.UTF-8"
  "de_DE UTF-8 de_DE.UTF-8"
  "de_CH UTF-8 de_CH.UTF-8"
  "fr_FR UTF-8 fr_FR.UTF-8"
  "ru_RU UTF-8 ru_RU.UTF-8"
  "de_DE ISO-8859-1 de_DE"
  "fr_FR ISO-8859-1 fr_FR.ISO-8859-1"
  "ru_RU KOI8-R ru_RU.KOI8-R")
file(MAKE_DIRECTORY ${FOLDER})
foreach(entry IN LISTS locales)
  separate_arguments(parts UNIX_COMMAND "${entry}")
  list(GET parts 0 source)
  list(GET parts 1 charset)
  list(GET parts 2 name)
  if(EXISTS ${FOLDER}/${name}/LC_NUMERIC)
    continue()
  endif()
  execute_process(COMMAND ${LOCALEDEF} -i ${source} -f ${charset} ${FOLDER}/${name}
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(NOT EXISTS ${FOLDER}/${name}/LC_NUMERIC)
    message(STATUS "${name} could not be generated (${status}); its test is skipped")
  endif()
endforeach()
