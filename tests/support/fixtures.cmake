# The private database: started once per test run for this build directory,
# stopped at the end. Tests find it through GAME_BINARY_DIR/mariadb/env.
add_test(NAME database_start COMMAND ${PROJECT_SOURCE_DIR}/scripts/db start ${PROJECT_BINARY_DIR}/mariadb)
set_tests_properties(database_start PROPERTIES FIXTURES_SETUP database TIMEOUT 120)
add_test(NAME database_stop COMMAND ${PROJECT_SOURCE_DIR}/scripts/db stop ${PROJECT_BINARY_DIR}/mariadb)
set_tests_properties(database_stop PROPERTIES FIXTURES_CLEANUP database TIMEOUT 60)
list(APPEND GAME_SERVICE_FIXTURES database)
# The platform database layer is tested against the same server.
set(platform_db_fixtures database)
