#include "model/CGroupIndex.h"

#include <algorithm>

#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CObjectReaper.h"

namespace {

const std::vector<C2DMesh*> NoGroups;

template <typename T>
void eraseValue(std::vector<T>& list, const T& value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

} // namespace

void CGroupIndex::clear()
{
    for (const std::vector<C2DMesh*>& named : byName)
        for (C2DMesh* group : named)
            if (group->memberIndex == this)
                group->memberIndex = nullptr;
    clearForDeletedGroups();
}

void CGroupIndex::clearForDeletedGroups()
{
    if (!byName.isEmpty())
        CObjectReaper::instance().dispose(std::move(byName));
    byName = {};
    dropMembers();
}

void CGroupIndex::dropMembers()
{
    if (!groupsOfObject.empty())
        CObjectReaper::instance().dispose(std::move(groupsOfObject));
    if (!objectsOfGroup.empty())
        CObjectReaper::instance().dispose(std::move(objectsOfGroup));
    groupsOfObject.clear();
    objectsOfGroup.clear();
}

void CGroupIndex::rebuildMembers(const std::vector<C2DMesh*>& groups)
{
    dropMembers();
    for (C2DMesh* group : groups)
        addMembers(group, 0);
}

void CGroupIndex::addGroup(C2DMesh* group)
{
    if (!group)
        return;
    byName[group->name()].push_back(group);
    group->memberIndex = this;
    addMembers(group, 0);
}

void CGroupIndex::removeGroup(C2DMesh* group)
{
    if (!group)
        return;
    if (group->memberIndex == this)
        group->memberIndex = nullptr;
    auto named = byName.find(group->name());
    if (named != byName.end()) {
        eraseValue(named.value(), group);
        if (named.value().empty())
            byName.erase(named);
    }
    auto objects = objectsOfGroup.find(group);
    if (objects == objectsOfGroup.end())
        return;
    for (const C2DMesh* object : objects->second) {
        auto holding = groupsOfObject.find(object);
        if (holding == groupsOfObject.end())
            continue;
        eraseValue(holding->second, group);
        if (holding->second.empty())
            groupsOfObject.erase(holding);
    }
    objectsOfGroup.erase(objects);
}

void CGroupIndex::link(C2DMesh* group, const C2DMesh* object)
{
    std::vector<C2DMesh*>& holding = groupsOfObject[object];
    if (!holding.empty() && holding.back() == group)
        return;
    if (std::find(holding.begin(), holding.end(), group) != holding.end())
        return;
    holding.push_back(group);
    objectsOfGroup[group].insert(object);
}

void CGroupIndex::addMembers(C2DMesh* group, size_t from)
{
    if (!group)
        return;
    const C2DMesh* last = nullptr;
    for (size_t i = from; i < group->vertices.size(); ++i) {
        const C2DVertex* v = group->vertices[i];
        // Runs of vertices of one object are the rule.
        if (!v || !v->owner || v->owner == last)
            continue;
        last = v->owner;
        link(group, last);
    }
}

void CGroupIndex::addMember(C2DMesh* group, const C2DVertex* v)
{
    if (group && v && v->owner)
        link(group, v->owner);
}

void CGroupIndex::renamed(C2DMesh* group, const QString& oldName, const std::vector<C2DMesh*>& groups)
{
    if (!group || oldName == group->name())
        return;
    auto named = byName.find(oldName);
    if (named != byName.end()) {
        eraseValue(named.value(), group);
        if (named.value().empty())
            byName.erase(named);
    }
    // The renamed group may stand before others of its new name: their
    // list order is taken again from the list.
    std::vector<C2DMesh*>& same = byName[group->name()];
    same.clear();
    for (C2DMesh* each : groups)
        if (each && each->name() == group->name())
            same.push_back(each);
}

void CGroupIndex::objectMerged(const C2DMesh* from, const C2DMesh* to)
{
    if (!from || !to || from == to)
        return;
    auto holding = groupsOfObject.find(from);
    if (holding == groupsOfObject.end())
        return;
    // Inserting may rehash: take the list out first.
    const std::vector<C2DMesh*> groups = holding->second;
    for (C2DMesh* group : groups)
        link(group, to);
}

void CGroupIndex::forgetObject(const C2DMesh* object)
{
    auto holding = groupsOfObject.find(object);
    if (holding == groupsOfObject.end())
        return;
    for (C2DMesh* group : holding->second) {
        auto objects = objectsOfGroup.find(group);
        if (objects != objectsOfGroup.end())
            objects->second.erase(object);
    }
    groupsOfObject.erase(holding);
}

void CGroupIndex::forgetObjects(const std::vector<const C2DMesh*>& objects)
{
    // Each link once, sorted by group: a group all of whose objects go
    // has its list emptied at once rather than object by object.
    std::vector<std::pair<C2DMesh*, const C2DMesh*>> links;
    for (const C2DMesh* object : objects) {
        auto holding = groupsOfObject.find(object);
        if (holding == groupsOfObject.end())
            continue;
        for (C2DMesh* group : holding->second)
            links.emplace_back(group, object);
        groupsOfObject.erase(holding);
    }
    std::sort(links.begin(), links.end());
    links.erase(std::unique(links.begin(), links.end()), links.end());
    for (auto run = links.begin(); run != links.end();) {
        auto end = std::find_if(run, links.end(), [run](const auto& link) { return link.first != run->first; });
        auto members = objectsOfGroup.find(run->first);
        if (members != objectsOfGroup.end()) {
            std::unordered_set<const C2DMesh*>& set = members->second;
            if (size_t(end - run) >= set.size() && std::all_of(run, end, [&set](const auto& link) {
                    return set.count(link.second) != 0;
                }))
                set.clear();
            else
                for (auto link = run; link != end; ++link)
                    set.erase(link->second);
        }
        run = end;
    }
}

const std::vector<C2DMesh*>& CGroupIndex::groupsNamed(const QString& name) const
{
    auto named = byName.constFind(name);
    return named == byName.constEnd() ? NoGroups : named.value();
}

const std::vector<C2DMesh*>& CGroupIndex::groupsHolding(const C2DMesh* object) const
{
    auto holding = groupsOfObject.find(object);
    return holding == groupsOfObject.end() ? NoGroups : holding->second;
}

bool CGroupIndex::describes(const std::vector<C2DMesh*>& groups, QString* why) const
{
    auto fail = [why](const QString& what) {
        if (why)
            *why = what;
        return false;
    };
    QHash<QString, std::vector<C2DMesh*>> names;
    for (C2DMesh* group : groups) {
        if (!group)
            return fail("a null group is listed");
        names[group->name()].push_back(group);
        for (const C2DVertex* v : group->vertices) {
            if (!v || !v->owner)
                continue;
            const std::vector<C2DMesh*>& holding = groupsHolding(v->owner);
            if (std::find(holding.begin(), holding.end(), group) == holding.end())
                return fail("group \"" + group->name() + "\" holds a vertex of an object the index does not tie to it");
        }
    }
    if (names.size() != byName.size())
        return fail(QString("%1 names listed, %2 indexed").arg(names.size()).arg(byName.size()));
    for (auto it = names.constBegin(); it != names.constEnd(); ++it)
        if (groupsNamed(it.key()) != it.value())
            return fail("the groups named \"" + it.key() + "\" are indexed otherwise");
    return true;
}
