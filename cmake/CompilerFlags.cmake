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
endif()
