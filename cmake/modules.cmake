# Shared build settings and the helpers every folder uses.

add_library(game_options INTERFACE)
target_compile_options(game_options INTERFACE -Wall -Wextra)
if(GAME_WERROR)
  target_compile_options(game_options INTERFACE -Werror)
endif()
target_include_directories(game_options INTERFACE ${PROJECT_SOURCE_DIR})
if(GAME_SANITIZE)
  # Line tables are what the sanitizers' reports need; a plain Debug build
  # keeps the full debug information for a debugger.
  target_compile_options(game_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g1)
  # Position-dependent links: the sanitisers' check data is mostly
  # pointers, and as a PIE each one is a dynamic relocation (a third of the
  # test program, and most of the linker's memory).
  target_link_options(game_options INTERFACE -fsanitize=address,undefined -no-pie)
endif()
# lld links the large sanitised programs several times faster than ld.
find_program(GAME_LLD ld.lld)
if(GAME_LLD)
  target_link_options(game_options INTERFACE -fuse-ld=lld)
endif()

# platform_library(NAME [DEPS ...]): a static library of every .cpp in the
# module's folder.
function(platform_library name)
  cmake_parse_arguments(GL "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC game_options ${GL_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE game_options ${GL_DEPS})
  endif()
endfunction()

# game_tests(NAME DIRS ... LIBS ... [FIXTURES ...]): one test program from
# every *_test.cpp under DIRS; FIXTURES lists the service fixtures its tests need, the
# lowest first. Only the last is required directly: each service fixture
# requires the one below it, so all of them start in order. (Test discovery
# would split a list-valued property.)
function(game_tests name)
  cmake_parse_arguments(GT "" "" "DIRS;LIBS;FIXTURES" ${ARGN})
  set(sources "")
  foreach(dir ${GT_DIRS})
    file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  if(NOT sources)
    return()
  endif()
  set(fixture "")
  if(GT_FIXTURES)
    list(GET GT_FIXTURES -1 fixture)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE game_options test_support GTest::gtest GTest::gmock ${GT_LIBS})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES FIXTURES_REQUIRED "${fixture}")
endfunction()
