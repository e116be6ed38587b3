# The message table: ui/messages.txt (UTF-8) becomes a header of code page 949 bytes in the
# build tree, included only by ui/message_table.cpp. Other targets use KV_MESSAGE_SOURCES.
set(KV_MESSAGES_TEXT ${PROJECT_SOURCE_DIR}/ui/messages.txt)
set(KV_MESSAGES_INCLUDE_DIR ${CMAKE_BINARY_DIR}/generated)
set(KV_MESSAGES_HEADER ${KV_MESSAGES_INCLUDE_DIR}/ui/message_texts.h)
set(KV_MESSAGES_BLOB ${KV_MESSAGES_INCLUDE_DIR}/ui/message_blob.h)

add_custom_command(
  OUTPUT ${KV_MESSAGES_HEADER}
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/gen-messages ${KV_MESSAGES_TEXT} ${KV_MESSAGES_HEADER}
  DEPENDS ${KV_MESSAGES_TEXT} ${PROJECT_SOURCE_DIR}/scripts/gen-messages
  COMMENT "Generating ui/message_texts.h from ui/messages.txt"
  VERBATIM)
add_custom_command(
  OUTPUT ${KV_MESSAGES_BLOB}
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/pack-messages ${KV_MESSAGES_HEADER} ${KV_MESSAGES_BLOB}
  DEPENDS ${KV_MESSAGES_HEADER} ${PROJECT_SOURCE_DIR}/scripts/pack-messages
  COMMENT "Packing the message texts"
  VERBATIM)

# The generated header is listed as a source so that the target that compiles the table
# generates it first. -malign-data=abi: GCC would otherwise align the ~11 KB text array to
# 32 bytes and pad its section to match.
set(KV_MESSAGE_SOURCES
  ${PROJECT_SOURCE_DIR}/ui/message_table.cpp
  ${KV_MESSAGES_HEADER}
  ${KV_MESSAGES_BLOB}
)
set_source_files_properties(${PROJECT_SOURCE_DIR}/ui/message_table.cpp PROPERTIES
  INCLUDE_DIRECTORIES ${KV_MESSAGES_INCLUDE_DIR}
  COMPILE_OPTIONS -malign-data=abi
  OBJECT_DEPENDS "${KV_MESSAGES_HEADER};${KV_MESSAGES_BLOB}")
