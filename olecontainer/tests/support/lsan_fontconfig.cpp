// Leak checking under the address sanitizer: fontconfig's parser of its
// configuration files loses a few blocks once per process (inside the
// library, when fonts are first matched); they are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
