/*
 * Runs long work with the interpreter lock released; begin, check and end share `saved`, which
 * tells whether the lock must still be taken back.
 */
#include "unlocked.h"

#include "pythread.h"

/* How long the signal thread codes between two looks at its signals. */
#define SLICE_NS 50000000L

static void now(struct timespec *t) { clock_gettime(CLOCK_MONOTONIC, t); }

void unlocked_begin(unlocked *u, unsigned long signal_thread) {
  u->checks = signal_thread != 0 && PyThread_get_thread_ident() == signal_thread;
  if (u->checks) now(&u->since);
  u->saved = PyEval_SaveThread();
}

int unlocked_check(unlocked *u) {
  struct timespec t;
  if (!u->checks || u->saved == NULL) return 0;
  now(&t);
  /* From 1.98 s to 2.01 s gives 1000000000 - 970000000 ns, 30 ms: too soon. */
  if ((t.tv_sec - u->since.tv_sec) * 1000000000L + (t.tv_nsec - u->since.tv_nsec) < SLICE_NS)
    return 0;
  PyEval_RestoreThread(u->saved);
  /* Stays NULL if a handler raises, so unlocked_end does not restore twice. */
  u->saved = NULL;
  if (PyErr_CheckSignals() < 0) return -1;
  now(&u->since);
  u->saved = PyEval_SaveThread();
  return 0;
}

void unlocked_end(unlocked *u) {
  if (u->saved != NULL) PyEval_RestoreThread(u->saved);
  u->saved = NULL;
}
