set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

set(TARNMAIN_GAME_FLAGS "" CACHE STRING "Extra compiler flags for the game and the tests, such as -O0")
option(TARNMAIN_SANITIZE "Build with the address and undefined-behaviour sanitizers" OFF)

# Formulas must give the same single-precision results everywhere, so no fused multiply-add.
add_compile_options(-ffp-contract=off -Wall -Wextra -Werror -Wno-missing-field-initializers)
# These report code inside the standard library under g++ 12's optimiser.
add_compile_options(-Wno-restrict -Wno-maybe-uninitialized -Wno-array-bounds -Wno-stringop-overflow
                    -Wno-stringop-overread)
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
add_compile_definitions(GLM_FORCE_CTOR_INIT)
include_directories(${PROJECT_SOURCE_DIR})

option(TARNMAIN_FUZZ "Build the fuzz targets in fuzz/ (clang only); everything is instrumented for them" OFF)
if(TARNMAIN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TARNMAIN_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
  endif()
  # Warnings are policed by the g++ build; this one only has to build.
  # Not the function-type check: before each free function it stores where the function's type is described,
  # counted from the function's own start, and clang copies that word into the resume and destroy parts it splits
  # off a free coroutine, still counted from the original. The coverage instrumentation gives each part a section
  # of its own, across which the assembler cannot count ("Cannot represent a difference across sections"). The g++
  # sanitize build has no such check either.
  add_compile_options(-Wno-error -Wno-unknown-warning-option -fsanitize=fuzzer-no-link,address,undefined
                      -fno-sanitize=function -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(TARNMAIN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

find_program(CCACHE ccache)
if(CCACHE)
  # Paths relative to the checkout let several checkouts share one cache.
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()

find_program(MOLD mold)
if(MOLD)
  add_link_options(-fuse-ld=mold)
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
