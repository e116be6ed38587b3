// The one buffer of kBlockSize bytes through which archive data is extracted and packed.
#ifndef KORVANE_ARCHIVE_COPY_BUFFER_H
#define KORVANE_ARCHIVE_COPY_BUFFER_H

#include <stdint.h>

// Allocated by the run's start-up for its whole life; read and written by extraction and by
// the writer's add file. Null when no run has set it up (the writer then uses its own).
extern uint8_t *gCopyBuffer;

#endif
