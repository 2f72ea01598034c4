# The BMP loader, from bytes, with every library it reaches instrumented.
lumero_add_fuzzer(bmp_loader_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/bmp_loader_fuzzer.cpp platform_bitmap)
