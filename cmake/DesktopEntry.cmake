# Run by `cmake --install` (install(SCRIPT)): the menu entry, whose Exec names
# the installed program by its bare name where every session's PATH finds it
# (/usr/bin, /usr/local/bin, /bin), else by its full path, so that an install
# into ~/.local or /opt starts from the menu whatever the PATH.
# Set before it: TEXMEND_DESKTOP_SOURCE, TEXMEND_DESKTOP_GENERATED,
# TEXMEND_BINDIR and TEXMEND_APPLICATIONS_DIR (relative to the prefix, or absolute).
set(_bin "${TEXMEND_BINDIR}")
if(NOT IS_ABSOLUTE "${_bin}")
  set(_bin "${CMAKE_INSTALL_PREFIX}/${_bin}")
endif()
cmake_path(NORMAL_PATH _bin)
string(REGEX REPLACE "(.)/$" "\\1" _bin "${_bin}")
if(_bin STREQUAL "/usr/bin" OR _bin STREQUAL "/usr/local/bin" OR _bin STREQUAL "/bin")
  set(_exec "texmend")
else()
  # Quoted as the desktop entry format asks, its reserved characters escaped
  # (and the escapes escaped again, as in every string value).
  set(_exec "${_bin}/texmend")
  foreach(_reserved "\\" "\"" "`" "$")
    string(REPLACE "${_reserved}" "\\\\${_reserved}" _exec "${_exec}")
  endforeach()
  set(_exec "\"${_exec}\"")
endif()
file(READ "${TEXMEND_DESKTOP_SOURCE}" _entry)
string(REPLACE "\nExec=texmend\n" "\nExec=${_exec}\n" _entry "${_entry}")
file(WRITE "${TEXMEND_DESKTOP_GENERATED}" "${_entry}")
set(_applications "${TEXMEND_APPLICATIONS_DIR}")
if(NOT IS_ABSOLUTE "${_applications}")
  set(_applications "${CMAKE_INSTALL_PREFIX}/${_applications}")
endif()
file(INSTALL DESTINATION "${_applications}" TYPE FILE FILES "${TEXMEND_DESKTOP_GENERATED}")
