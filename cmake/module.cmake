# The module KVinst28.exe: a CRT-free Win32 GUI program of exactly 69632 bytes.
# kv_module_code holds every source but the entry point, so the Win32 tests link the
# very objects the module is made of.
set(KV_MODULE_SIZE 69632)

set(KV_WIN32_SOURCES
  archive/extract.cpp
  archive/file_io_win32.cpp
  archive/uninstall_info.cpp
  archive/volume_prompt.cpp
  config/file_system.cpp
  config/install_record.cpp
  config/path_macros.cpp
  config/settings.cpp
  install/file_info.cpp
  install/ini_items.cpp
  install/install_worker.cpp
  install/post_install.cpp
  install/registration.cpp
  install/registry_items.cpp
  install/services.cpp
  install/uninstall_registration.cpp
  install/shortcuts.cpp
  startup/after_restart_modes.cpp
  startup/install_mode.cpp
  startup/package_mode.cpp
  startup/run_state.cpp
  startup/system_services.cpp
  startup/uninstall_modes.cpp
  ui/delete_dialog.cpp
  ui/file_description.cpp
  ui/finish_page.cpp
  ui/folder_page.cpp
  ui/install_end.cpp
  ui/main_window.cpp
  ui/overwrite_dialog.cpp
  ui/page_common.cpp
  ui/progress_bar.cpp
  ui/progress_page.cpp
  ui/question_dialog.cpp
  ui/text_page.cpp
  ui/uninstall_dialog.cpp
  ui/welcome_page.cpp
  ui/wizard_bitmap.cpp
  uninstall/delete_tree.cpp
  uninstall/folder_removal.cpp
  uninstall/protected_items.cpp
  uninstall/registry_removal.cpp
  uninstall/removal.cpp
  uninstall/rollback.cpp
  uninstall/uninstall_completion.cpp
  uninstall/uninstall_worker.cpp
)

set(KV_MODULE_COMPILE_OPTIONS
  -Oz -Wall -Wextra
  -fno-exceptions -fno-rtti -fno-threadsafe-statics
  -fno-asynchronous-unwind-tables -fno-unwind-tables
  -ffunction-sections -fno-stack-protector -fno-ident
)
# No -fdata-sections: with it this MinGW GCC emits zero-filled statics as .data$ sections,
# which take file space, where without it they go to .bss, which takes none.

# The import libraries of DLLs that Windows always loads from the system folder; nothing
# else is imported statically.
set(KV_MODULE_SYSTEM_LIBRARIES
  kernel32 user32 gdi32 advapi32 shell32 ole32 oleaut32 comdlg32 msvcrt)

# No default libraries behind anyone's back (CMake would add winspool and others).
set(CMAKE_C_STANDARD_LIBRARIES "")
set(CMAKE_CXX_STANDARD_LIBRARIES "")

