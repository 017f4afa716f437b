#pragma once

#include <QByteArray>

// Feeds one input to a document reader the way opening a file does: into a
// fresh document on the canvas of a main window. Returns whether the input
// was read as a document; either way nothing may crash, hang or allocate
// hugely.
bool readBinaryDocumentInput(const QByteArray& data);
bool readTextDocumentInput(const QByteArray& data);
