include(GoogleTest)

# Where the generators put meshes, clips, pictures, sounds and videos; the game reads it beside content/.
set(TARNMAIN_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
add_custom_target(generated-content ALL)

function(tarnmain_glob_sources result)
  set(patterns ${ARGN})
  list(TRANSFORM patterns APPEND /*.cpp)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
  set(${result} ${sources} PARENT_SCOPE)
endfunction()

# Wraps the project's own libraries so that every object file reaches the program, and classes that register
# themselves are never dropped; other libraries pass through unchanged.
function(tarnmain_whole result)
  set(wrapped)
  foreach(item ${ARGN})
    if(item MATCHES "^tarnmain-")
      list(APPEND wrapped "$<LINK_LIBRARY:WHOLE_ARCHIVE,${item}>")
    else()
      list(APPEND wrapped ${item})
    endif()
  endforeach()
  set(${result} ${wrapped} PARENT_SCOPE)
endfunction()

# tarnmain_library(name FOLDERS folder... [PUBLIC target...] [PRIVATE target...])
# A static library linked whole into whatever uses it, directly or through another library.
function(tarnmain_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;PUBLIC;PRIVATE" ${ARGN})
  tarnmain_glob_sources(sources ${ARG_FOLDERS})
  tarnmain_whole(public ${ARG_PUBLIC})
  tarnmain_whole(private ${ARG_PRIVATE})
  if(NOT sources)
    # A folder with headers only still gives a library, so every user links it the same way.
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}-empty.cpp)
    file(WRITE ${sources} "// ${name} has no sources of its own yet.\n")
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${public} PRIVATE ${private})
endfunction()

# tarnmain_link(target library...): links a program with the project's libraries, whole.
function(tarnmain_link target)
  tarnmain_whole(libraries ${ARGN})
  target_link_libraries(${target} PRIVATE ${libraries})
endfunction()

# tarnmain_tests(name FOLDERS folder... LIBRARIES target... [LABEL label] [DRAWS]); each case runs in a process of
# its own. DRAWS marks a binary whose cases draw through the GL driver: the driver unloads itself at exit and leaves
# allocations the leak checker cannot attribute, so leak checking is off there (the other sanitizer checks stay).
function(tarnmain_tests name)
  cmake_parse_arguments(ARG "DRAWS" "LABEL" "FOLDERS;LIBRARIES" ${ARGN})
  tarnmain_glob_sources(sources ${ARG_FOLDERS})
  if(NOT sources)
    return()
  endif()
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  find_package(GTest REQUIRED)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${TARNMAIN_GAME_FLAGS})
  tarnmain_link(${name} ${ARG_LIBRARIES} GTest::gmock GTest::gtest_main)
  set(environment)
  if(ARG_DRAWS)
    set(environment ENVIRONMENT ASAN_OPTIONS=detect_leaks=0)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 600 ${environment})
endfunction()

# tarnmain_generator(program RECIPES folder...) runs `program CONTENT_DIR OUTPUT_DIR` whenever the program or a
# file in one of the recipe folders (relative to content/) has changed.
function(tarnmain_generator program)
  cmake_parse_arguments(ARG "" "" "RECIPES" ${ARGN})
  list(TRANSFORM ARG_RECIPES PREPEND ${PROJECT_SOURCE_DIR}/content/)
  list(TRANSFORM ARG_RECIPES APPEND /*)
  file(GLOB_RECURSE recipes CONFIGURE_DEPENDS ${ARG_RECIPES})
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${program}.stamp)
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${program} ${PROJECT_SOURCE_DIR}/content ${TARNMAIN_GENERATED_DIR}
                     COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                     DEPENDS ${program} ${recipes}
                     COMMENT "Running ${program}")
  add_custom_target(run-${program} DEPENDS ${stamp})
  add_dependencies(generated-content run-${program})
endfunction()

# Adds each direct sub-folder that has a build file of its own.
function(tarnmain_add_subfolders)
  file(GLOB lists CONFIGURE_DEPENDS */CMakeLists.txt)
  foreach(list ${lists})
    get_filename_component(folder ${list} DIRECTORY)
    add_subdirectory(${folder})
  endforeach()
endfunction()
