orv_fuzz(fuzz_codepage SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/codepage_fuzz.cpp DEPS orv_platform_text)
orv_fuzz(fuzz_script_chunk SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/script_chunk_fuzz.cpp DEPS orv_script_host)
orv_fuzz(fuzz_http_body SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/http_body_fuzz.cpp DEPS orv_engine_http)
