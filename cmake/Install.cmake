# make install: the programs, the reader that quire-bind binds onto (under
# lib/quire, with bin/quire a link to it), the demo, the desktop entry, MIME
# type, icons, metainfo, manual pages and documents.
include(GNUInstallDirs)

# The readers issues are bound onto are the package's own, not a library.
set(QUIRE_INSTALL_READERDIR lib/quire CACHE STRING "Where the readers are installed (relative to the prefix)")
set(quire_data ${PROJECT_SOURCE_DIR}/data)

install(TARGETS quire-bind quire-open RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Already stripped, and the demo bound onto it: neither may be stripped again.
install(PROGRAMS ${QUIRE_STRIPPED_READER} DESTINATION ${QUIRE_INSTALL_READERDIR})
# The Windows reader beside it when make windows has built it (a file for
# quire-bind to copy, never run here).
install(FILES ${PROJECT_BINARY_DIR}/windows/quire.exe DESTINATION ${QUIRE_INSTALL_READERDIR} OPTIONAL)
install(PROGRAMS ${PROJECT_BINARY_DIR}/quire-demo DESTINATION ${CMAKE_INSTALL_BINDIR})
# bin/quire, found by quire-bind and quire-open beside themselves.
file(RELATIVE_PATH quire_link_target /${CMAKE_INSTALL_BINDIR} /${QUIRE_INSTALL_READERDIR}/quire)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/install-links)
file(CREATE_LINK ${quire_link_target} ${PROJECT_BINARY_DIR}/install-links/quire SYMBOLIC)
install(FILES ${PROJECT_BINARY_DIR}/install-links/quire DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${quire_data}/org.example.quire.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${quire_data}/quire-issue.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME quire.xml)
install(FILES ${quire_data}/org.example.quire.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# quire.svg, and quire-N.png at N by N pixels.
set(quire_icons ${quire_data}/icons)
if(EXISTS ${quire_icons}/quire.svg)
  install(FILES ${quire_icons}/quire.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
else()
  message(WARNING "No icon at ${quire_icons}/quire.svg: none is installed")
endif()
file(GLOB quire_png_icons ${quire_icons}/quire-*.png)
foreach(icon ${quire_png_icons})
  string(REGEX REPLACE ".*/quire-([0-9]+)\\.png$" "\\1" size ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME quire.png)
endforeach()

# Manual pages from data/man/*.1.md, made with pandoc and compressed as
# Debian wants them (gzip -n: no name or time inside, so builds repeat).
find_program(QUIRE_PANDOC pandoc)
set(quire_manual_pages quire quire-open quire-bind quire-demo)
set(quire_manual_files)
if(QUIRE_PANDOC)
  foreach(page ${quire_manual_pages})
    set(source ${quire_data}/man/${page}.1.md)
    set(made ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
    add_custom_command(
      OUTPUT ${made}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      COMMAND ${QUIRE_PANDOC} --standalone --to man ${source} -o ${PROJECT_BINARY_DIR}/man/${page}.1
      COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/man/${page}.1
      DEPENDS ${source}
      COMMENT "Manual page ${page}(1)"
      VERBATIM)
    list(APPEND quire_manual_files ${made})
  endforeach()
  add_custom_target(quire-manual-pages ALL DEPENDS ${quire_manual_files})
  install(FILES ${quire_manual_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "pandoc not found: the manual pages are not made or installed")
endif()

# Documents; the changelog compressed as for the manual pages.
set(quire_changelog ${PROJECT_BINARY_DIR}/doc/changelog.gz)
add_custom_command(
  OUTPUT ${quire_changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
  COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${quire_data}/changelog ${quire_changelog}
  DEPENDS ${quire_data}/changelog
  VERBATIM)
add_custom_target(quire-changelog ALL DEPENDS ${quire_changelog})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/manifest.md
              ${PROJECT_SOURCE_DIR}/docs/signing.md
              ${quire_data}/copyright ${quire_changelog}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
