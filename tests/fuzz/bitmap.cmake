# The BMP loader, from bytes. The loader's own libraries are instrumented too,
# so that the fuzzer is steered by the branches of the header checks.
lumero_add_fuzzer(bmp_loader_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/bmp_loader_fuzzer.cpp platform_bitmap)
target_compile_options(platform_bitmap PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
target_compile_options(platform_raster PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
