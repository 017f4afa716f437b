// Leaks the fuzz targets do not report, linked into every target.
//
// - The system's font library keeps a few blocks to the end of the process.
// - Qt's JSON parser (palettes, slide albums, text documents) loses the
//   value of a key that appears twice in one object
//   (fuzz/regressions/palette/duplicate_keys.json). Qt's library is built
//   without frame pointers and the parser's functions are not exported, so
//   such a block's stack is the allocator and one nameless frame of Qt's
//   library, and only the library's name can match it. The targets call
//   our readers directly, none of which Qt calls back into: a block our
//   reader allocates and loses is allocated by our frame without Qt's in
//   the stack and is still reported. Documents' vertices, objects and pens
//   come from the heap in this build (CPooledRecord), so the check sees
//   what they hold.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libQt5Core.so\n";
}
