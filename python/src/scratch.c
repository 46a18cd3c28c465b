/*
 * Keeps up to SCRATCH_KEPT freed buffers for reuse. A block belongs either to the pool or to its
 * taker; a pool must start zeroed, as a NULL block of size 0 marks an empty place.
 */
#include "scratch.h"

#include <stdlib.h>

/* At most this much is kept in all. */
#define KEPT_MOST ((size_t)96 << 20)

void *scratch_take(scratch_pool *pool, size_t wanted, size_t *size) {
  size_t i, best = SCRATCH_KEPT;
  void *block;
  for (i = 0; i < SCRATCH_KEPT; ++i)
    if (pool->blocks[i] != NULL && pool->sizes[i] >= wanted &&
        (best == SCRATCH_KEPT || pool->sizes[i] < pool->sizes[best]))
      best = i;
  /* The tightest fit wins: of 50, 400 and 120 bytes, a wish for 100 takes the 120. */
  if (best < SCRATCH_KEPT) {
    block = pool->blocks[best];
    *size = pool->sizes[best];
    pool->blocks[best] = NULL;
    pool->sizes[best] = 0;
    return block;
  }
  /* malloc(0) may return NULL, which would read as memory run out. */
  block = malloc(wanted > 0 ? wanted : 1);
  *size = block != NULL ? wanted : 0;
  return block;
}

void scratch_give(scratch_pool *pool, void *block, size_t size) {
  size_t i, kept = 0, smallest = 0;
  if (block == NULL) return;
  for (i = 0; i < SCRATCH_KEPT; ++i) {
    kept += pool->sizes[i];
    if (pool->sizes[i] < pool->sizes[smallest]) smallest = i;
  }
  /* A larger block in place of the smallest, within the bound. */
  if (kept - pool->sizes[smallest] + size > KEPT_MOST || pool->sizes[smallest] >= size) {
    free(block);
    return;
  }
  /* An empty place has size 0, so it is filled before a block is replaced. */
  free(pool->blocks[smallest]);
  pool->blocks[smallest] = block;
  pool->sizes[smallest] = size;
}

void scratch_free(scratch_pool *pool) {
  size_t i;
  for (i = 0; i < SCRATCH_KEPT; ++i) {
    free(pool->blocks[i]);
    pool->blocks[i] = NULL;
    pool->sizes[i] = 0;
  }
}
