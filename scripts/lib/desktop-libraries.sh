# Sourced by the scripts that make and test the portable Linux download.
#
#   system_library SONAME   true for a library every Linux desktop has, which
#                           the download therefore never brings along
#
# What every Linux desktop has: the C library
# family, GCC's C++ and support libraries (a newer one on the system must
# win, since the system's OpenGL drivers use it too), the X11 and xcb client
# libraries, OpenGL/EGL, fontconfig and FreeType and what those themselves
# load, libwayland-client among them (a copy of ours loaded first could lack
# what the system's EGL driver asks of it). Everything else the programs
# need is in the download's lib/, among it GLVND's libOpenGL.so.0, which Qt's
# GUI library links, and Wayland's cursor and EGL window libraries, which
# many systems leave out (Debian's libgl1 and libegl1 do not bring them).
# What only the system's own libraries load is theirs to find.
system_library() {
  case "$1" in
    ld-linux*.so.* | libc.so.* | libm.so.* | libmvec.so.* | libdl.so.* | libpthread.so.* | librt.so.* | \
      libresolv.so.* | libutil.so.* | libanl.so.* | libnsl.so.* | libnss_*.so.* | libthread_db.so.* | \
      libBrokenLocale.so.*) return 0 ;;
    libstdc++.so.* | libgcc_s.so.*) return 0 ;;
    libX11.so.* | libX11-xcb.so.* | libxcb.so.* | libXau.so.* | libXdmcp.so.* | libXext.so.* | \
      libbsd.so.* | libmd.so.*) return 0 ;;
    libGL.so.* | libGLX.so.* | libGLdispatch.so.* | libEGL.so.* | libGLESv2.so.* | \
      libgbm.so.* | libdrm.so.* | libwayland-client.so.*) return 0 ;;
    libfontconfig.so.* | libfreetype.so.* | libexpat.so.* | libz.so.* | libpng16.so.* | libbrotli*.so.* | \
      libbz2.so.*) return 0 ;;
  esac
  return 1
}
