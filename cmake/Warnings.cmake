# Project-wide compiler settings applied through texmend_set_options().
#
# -ffp-contract=off: the blur's bytes are defined by separate multiplies and
# adds in double precision; a fused multiply-add changes about one output byte
# in ten, so contraction is never allowed (and -ffast-math never used).
function(texmend_set_options target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
      -Wconversion -Wno-sign-conversion -ffp-contract=off)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # GCC 12 at -O2/-O3 reports std::string concatenation as overlapping
      # memcpy (GCC bug 105329); the warning has no true findings here.
      target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(TEXMEND_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  elseif(MSVC)
    target_compile_options(${target} PRIVATE /W4 /fp:precise)
    if(TEXMEND_WERROR)
      target_compile_options(${target} PRIVATE /WX)
    endif()
  endif()
endfunction()
