# lh_library(NAME [EXCLUDE dir...] [LINK target...])
# One static library per code folder, made of every source below the folder
# except the subfolders that are libraries of their own.
function(lh_library name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;LINK" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(dir IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LINK})
  endif()
endfunction()

# lh_tests(NAME DIR LINK target... [LSAN_OPTIONS options] [SCALE_FACTOR n])
# One GoogleTest program per test folder; every *.cpp in the folder is part of it.
# Every program links the test-support library (headers "testsupport/...");
# a folder's own helpers are included by their bare file names.
function(lh_tests name)
  cmake_parse_arguments(ARG "" "DIR;LSAN_OPTIONS;SCALE_FACTOR" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} lh_testsupport GTest::gtest GTest::gmock
                        GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # Linked at a fixed address: a position-independent test program has millions
  # of relocations (the sanitizers' tables point at every check), and the
  # loader's work on them made up half the start of each process.
  target_link_options(${name} PRIVATE -no-pie)
  target_compile_definitions(${name} PRIVATE
    LH_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
    LH_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LH_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(changes "")
  if(ARG_LSAN_OPTIONS)
    # Appended to what the test command sets for the leak checker.
    list(APPEND changes "LSAN_OPTIONS=string_append::${ARG_LSAN_OPTIONS}")
  endif()
  if(ARG_SCALE_FACTOR)
    # The program's windows are on a screen of that many device pixels a pixel.
    list(APPEND changes "QT_SCALE_FACTOR=set:${ARG_SCALE_FACTOR}")
  endif()
  lh_add_test_suites(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                     ENVIRONMENT_CHANGES ${changes})
endfunction()

# lh_add_test_suites(TARGET [PROPERTIES name value...] [ENVIRONMENT_CHANGES change...])
# One test per GoogleTest suite of the test program TARGET, named
# "<program>.<suite>" (so `ctest -R FrameTest` runs a suite and
# `ctest -R test_app` a program), each running its suite's cases in one
# process: a process's start (the sanitizers, the loader, Qt) costs about as
# much as a case, so one process per case would spend most of the run starting.
# The suites are listed after each build of the program; ctest reads the list.
function(lh_add_test_suites target)
  cmake_parse_arguments(ARG "" "" "PROPERTIES;ENVIRONMENT_CHANGES" ${ARGN})
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.txt)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DOUT=${list_file}
            -P ${PROJECT_SOURCE_DIR}/cmake/ListTestSuites.cmake
    BYPRODUCTS ${list_file}
    VERBATIM)
  set(properties "")
  foreach(value IN LISTS ARG_PROPERTIES)
    string(APPEND properties " [==[${value}]==]")
  endforeach()
  if(ARG_ENVIRONMENT_CHANGES)
    # One argument holding the whole list of changes.
    string(APPEND properties " ENVIRONMENT_MODIFICATION [==[${ARG_ENVIRONMENT_CHANGES}]==]")
  endif()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT "\
if(EXISTS [==[${list_file}]==])
  file(STRINGS [==[${list_file}]==] suites)
  foreach(suite IN LISTS suites)
    add_test(${target}.\${suite} [==[$<TARGET_FILE:${target}>]==] --gtest_filter=\${suite}.*)
    set_tests_properties(${target}.\${suite} PROPERTIES
      WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]${properties})
  endforeach()
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# lh_add_version_notes()
# Gives every program and shared library below the project's folder the
# version note setup reads to decide whether a file replaces an installed one:
# an ELF note of owner "Lumenhaven", type 1, holding the project version as
# two words (major << 16 | minor, patch << 16 | tweak). Call once, after
# every folder was added.
function(lh_add_version_notes)
  math(EXPR most "(${PROJECT_VERSION_MAJOR} << 16) | ${PROJECT_VERSION_MINOR}" OUTPUT_FORMAT HEXADECIMAL)
  set(tweak 0)
  if(PROJECT_VERSION_TWEAK)
    set(tweak ${PROJECT_VERSION_TWEAK})
  endif()
  math(EXPR least "(${PROJECT_VERSION_PATCH} << 16) | ${tweak}" OUTPUT_FORMAT HEXADECIMAL)
  set(note ${PROJECT_BINARY_DIR}/VersionNote.c)
  set(template [=[
/* Generated by lh_add_version_notes; do not edit. */
__asm__(".pushsection .note.lumenhaven.version,\"a\",%note\n"
        ".balign 4\n"
        ".long 11\n.long 8\n.long 1\n"
        ".asciz \"Lumenhaven\"\n"
        ".balign 4\n"
        ".long @most@\n.long @least@\n"
        ".popsection\n");
]=])
  file(CONFIGURE OUTPUT ${note} CONTENT "${template}" @ONLY)
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(imported ${target} IMPORTED)
      if((type STREQUAL "EXECUTABLE" OR type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
         AND NOT imported)
        target_sources(${target} PRIVATE ${note})
      endif()
    endforeach()
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
  endwhile()
endfunction()
