/* Work done without the interpreter lock, taken back once at the end: other threads run
 * meanwhile, and a call waits for the lock once however long the column. Only on the
 * thread that handles signals is the lock taken back now and then in between, for a
 * Ctrl-C to stop the call at once. */
#ifndef QUILMARK_PY_UNLOCKED_H
#define QUILMARK_PY_UNLOCKED_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <time.h>

typedef struct {
  PyThreadState *saved; /* NULL: the lock is held */
  int checks;           /* whether signals are checked in between */
  struct timespec since;
} unlocked;

/* Lets the lock go. SIGNAL_THREAD: the thread that handles signals (0 for none). */
void unlocked_begin(unlocked *u, unsigned long signal_thread);
/* Between two pieces of work: on the signal thread, once a slice of time has passed,
 * takes the lock and runs the signal handlers. -1 when one raised (the lock then held and
 * the exception set), else 0 with the lock let go. */
int unlocked_check(unlocked *u);
/* Takes the lock back, if not held already. */
void unlocked_end(unlocked *u);

#endif
