# Libraries the benchmarks measure.
target_link_libraries(bench PRIVATE orv_platform_thread)
target_link_libraries(bench PRIVATE orv_script_host)
target_link_libraries(bench PRIVATE orv_engine_frame)
target_link_libraries(bench PRIVATE orv_engine_package ZLIB::ZLIB)
target_link_libraries(bench PRIVATE orv_engine_unit)
find_package(GIF REQUIRED)
target_link_libraries(bench PRIVATE orv_engine_gif orv_test_gif_builder GIF::GIF)
target_link_libraries(bench PRIVATE orv_platform_gfx orv_platform_fonts)
