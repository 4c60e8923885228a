# texmend_public_headers(<target> <folder>)
#
# Makes the headers of the current source folder reachable as "<folder>/Name.h"
# for <target> and for whatever links it, and nothing else: the folder's
# *_detail.h headers stay private to it (its own files include them by bare
# name, from their own directory). A target sees only the folders of the
# libraries it links, so an include that skips a layer fails to compile.
#
# Each layer gets its own include root in the build tree holding one small
# forwarding header per public header; the real headers stay where they are.
function(texmend_public_headers target folder)
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
       "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  list(FILTER headers EXCLUDE REGEX "_detail\\.h$")
  set(root "${CMAKE_BINARY_DIR}/include/${folder}")
  set(wanted "")
  foreach(header IN LISTS headers)
    set(forwarder "${root}/${folder}/${header}")
    list(APPEND wanted "${forwarder}")
    file(CONFIGURE OUTPUT "${forwarder}"
         CONTENT "#include \"${CMAKE_CURRENT_SOURCE_DIR}/${header}\"\n" @ONLY)
  endforeach()
  # A header removed or renamed since the last configure must not stay reachable.
  file(GLOB existing "${root}/${folder}/*.h")
  foreach(forwarder IN LISTS existing)
    if(NOT forwarder IN_LIST wanted)
      file(REMOVE "${forwarder}")
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${root}")
  else()
    target_include_directories(${target} PUBLIC "${root}")
  endif()
endfunction()
