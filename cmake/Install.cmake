# Where an install puts the program (under the prefix P):
#   P/lib/tavelune/     the executable folder: tavelune, nconvert beside it
#                       (the program starts it from there) and the mark
#                       `installed`, which makes the program keep its
#                       settings and previews in the user's XDG folders
#                       (so no temp/ folder here)
#   P/bin/tavelune      a link to the program, the command users type
#   P/share/applications/tavelune.desktop, P/share/icons/hicolor/...
set(TAVELUNE_INSTALL_DIR lib/tavelune)

install(TARGETS ${TAVELUNE_INSTALLED_CONVERTER} DESTINATION ${TAVELUNE_INSTALL_DIR})
if(NOT TAVELUNE_BUILD_GUI)
  return()
endif()

install(TARGETS tavelune DESTINATION ${TAVELUNE_INSTALL_DIR})
# Only an install has it: a copy of the build folder keeps its files beside
# itself. The program only asks whether it is there.
install(FILES ${PROJECT_SOURCE_DIR}/data/installed DESTINATION ${TAVELUNE_INSTALL_DIR})
# The program finds its folder through /proc/self/exe, which resolves the
# link, so the command may be a plain relative link.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install)
file(CREATE_LINK ../${TAVELUNE_INSTALL_DIR}/tavelune ${CMAKE_BINARY_DIR}/install/tavelune SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install/tavelune DESTINATION bin)

set(TAVELUNE_DATA_DIR ${PROJECT_SOURCE_DIR}/data)
install(FILES ${TAVELUNE_DATA_DIR}/tavelune.desktop DESTINATION share/applications)
# What software centres show of the program (AppStream).
install(FILES ${TAVELUNE_DATA_DIR}/org.example.tavelune.metainfo.xml DESTINATION share/metainfo)
install(FILES ${TAVELUNE_DATA_DIR}/icons/tavelune.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 48 256)
  install(FILES ${TAVELUNE_DATA_DIR}/icons/tavelune-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME tavelune.png)
endforeach()

# The manual pages and the change log are installed compressed, as Debian
# wants them (gzip -9n: the same bytes on every build).
function(tavelune_gzip source output)
  add_custom_command(OUTPUT ${output} COMMAND gzip -9nc ${source} > ${output} DEPENDS ${source})
endfunction()
set(compressed_docs "")
foreach(doc tavelune.1 nconvert.1 tavelune.fr.1 nconvert.fr.1)
  tavelune_gzip(${TAVELUNE_DATA_DIR}/${doc} ${CMAKE_BINARY_DIR}/install/${doc}.gz)
  list(APPEND compressed_docs ${CMAKE_BINARY_DIR}/install/${doc}.gz)
endforeach()
tavelune_gzip(${PROJECT_SOURCE_DIR}/debian/changelog ${CMAKE_BINARY_DIR}/install/changelog.gz)
list(APPEND compressed_docs ${CMAKE_BINARY_DIR}/install/changelog.gz)
add_custom_target(compressed_docs ALL DEPENDS ${compressed_docs})
install(FILES ${CMAKE_BINARY_DIR}/install/tavelune.1.gz ${CMAKE_BINARY_DIR}/install/nconvert.1.gz
  DESTINATION share/man/man1)
foreach(page tavelune nconvert)
  install(FILES ${CMAKE_BINARY_DIR}/install/${page}.fr.1.gz DESTINATION share/man/fr/man1 RENAME ${page}.1.gz)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright ${CMAKE_BINARY_DIR}/install/changelog.gz
  DESTINATION share/doc/tavelune)
