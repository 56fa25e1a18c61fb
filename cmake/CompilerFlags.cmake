# Warnings for our own code.
add_compile_options(-Wall -Wextra)

# Floating point: every result must be the bit-exact x87 80-bit result of the
# operations in the order written, and faults must stay observable in the
# status flags. So: no contraction into fused operations, no value-changing
# optimisations, and no assumption that arithmetic cannot raise.
add_compile_options(-ffp-contract=off -fno-fast-math -ftrapping-math)

if(ZELMAR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # GCC 12 keeps the frames it moves off the stack (to catch a use after
  # return) 32-byte aligned, but the float64 engine's AVX-512 code spills
  # 64-byte vectors with aligned stores: that file keeps every other check.
  set_source_files_properties(${CMAKE_SOURCE_DIR}/calc/FastField.cpp PROPERTIES
                              COMPILE_OPTIONS "--param=asan-use-after-return=0")
endif()

# Hardening, as Debian builds its packages (none of it touches floating
# point): stack protector, checked string and memory functions where the
# sizes are known (glibc's _FORTIFY_SOURCE, which needs optimisation and is
# left to AddressSanitizer in a sanitizer build), position-independent
# executables, and the relocations resolved at start and then made read-only.
option(ZELMAR_HARDEN "Build with Debian's hardening flags" ON)
if(ZELMAR_HARDEN)
  add_compile_options(-fstack-protector-strong)
  if(NOT ZELMAR_SANITIZE)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  endif()
  add_link_options(-Wl,-z,relro -Wl,-z,now)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
endif()
