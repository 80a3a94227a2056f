// Preloaded into every process that scripts/run starts. The paint probe links WebKit and must be
// loaded before the program's `main`, so it cannot ride along in the shell, npm, cmake and the
// compilers; this shim needs only libc and, in the one process whose executable is the desktop
// program (QUARN_BENCH_PROGRAM), starts that program again with the probe (QUARN_BENCH_PROBE)
// preloaded instead. Every other process runs as it would without it.
#define _GNU_SOURCE
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

__attribute__((constructor)) static void hand_over(int argc, char** argv, char** environment) {
  (void)argc;
  (void)environment;
  const char* program = getenv("QUARN_BENCH_PROGRAM");
  const char* probe = getenv("QUARN_BENCH_PROBE");
  if (program == NULL || probe == NULL) return;
  char executable[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
  if (length <= 0) return;
  executable[length] = '\0';
  if (strcmp(executable, program) != 0) return;
  if (setenv("LD_PRELOAD", probe, 1) != 0) return;
  execv(executable, argv);
  // Should the exec fail, the program runs unprobed and the bench times out on the missing paint.
}
