# The hardening Debian builds its own packages with (dpkg-buildflags with
# hardening=+all on amd64): fortified C library calls, stack protector,
# format-string checks, read-only relocations bound at start-up, and a
# position-independent program. On by default for Linux builds without
# sanitizers (those bring their own checks, and _FORTIFY_SOURCE hides calls
# from AddressSanitizer); the MinGW cross build would need libssp for them.
include(CheckPIESupported)

set(_texmend_harden_default OFF)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT TEXMEND_SANITIZE)
  set(_texmend_harden_default ON)
endif()
option(TEXMEND_HARDEN "Build with Debian's hardening flags (fortify, stack protector, relro, bind now, PIE)"
       ${_texmend_harden_default})

if(TEXMEND_HARDEN)
  # _FORTIFY_SOURCE does nothing without optimisation, and glibc warns then
  # (an error under TEXMEND_WERROR): only the optimised configurations get it.
  # Undefined first: some compilers define it by default, at another level.
  set(_texmend_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  add_compile_options("$<${_texmend_optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>"
                      -fstack-protector-strong -Wformat -Werror=format-security)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
