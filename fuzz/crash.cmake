tg_add_fuzzer(fuzz_crash_dump SOURCES ${CMAKE_CURRENT_LIST_DIR}/crash_fuzz.cpp LIBS tg_crash tg_platform_test)
tg_add_fuzzer(fuzz_email_address SOURCES ${CMAKE_CURRENT_LIST_DIR}/email_address_fuzz.cpp LIBS tg_net tg_platform_test)
