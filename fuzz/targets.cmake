orv_fuzz(fuzz_codepage SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/codepage_fuzz.cpp DEPS orv_platform_text)