include(cmake/messages.cmake)
add_library(kv_module_code OBJECT ${KV_PORTABLE_SOURCES} ${KV_WIN32_SOURCES} ${KV_MESSAGE_SOURCES})
target_include_directories(kv_module_code PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(kv_module_code PRIVATE ${KV_MODULE_COMPILE_OPTIONS})
target_compile_definitions(kv_module_code PUBLIC WINVER=0x0400 _WIN32_WINNT=0x0400 _WIN32_IE=0x0400)
# The module writes only its small uninstall information: stored deflate blocks keep zlib's
# compressor (about 15 KB) out of the image. The package builder compresses with zlib.
target_compile_definitions(kv_module_code PRIVATE KV_STORED_DEFLATE)
target_link_libraries(kv_module_code PUBLIC kv_zlib)

# Icons, drawn as text pictures in resources/icons and made into .ico files by the build.
set(KV_ICONS)
foreach(icon program uninstall phase_mark)
  set(ico ${CMAKE_BINARY_DIR}/resources/${icon}.ico)
  add_custom_command(
    OUTPUT ${ico}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/make-icon ${PROJECT_SOURCE_DIR}/resources/icons/${icon}.txt ${ico}
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/icons/${icon}.txt ${PROJECT_SOURCE_DIR}/scripts/make-icon
    VERBATIM)
  list(APPEND KV_ICONS ${ico})
endforeach()
add_custom_target(module_icons DEPENDS ${KV_ICONS})
set_source_files_properties(${PROJECT_SOURCE_DIR}/resources/module.rc PROPERTIES
  OBJECT_DEPENDS "${KV_ICONS};${PROJECT_SOURCE_DIR}/resources/resource_ids.h;${PROJECT_SOURCE_DIR}/resources/module.manifest")

# The same objects as a library, so that the module and each test program link only what they
# use (parts of the module that nothing calls yet may still refer to parts not yet written).
add_library(kv_module_lib STATIC $<TARGET_OBJECTS:kv_module_code> $<TARGET_OBJECTS:kv_zlib>)
target_include_directories(kv_module_lib PUBLIC ${PROJECT_SOURCE_DIR} ${KV_ZLIB_SOURCE})
target_compile_definitions(kv_module_lib PUBLIC Z_SOLO NO_GZIP WINVER=0x0400 _WIN32_WINNT=0x0400 _WIN32_IE=0x0400)

# The linked image, before padding.
add_executable(kv_module WIN32
  startup/entry.cpp
  resources/module.rc
)
set_target_properties(kv_module PROPERTIES OUTPUT_NAME KVinst28.linked)
target_include_directories(kv_module PRIVATE ${CMAKE_BINARY_DIR}/resources ${PROJECT_SOURCE_DIR}/resources)
target_compile_options(kv_module PRIVATE ${KV_MODULE_COMPILE_OPTIONS})
target_link_libraries(kv_module PRIVATE kv_module_lib ${KV_MODULE_SYSTEM_LIBRARIES} gcc)
target_link_options(kv_module PRIVATE
  -nostdlib -nostartfiles -s
  -Wl,--gc-sections
  # A fixed image base needs no relocation table (about 2.5 KB): the module gives up address
  # space layout randomisation for its size. Windows before Vista ignored it anyway.
  -Wl,--disable-dynamicbase -Wl,--disable-reloc-section
  -Wl,-e,_ModuleEntry@0
  -Wl,--subsystem,windows:4.0
  -Wl,--major-os-version,4 -Wl,--minor-os-version,0
  -Wl,-Map=${CMAKE_BINARY_DIR}/KVinst28.map
)

# The unpacker, built on its own: it runs before the image's code and data are in place.
add_library(kv_unpacker OBJECT startup/image_unpacker.c)
target_compile_options(kv_unpacker PRIVATE
  -Oz -Wall -Wextra -ffreestanding -fno-builtin -fno-tree-loop-distribute-patterns
  -fno-asynchronous-unwind-tables -fno-stack-protector -fno-ident)

# KVinst28.packed.exe: the linked image with its code and data packed.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/KVinst28.packed.exe
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/pack-module
          $<TARGET_FILE:kv_module> $<TARGET_OBJECTS:kv_unpacker>
          ${CMAKE_OBJCOPY} ${CMAKE_NM} ${CMAKE_BINARY_DIR}/KVinst28.packed.exe
  DEPENDS kv_module kv_unpacker $<TARGET_OBJECTS:kv_unpacker> ${PROJECT_SOURCE_DIR}/scripts/pack-module
  VERBATIM)

# KVinst28.exe: the size check, the ledger, and the padding to exactly the module size.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/KVinst28.exe
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/module-size
          $<TARGET_FILE:kv_module> ${CMAKE_BINARY_DIR}/KVinst28.map
          ${CMAKE_BINARY_DIR}/KVinst28.packed.exe
          ${CMAKE_BINARY_DIR}/KVinst28.exe ${KV_MODULE_SIZE} ${PROJECT_SOURCE_DIR}
  DEPENDS ${CMAKE_BINARY_DIR}/KVinst28.packed.exe ${PROJECT_SOURCE_DIR}/scripts/module-size
  VERBATIM)
add_custom_target(module ALL DEPENDS ${CMAKE_BINARY_DIR}/KVinst28.exe)
