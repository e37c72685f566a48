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
file(REMOVE_RECURSE ${PREFIX})
if(missing)
  message(FATAL_ERROR "not installed under the prefix: ${missing}")
endif()
