# Run by CPack on the package's staged tree before it is packed: what Debian
# asks of a package beyond what `cmake --install` puts. Stripped programs,
# compressed man pages, the licence as the copyright file and a changelog
# (gzip -9n as Debian's own tools use it: no file name or time stored), and
# the notes of lintian's that do not apply (packaging/linux/texmend.lintian-overrides).
set(_root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(_doc "${_root}/${CPACK_TEXMEND_DOCDIR}")

# Stripped as Debian's own dh_strip does, without the compiler's notes.
file(GLOB _programs "${_root}/bin/*")
foreach(program IN LISTS _programs)
  execute_process(COMMAND "${CPACK_TEXMEND_STRIP}" --remove-section=.comment --remove-section=.note
                          --strip-unneeded "${program}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

file(GLOB _pages "${_root}/${CPACK_TEXMEND_MANDIR}/man1/*.1")
file(RENAME "${_doc}/LICENSE" "${_doc}/copyright")

execute_process(COMMAND date -R -u -d "${CPACK_TEXMEND_RELEASE_DATE}" OUTPUT_VARIABLE _date
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(WRITE "${_doc}/changelog"
     "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
     "  * Release ${CPACK_PACKAGE_VERSION}.\n\n"
     " -- ${CPACK_PACKAGE_CONTACT}  ${_date}\n")

foreach(file IN LISTS _pages ITEMS "${_doc}/changelog")
  execute_process(COMMAND gzip -9nf "${file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

file(MAKE_DIRECTORY "${_root}/share/lintian/overrides")
file(COPY_FILE "${CPACK_TEXMEND_LINTIAN_OVERRIDES}" "${_root}/share/lintian/overrides/${CPACK_PACKAGE_NAME}")
