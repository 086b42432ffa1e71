// Sanitizer defaults of every test program. QtWebEngine frees some of its own
// objects through a base of another size and keeps caches alive at exit; the
// sanitizer build must not stop on either inside that library.
extern "C" const char *__asan_default_options() { return "new_delete_type_mismatch=0:detect_leaks=0"; }
