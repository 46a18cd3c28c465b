/* The buffers of the last calls, kept for the next: a column of a million names takes
 * some 20 MB of them, and memory handed back to the kernel and asked for again costs a
 * page fault a page, as much as coding a tenth of the names. Taken and given back with
 * the interpreter lock held. */
#ifndef QUILMARK_PY_SCRATCH_H
#define QUILMARK_PY_SCRATCH_H

#include <stddef.h>

#define SCRATCH_KEPT 6

typedef struct {
  void *blocks[SCRATCH_KEPT];
  size_t sizes[SCRATCH_KEPT];
} scratch_pool;

/* A block of at least WANTED bytes (from malloc), its size in *SIZE; NULL when memory ran
 * out. */
void *scratch_take(scratch_pool *pool, size_t wanted, size_t *size);
/* BLOCK (from scratch_take or malloc, perhaps realloc'ed to SIZE bytes) back, kept or
 * freed. NULL is allowed. */
void scratch_give(scratch_pool *pool, void *block, size_t size);
void scratch_free(scratch_pool *pool);

#endif
