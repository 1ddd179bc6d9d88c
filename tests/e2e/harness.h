// End-to-end harness: runs the built zonewipe binary in a scratch folder,
// either in a pipe (standard input from a string, output captured) or in a
// tmux pane of its own (a real terminal: keys typed with send-keys, the
// screen read back with capture-pane, characters and colours).
#ifndef ZONEWIPE_TESTS_E2E_HARNESS_H_
#define ZONEWIPE_TESTS_E2E_HARNESS_H_

#include "bgl_bytes.h"
#include "output_text.h"
#include "run_process.h"
#include "scratch.h"
#include "screen.h"
#include "tmux_session.h"

#endif  // ZONEWIPE_TESTS_E2E_HARNESS_H_
