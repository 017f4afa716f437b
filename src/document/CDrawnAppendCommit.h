#pragma once

#include <cstddef>

#include "document/CDrawnCommit.h"

// The undo step of a command that only appends: objects at the end of the
// current frame, groups at the end of the group list, and members (vertices
// of the appended objects) at the end of existing groups. It copies none of
// the document; undoing it deletes what came after the counts it noted,
// which also takes the appended members out of the existing groups, and
// puts the groups tree back as it was (the rows of the appended groups
// taken out, those inside them moved up into their place).
class CDrawnAppendCommit : public CDrawnCommit
{
public:
    // Notes where the document's objects and groups end now.
    explicit CDrawnAppendCommit(CDrawn* document);

    // Notes the groups tree without the rows of the appended groups.
    void prepareRestore() override;
    void restoreToArea() override;
    // The appended groups' rows are taken from the tree shown.
    bool restoresGroupRowsInPlace() const override { return true; }

    size_t firstAppendedObject() const { return firstObject; }
    size_t firstAppendedGroup() const { return firstGroup; }

private:
    size_t firstObject = 0;
    size_t firstGroup = 0;
    bool prepared = false;
};
