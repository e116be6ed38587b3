// The process-wide CopyBuffer.
#include "archive/copy_buffer.h"

uint8_t *gCopyBuffer = nullptr;
