// Built into every executable of a sanitizer build only: a report aborts the
// process (SIGABRT), whatever environment it was started with, so neither a
// test nor a program run by a test can pass with one.

extern "C" const char* __asan_default_options() {
  // The link-order check is off: faketime, which some tests start the program
  // under, is preloaded before the runtime.
  return "abort_on_error=1:halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:"
         "verify_asan_link_order=0";
}

extern "C" const char* __ubsan_default_options() {
  return "abort_on_error=1:halt_on_error=1:print_stacktrace=1";
}

extern "C" const char* __tsan_default_options() {
  return "abort_on_error=1:halt_on_error=1:second_deadlock_stack=1";
}
