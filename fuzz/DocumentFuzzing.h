#pragma once

#include <QByteArray>

// Quiet, windowless Qt and a keyframe budget that keeps one input's
// animation data well inside the fuzzer's memory limit; makes the
// application object the readers need. Inputs may grow to 1 MB unless the
// command line gives libFuzzer another -max_len.
void initializeDocumentFuzzing(int* argc, char*** argv);

// Feeds one input to a document reader the way opening a file does: into a
// fresh document on the canvas of a main window. Returns whether the input
// was read as a document; either way nothing may crash, hang or allocate
// hugely.
bool readBinaryDocumentInput(const QByteArray& data);
bool readTextDocumentInput(const QByteArray& data);
