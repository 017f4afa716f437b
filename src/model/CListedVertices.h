#pragma once

#include <cstddef>
#include <vector>

class C2DVertex;

// Whether vertices are in a list (a selection), for walks over a whole
// frame: a vertex asked in the list's own order is met as the next one
// listed (selecting everything lists the vertices in frame order), any
// other is looked up in a sorted copy made when first needed (a sorted
// list needs no node per vertex). The list must outlive the lookup and
// stay as it is meanwhile.
class CListedVertices
{
public:
    explicit CListedVertices(const std::vector<C2DVertex*>& listed);

    bool contains(const C2DVertex* v);
    bool empty() const { return listed.empty(); }

private:
    const std::vector<C2DVertex*>& listed;
    size_t next = 0;
    std::vector<const C2DVertex*> sorted;
};
