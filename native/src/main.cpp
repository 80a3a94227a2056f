/*
 * Hands the whole program to run, which never returns.
 */
#include "src/lib/run.h"

int main() { quarn::app::run(); }
