// Leaks the fuzz targets do not report, linked into every target.
//
// - The system's font library keeps a few blocks to the end of the process.
// - Qt's JSON parser (palettes, slide albums, text documents) loses the
//   value of a key that appears twice in one object
//   (fuzz/regressions/palette/duplicate_keys.json). Qt's library is built
//   without frame pointers, so such a block's stack ends inside it; a block
//   our own code allocates and loses always has our frame above the
//   allocator and is still reported.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libQt5Core.so\n";
}
