# Build helpers shared by every area of the tree.

# GCC 12 reports -Wrestrict and -Wstringop-overflow/-overread inside the
# standard library's inlined string and vector code at -O2 (GCC bugs 105329,
# 105651 and relatives); these are turned off, every other warning is an
# error.
set(LUM_WARNINGS -Wall -Wextra -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND LUM_WARNINGS -Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread)
endif()

function(lum_apply_options target)
  target_compile_options(${target} PRIVATE ${LUM_WARNINGS})
  if(LUM_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # The libraries carry coverage instrumentation so the fuzzers see into
    # the parsers, not only into their own entry points.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(LUM_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# lum_add_library(name DIR dir [QT] [DEPS libs...] [EXCLUDE files...])
# Every .cpp directly in DIR becomes part of the library.
#
# Includes name their folder ("books/LumBookFile.h"). A library does not see
# the whole source tree: its include root is a folder of the build tree that
# holds one link, named after DIR, to DIR itself, and it sees the roots of the
# libraries it links. So a file can include only its own folder and the
# folders below it, and an include that points up a layer fails the build.
function(lum_add_library name)
  cmake_parse_arguments(ARG "QT" "DIR" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  foreach(ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources "${ARG_DIR}/${ex}")
  endforeach()
  if(NOT sources)
    set(stub "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${stub}" "// The area has no sources yet.\n")
    set(sources "${stub}")
  endif()
  add_library(${name} STATIC ${sources})
  get_filename_component(area "${ARG_DIR}" NAME)
  set(root "${CMAKE_BINARY_DIR}/include_roots/${name}")
  file(MAKE_DIRECTORY "${root}")
  if(NOT IS_SYMLINK "${root}/${area}")
    file(CREATE_LINK "${ARG_DIR}" "${root}/${area}" SYMBOLIC)
  endif()
  target_include_directories(${name} PUBLIC "${root}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  lum_apply_options(${name})
endfunction()

# lum_add_tests(DIR dir DEPS libs... [QT])
# Each *_test.cpp is a GoogleTest executable; each *_qtest.cpp is a Qt Test
# executable run on the offscreen platform.
function(lum_add_tests)
  cmake_parse_arguments(ARG "" "DIR;PREFIX" "DEPS" ${ARGN})
  file(GLOB gtests CONFIGURE_DEPENDS "${ARG_DIR}/*_test.cpp")
  foreach(src ${gtests})
    get_filename_component(base "${src}" NAME_WE)
    set(exe "${ARG_PREFIX}_${base}")
    add_executable(${exe} "${src}" "${CMAKE_SOURCE_DIR}/tests/support/LsanSuppressions.cpp")
    target_link_libraries(${exe} PRIVATE ${ARG_DEPS} lum_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
    lum_apply_options(${exe})
    gtest_discover_tests(${exe}
      WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      DISCOVERY_TIMEOUT 60)
  endforeach()
  file(GLOB qtests CONFIGURE_DEPENDS "${ARG_DIR}/*_qtest.cpp")
  foreach(src ${qtests})
    get_filename_component(base "${src}" NAME_WE)
    set(exe "${ARG_PREFIX}_${base}")
    add_executable(${exe} "${src}" "${CMAKE_SOURCE_DIR}/tests/support/LsanSuppressions.cpp")
    set_target_properties(${exe} PROPERTIES AUTOMOC ON)
    target_link_libraries(${exe} PRIVATE ${ARG_DEPS} lum_testsupport Qt6::Test)
    lum_apply_options(${exe})
    add_test(NAME ${exe} COMMAND ${exe})
    set_tests_properties(${exe} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp"
      TIMEOUT 600)
  endforeach()
endfunction()

# lum_add_fuzzer(name source [DEPS libs...])
# With clang and LUM_FUZZ, a libFuzzer + ASan + UBSan executable. Always, a
# replay executable that feeds every file of fuzz/corpus/<name>/ to the same
# entry point, registered with CTest.
function(lum_add_fuzzer name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(LUM_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(fuzz_${name} "${source}")
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
    target_compile_options(fuzz_${name} PRIVATE ${LUM_WARNINGS})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  endif()
  if(LUM_BUILD_TESTS)
    add_executable(replay_${name} "${source}" "${CMAKE_SOURCE_DIR}/fuzz/ReplayMain.cpp")
    target_link_libraries(replay_${name} PRIVATE ${ARG_DEPS})
    lum_apply_options(replay_${name})
    add_test(NAME replay_${name}
      COMMAND replay_${name} "${CMAKE_SOURCE_DIR}/fuzz/corpus/${name}")
    set_tests_properties(replay_${name} PROPERTIES TIMEOUT 600
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp")
  endif()
endfunction()

# lum_add_benchmarks(DIR dir DEPS libs...): each *_bench.cpp is a Google
# Benchmark executable. They are built with the tests, not run by them.
function(lum_add_benchmarks)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB benches CONFIGURE_DEPENDS "${ARG_DIR}/*_bench.cpp")
  foreach(src ${benches})
    get_filename_component(base "${src}" NAME_WE)
    add_executable(${base} "${src}")
    target_link_libraries(${base} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
    lum_apply_options(${base})
  endforeach()
endfunction()
