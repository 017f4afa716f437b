/*
 * Answers membership through a cursor that advances only on a hit, with binary search as the
 * fallback.
 */
#include "model/CListedVertices.h"

#include <algorithm>

CListedVertices::CListedVertices(const std::vector<C2DVertex*>& listed)
    : listed(listed)
{
}

bool CListedVertices::contains(const C2DVertex* v)
{
    if (next < listed.size() && listed[next] == v) {
        ++next;
        return true;
    }
    if (listed.empty())
        return false;
    // Built once and never refreshed, hence the list must not change.
    if (sorted.empty()) {
        sorted.assign(listed.begin(), listed.end());
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    }
    return std::binary_search(sorted.begin(), sorted.end(), v);
}
