# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening Debian builds its packages with: checked string and memory calls where the compiler
# can see the sizes, a stack guard, and relocations resolved and made read-only at start. The
# sanitizers bring their own checks, and the checked calls need an optimised build.
if(NOT TELLAMO_SANITIZE)
    add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    add_compile_options(-fstack-protector-strong)
    add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
