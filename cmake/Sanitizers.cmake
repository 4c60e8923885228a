# TEXMEND_SANITIZE=address,undefined (or thread) builds everything with those
# sanitizers.
if(TEXMEND_SANITIZE)
  add_compile_options(-fsanitize=${TEXMEND_SANITIZE} -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${TEXMEND_SANITIZE})
endif()
