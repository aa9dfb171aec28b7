# The hardening Debian builds its packages with (dpkg-buildflags): checked string and memory
# functions, stack protectors, and relocations made read-only at start-up. Included before any
# target, so both programs and every library they link carry it. Left out of sanitizer and fuzz
# builds, whose own checks replace these and clash with the checked functions. The compiler's
# default position-independent executables stay as they are.
option(FSCOPE_HARDEN "Build with Debian's hardening flags" ON)
if(FSCOPE_HARDEN AND NOT FSCOPE_FUZZ AND NOT FSCOPE_SANITIZE)
  # The checked functions need an optimised build; a Debug build would only warn.
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
