# zlib for the Win32 tree, built from Debian's zlib source for size: no gzip layer, no default
# allocator (callers pass one over the process heap), tables computed at run time, and a
# minimal Adler-32 (raw deflate streams, the only ones used, carry none).
set(KV_ZLIB_SOURCE /var/cache/korvane/zlib CACHE PATH "zlib source folder (made by scripts/setup)")
if(NOT EXISTS ${KV_ZLIB_SOURCE}/zlib.h)
  message(FATAL_ERROR "zlib source not found in ${KV_ZLIB_SOURCE}; run scripts/setup")
endif()

add_library(kv_zlib OBJECT
  ${PROJECT_SOURCE_DIR}/archive/zlib_adler32.c
  ${KV_ZLIB_SOURCE}/crc32.c
  ${KV_ZLIB_SOURCE}/deflate.c
  ${KV_ZLIB_SOURCE}/inffast.c
  ${KV_ZLIB_SOURCE}/inflate.c
  ${KV_ZLIB_SOURCE}/inftrees.c
  ${KV_ZLIB_SOURCE}/trees.c
  ${KV_ZLIB_SOURCE}/zutil.c
)
target_include_directories(kv_zlib SYSTEM PUBLIC ${KV_ZLIB_SOURCE})
target_compile_definitions(kv_zlib PUBLIC Z_SOLO NO_GZIP DYNAMIC_CRC_TABLE BUILDFIXED)
target_compile_options(kv_zlib PRIVATE
  -Os -ffunction-sections -fno-asynchronous-unwind-tables -fno-stack-protector -w)
# CRC-32 by words rather than by bytes (zlib's "braids"): about five times as fast, for about
# 600 bytes of code; its tables are computed at run time too. zconf.h leaves the word type it
# needs undefined under Z_SOLO.
set_source_files_properties(${KV_ZLIB_SOURCE}/crc32.c PROPERTIES COMPILE_DEFINITIONS Z_U4=unsigned)
