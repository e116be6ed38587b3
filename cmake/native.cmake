# The host build: portable code checked with AddressSanitizer and UndefinedBehaviorSanitizer.
option(KV_SANITIZE "Build native code with ASan and UBSan" ON)
if(KV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
add_compile_options(-Wall -Wextra)

find_package(ZLIB REQUIRED)
find_package(GTest REQUIRED)

add_library(kv_portable STATIC ${KV_PORTABLE_SOURCES} archive/file_io_posix.cpp)
target_include_directories(kv_portable PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kv_portable PUBLIC ZLIB::ZLIB)
