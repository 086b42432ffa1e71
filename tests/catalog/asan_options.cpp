// QtWebEngine frees some of its own objects through a base of another size;
// the sanitizer build must not stop on that mismatch inside the library.
extern "C" const char *__asan_default_options() { return "new_delete_type_mismatch=0"; }
