#pragma once

class CDrawn;
class QString;

// Checks that hold for every document: each vertex's owner lists it, group
// members are vertices of the frame's objects, the group index answers
// for the group list, brush links point both ways,
// handle objects drive a vertex whose handle they are, and tracks are bound
// only to groups of the document.
void expectDocumentInvariants(CDrawn* drawn);

// Saves a copy of the document at `copy` and expects the bytes of the file
// `saved` (a copy saved earlier): the document is as it was then.
void expectSavesAsBefore(CDrawn* drawn, const QString& saved, const QString& copy);
