// Leak suppressions for memory that system libraries keep for the life of
// the process (font configuration caches, the D-Bus connection). Compiled
// into every test executable so that a direct ctest run sees them too.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libicuuc.so\n";
}
