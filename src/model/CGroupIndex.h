#pragma once

#include <QHash>
#include <QString>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class C2DMesh;
class C2DVertex;

// What the document's group list is asked most, answered without walking
// it: the groups of a name (in list order) and, for each object, the groups
// that hold vertices of it. The document keeps it with the list; a group is
// indexed when it joins the list, and the group object enters vertices
// added to it through its own methods (C2DMesh::memberIndex).
// Vertices leaving a group need no notice: the index may name a group that
// no longer holds vertices of an object, never miss one that does.
class CGroupIndex
{
public:
    // Forgets every group and member; the groups stay and stop entering
    // members here.
    void clear();
    // The same when the groups themselves are deleted at once: they are not
    // touched, and the containers are freed off this thread.
    void clearForDeletedGroups();

    // A group appended to the list, with the vertices it holds now.
    void addGroup(C2DMesh* group);
    // A group taken out of the list.
    void removeGroup(C2DMesh* group);
    // The vertices of group from position `from` on were just added.
    void addMembers(C2DMesh* group, size_t from = 0);
    // One vertex was added to group.
    void addMember(C2DMesh* group, const C2DVertex* v);
    // group, listed in groups, was renamed from oldName to its name.
    void renamed(C2DMesh* group, const QString& oldName, const std::vector<C2DMesh*>& groups);
    // The vertices of `from` now belong to `to`.
    void objectMerged(const C2DMesh* from, const C2DMesh* to);
    // An object is gone: no group holds its vertices any more.
    void forgetObject(const C2DMesh* object);
    // The same for many objects at once.
    void forgetObjects(const std::vector<const C2DMesh*>& objects);
    // The members of the listed groups (the whole list) changed wholesale:
    // which groups hold which objects is taken again from the lists, and
    // the old entries are freed off this thread.
    void rebuildMembers(const std::vector<C2DMesh*>& groups);
    // Every group was emptied: no group holds any object.
    void clearMembers() { dropMembers(); }
    // How many objects some group may hold vertices of.
    size_t objectCount() const { return groupsOfObject.size(); }

    // The groups named `name`, in list order (empty when none).
    const std::vector<C2DMesh*>& groupsNamed(const QString& name) const;
    // The groups that may hold vertices of object.
    const std::vector<C2DMesh*>& groupsHolding(const C2DMesh* object) const;

    // True when the index answers for exactly these groups (the document's
    // list): every name, and the owner of every member vertex; otherwise
    // false with what is wrong in why.
    bool describes(const std::vector<C2DMesh*>& groups, QString* why) const;

private:
    void link(C2DMesh* group, const C2DMesh* object);
    // Hands the object entries to the reaper and starts them empty.
    void dropMembers();

    QHash<QString, std::vector<C2DMesh*>> byName;
    std::unordered_map<const C2DMesh*, std::vector<C2DMesh*>> groupsOfObject;
    std::unordered_map<const C2DMesh*, std::unordered_set<const C2DMesh*>> objectsOfGroup;
};
