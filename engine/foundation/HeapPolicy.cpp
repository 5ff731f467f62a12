/*
 * Sets the C library malloc's mapping and trimming thresholds to the header's byte constants,
 * returning true only when both mallopt calls succeed.
 */
#include "engine/foundation/HeapPolicy.h"

#include <malloc.h>

bool KeepFreedHeapMemory() {
  const bool mapped_bound = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHeapMappedFromBytes)) == 1;
  const bool top_bound = mallopt(M_TRIM_THRESHOLD, static_cast<int>(kHeapTopKeptBytes)) == 1;
  return mapped_bound && top_bound;
}
