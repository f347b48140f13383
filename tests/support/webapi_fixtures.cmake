# The stand-in web back end as a ctest fixture ("webapi"), started once per
# run against the test database. Its address is in
# ${PROJECT_BINARY_DIR}/test-webapi/address.
if(TARGET webapi)
  set(GAME_WEBAPI_DIR ${PROJECT_BINARY_DIR}/test-webapi)
  add_test(NAME webapi_start
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/webapi_service.sh start $<TARGET_FILE:webapi>
                   ${GAME_WEBAPI_DIR} ${PROJECT_SOURCE_DIR}/data ${PROJECT_BINARY_DIR}/mariadb/env)
  set_tests_properties(webapi_start PROPERTIES FIXTURES_SETUP webapi FIXTURES_REQUIRED database)
  add_test(NAME webapi_stop COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/webapi_service.sh stop ${GAME_WEBAPI_DIR})
  # Requiring the database here too keeps it up until the stand-in has stopped,
  # so tests that need only "webapi" still find the database running.
  set_tests_properties(webapi_stop PROPERTIES FIXTURES_CLEANUP webapi FIXTURES_REQUIRED database)
  list(APPEND GAME_SERVICE_FIXTURES webapi)

  # Tests start private stand-ins of the program, so it must be built first.
  function(game_webapi_test_dependencies)
    foreach(t platform_http_tests game_tests webapi_tests)
      if(TARGET ${t})
        add_dependencies(${t} webapi)
      endif()
    endforeach()
  endfunction()
  cmake_language(DEFER CALL game_webapi_test_dependencies)
endif()
