# make windows-installer: quire-setup.exe, made with Debian's NSIS
# (makensis) from resources/windows/quire-setup.nsi, with quire.exe and
# quire-open.exe of the Windows build inside this build folder (make windows
# makes them) and the demo issue as a portable file.
find_program(QUIRE_MAKENSIS makensis)
set(quire_windows_build ${PROJECT_BINARY_DIR}/windows)
set(QUIRE_WINDOWS_SETUP ${PROJECT_BINARY_DIR}/quire-setup.exe)
set(quire_setup_script ${PROJECT_SOURCE_DIR}/resources/windows/quire-setup.nsi)
set(quire_setup_inputs ${quire_windows_build}/quire.exe ${quire_windows_build}/quire-open.exe
                       ${quire_windows_build}/quire.ico)
if(QUIRE_MAKENSIS)
  add_custom_command(
    OUTPUT ${QUIRE_WINDOWS_SETUP}
    COMMAND sh -c "for f in \"$@\"; do [ -f \"$f\" ] || { echo \"no $f: make windows builds it\" >&2; exit 1; }; done"
            sh ${quire_setup_inputs}
    COMMAND ${QUIRE_MAKENSIS} -V2 -NOCD
            -DVERSION=${PROJECT_VERSION} -DVERSION_QUAD=${PROJECT_VERSION}.0.0
            -DREADER=${quire_windows_build}/quire.exe -DOPENER=${quire_windows_build}/quire-open.exe
            -DDEMO=${PROJECT_BINARY_DIR}/quire-demo.quire -DICON=${quire_windows_build}/quire.ico
            -DOUTFILE=${QUIRE_WINDOWS_SETUP} ${quire_setup_script}
    DEPENDS ${quire_setup_script} ${quire_setup_inputs} ${PROJECT_BINARY_DIR}/quire-demo.quire demo-portable
    COMMENT "Making the Windows installer, quire-setup.exe"
    VERBATIM)
  add_custom_target(windows-installer DEPENDS ${QUIRE_WINDOWS_SETUP})
else()
  add_custom_target(windows-installer
    COMMAND ${CMAKE_COMMAND} -E echo "makensis is not installed (scripts/install-deps.sh windows installs nsis)"
    COMMAND ${CMAKE_COMMAND} -E false)
endif()
