# Shared build settings and the helpers every folder uses.

add_library(game_options INTERFACE)
target_compile_options(game_options INTERFACE -Wall -Wextra)
if(GAME_WERROR)
  target_compile_options(game_options INTERFACE -Werror)
endif()
target_include_directories(game_options INTERFACE ${PROJECT_SOURCE_DIR})
if(GAME_SANITIZE)
  target_compile_options(game_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(game_options INTERFACE -fsanitize=address,undefined)
endif()

# game_library(NAME DIR [DEPS ...]): a static library of every .cpp under DIR
# (not recursing into subfolders that are modules of their own). Classes
# register themselves by name in static initialisers, so users link it whole.
function(game_library name)
  cmake_parse_arguments(GL "RECURSE" "DIR" "DEPS" ${ARGN})
  if(NOT GL_DIR)
    set(GL_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(GL_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${GL_DIR}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${GL_DIR}/*.cpp ${GL_DIR}/messages/*.cpp)
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC game_options ${GL_DEPS})
    set_property(GLOBAL APPEND PROPERTY GAME_STATIC_LIBS ${name})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE game_options ${GL_DEPS})
  endif()
endfunction()

# Links libraries, every project library among them whole, so classes that
# register themselves by name are never dropped by the linker.
function(game_link_whole target)
  # Placeholder (interface) libraries of empty folders only repeat their
  # dependencies, which whole-archive linking would then define twice.
  set(direct "")
  foreach(lib ${ARGN})
    get_target_property(type ${lib} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" OR lib STREQUAL "platform")
      list(APPEND direct ${lib})
    endif()
  endforeach()
  # Callers list libraries from the bottom layer up; linking the top first
  # lets each archive appear once on the line.
  list(REVERSE direct)
  target_link_libraries(${target} PRIVATE ${direct})
  # Only the game's own layers hold classes created by name; platform
  # modules link as usual, which also lets them repeat on the line.
  get_property(libs GLOBAL PROPERTY GAME_STATIC_LIBS)
  foreach(lib ${libs})
    if(NOT lib MATCHES "^platform_")
      set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${lib} WHOLE_ARCHIVE)
    endif()
  endforeach()
endfunction()

# game_tests(NAME DIR LIBS ... [FIXTURES ...]): one test program from every
# *_test.cpp in DIR; FIXTURES lists the service fixtures its tests need, the
# lowest first. Only the last is required directly: each service fixture
# requires the one below it, so all of them start in order. (Test discovery
# would split a list-valued property.)
function(game_tests name)
  cmake_parse_arguments(GT "" "DIR" "LIBS;FIXTURES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${GT_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  set(fixture "")
  if(GT_FIXTURES)
    list(GET GT_FIXTURES -1 fixture)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE game_options test_support GTest::gtest GTest::gmock)
  game_link_whole(${name} ${GT_LIBS})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES FIXTURES_REQUIRED "${fixture}")
endfunction()
