orv_fuzz(fuzz_codepage SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/codepage_fuzz.cpp DEPS orv_platform_text)
orv_fuzz(fuzz_script_chunk SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/script_chunk_fuzz.cpp DEPS orv_script_host)
orv_fuzz(fuzz_http_body SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/http_body_fuzz.cpp DEPS orv_engine_http)
orv_fuzz(fuzz_home_packets SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/home_packets_fuzz.cpp DEPS orv_client_home)
orv_fuzz(fuzz_im_packets SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/im_packets_fuzz.cpp DEPS orv_client_im)
orv_fuzz(fuzz_net_routing SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/net_routing_fuzz.cpp
  DEPS orv_client_logic orv_client_home orv_engine_net)
orv_fuzz(fuzz_package SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/package_fuzz.cpp DEPS orv_engine_package)
orv_fuzz(fuzz_version_list SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/version_list_fuzz.cpp DEPS orv_engine_package)
