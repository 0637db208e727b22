# SPDX-License-Identifier: GPL-3.0-or-later
# TELLAMO_SANITIZE builds everything with AddressSanitizer and UndefinedBehaviorSanitizer; any
# report ends the process, so a test that trips one fails. TELLAMO_FUZZ adds libFuzzer's coverage
# on top and builds the fuzz target; it needs a compiler with libFuzzer (clang).
option(TELLAMO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TELLAMO_FUZZ "Build the libFuzzer target in fuzz/ (needs clang)" OFF)

if(TELLAMO_FUZZ)
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
    check_cxx_source_compiles(
        "#include <cstddef>
         #include <cstdint>
         extern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }"
        TELLAMO_HAVE_LIBFUZZER)
    unset(CMAKE_REQUIRED_FLAGS)
    if(NOT TELLAMO_HAVE_LIBFUZZER)
        message(FATAL_ERROR "TELLAMO_FUZZ needs a compiler that links -fsanitize=fuzzer, such as clang")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
    set(TELLAMO_SANITIZE ON)
endif()

if(TELLAMO_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    # Tests that measure memory or time skip or widen those bounds under the sanitizers' overhead.
    add_compile_definitions(TELLAMO_ADDRESS_SANITIZER)
    # Line tables are all a report's stack needs; full debug information doubles the build's cost.
    add_compile_options(-g1)
endif()
