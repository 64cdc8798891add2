# Where an install puts the program (under the prefix P):
#   P/lib/tavelune/     the executable folder: tavelune, nconvert beside it
#                       (the program starts it from there) and temp/
#   P/bin/tavelune      a link to the program, the command users type
#   P/share/applications/tavelune.desktop, P/share/icons/hicolor/...
set(TAVELUNE_INSTALL_DIR lib/tavelune)

install(TARGETS nconvert DESTINATION ${TAVELUNE_INSTALL_DIR})
install(DIRECTORY DESTINATION ${TAVELUNE_INSTALL_DIR}/temp)
if(NOT TAVELUNE_BUILD_GUI)
  return()
endif()

install(TARGETS tavelune DESTINATION ${TAVELUNE_INSTALL_DIR})
# The program finds its folder through /proc/self/exe, which resolves the
# link, so the command may be a plain relative link.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install)
file(CREATE_LINK ../${TAVELUNE_INSTALL_DIR}/tavelune ${CMAKE_BINARY_DIR}/install/tavelune SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install/tavelune DESTINATION bin)

set(TAVELUNE_DATA_DIR ${PROJECT_SOURCE_DIR}/data)
install(FILES ${TAVELUNE_DATA_DIR}/tavelune.desktop DESTINATION share/applications)
install(FILES ${TAVELUNE_DATA_DIR}/icons/tavelune.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 48 256)
  install(FILES ${TAVELUNE_DATA_DIR}/icons/tavelune-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME tavelune.png)
endforeach()

# The manual page and the change log are installed compressed, as Debian
# wants them (gzip -9n: the same bytes on every build).
function(tavelune_gzip source output)
  add_custom_command(OUTPUT ${output} COMMAND gzip -9nc ${source} > ${output} DEPENDS ${source})
endfunction()
tavelune_gzip(${TAVELUNE_DATA_DIR}/tavelune.1 ${CMAKE_BINARY_DIR}/install/tavelune.1.gz)
tavelune_gzip(${TAVELUNE_DATA_DIR}/changelog ${CMAKE_BINARY_DIR}/install/changelog.gz)
add_custom_target(compressed_docs ALL
  DEPENDS ${CMAKE_BINARY_DIR}/install/tavelune.1.gz ${CMAKE_BINARY_DIR}/install/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/install/tavelune.1.gz DESTINATION share/man/man1)
install(FILES ${TAVELUNE_DATA_DIR}/copyright ${CMAKE_BINARY_DIR}/install/changelog.gz DESTINATION share/doc/tavelune)
install(FILES ${TAVELUNE_DATA_DIR}/lintian-overrides DESTINATION share/lintian/overrides RENAME tavelune)
