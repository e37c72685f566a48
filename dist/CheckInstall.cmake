# Installs the build under PREFIX and fails unless every file an
# installation holds is where the desktop looks for it.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

set(expected
  ${BINDIR}/orvel-mc${CMAKE_EXECUTABLE_SUFFIX}
  ${BINDIR}/orvel-mc-cli${CMAKE_EXECUTABLE_SUFFIX}
  lib/orvel-mc/orvel-mc-report${MODULE_SUFFIX}
  ${DATADIR}/applications/${APP_ID}.desktop
  ${DATADIR}/metainfo/${APP_ID}.metainfo.xml
  ${DATADIR}/icons/hicolor/scalable/apps/${APP_ID}.svg
  ${DATADIR}/doc/orvel-mc/README.md
  ${DATADIR}/doc/orvel-mc/LICENSE)
foreach(size 16 24 32 48 64 128 256)
  list(APPEND expected ${DATADIR}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
if(MAN_PAGES)
  list(APPEND expected ${MANDIR}/man1/orvel-mc-cli.1 ${MANDIR}/man1/orvel-mc.1)
endif()

set(missing)
foreach(file IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${file})
    list(APPEND missing ${file})
  endif()
endforeach()

# The installed command line finds its chart module and writes a report.
if(NOT missing AND SAMPLE)
  execute_process(COMMAND ${PREFIX}/${BINDIR}/orvel-mc-cli simulate ${SAMPLE} --rounds 100
                          --report ${PREFIX}/report.html
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR NOT EXISTS ${PREFIX}/report.html)
    list(APPEND missing "a report from the installed orvel-mc-cli (${status}: ${errors})")
  endif()
endif()
file(REMOVE_RECURSE ${PREFIX})
if(missing)
  message(FATAL_ERROR "not installed under the prefix: ${missing}")
endif()
