#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <unordered_map>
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
    // The groups tied to one object, read in place: valid until the index
    // changes. Converts to a list for a caller that keeps it longer.
    class Groups
    {
    public:
        Groups() = default;
        Groups(C2DMesh* const* first, size_t count) : first(first), count(count) { }
        C2DMesh* const* begin() const { return first; }
        C2DMesh* const* end() const { return first + count; }
        size_t size() const { return count; }
        bool empty() const { return count == 0; }
        operator std::vector<C2DMesh*>() const { return std::vector<C2DMesh*>(begin(), end()); }

    private:
        C2DMesh* const* first = nullptr;
        size_t count = 0;
    };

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
    // Room for `more` objects beyond those held, made at once: a command
    // about to group a known number of objects does not have the index
    // grown under it several times over.
    void reserveObjects(size_t more) { groupsOfObject.reserve(more); }

    // The groups named `name`, in list order (empty when none).
    const std::vector<C2DMesh*>& groupsNamed(const QString& name) const;
    // The groups that may hold vertices of object.
    Groups groupsHolding(const C2DMesh* object) const;

    // True when the index answers for exactly these groups (the document's
    // list): every name, and the owner of every member vertex; otherwise
    // false with what is wrong in why.
    bool describes(const std::vector<C2DMesh*>& groups, QString* why) const;

private:
    // The groups of each object, in one open-addressed table of 16-byte
    // slots: a large drawing ties hundreds of thousands of objects (every
    // handle object of a grouped curve is one), nearly all to one group,
    // which the slot holds itself. A slot's key is the object's address,
    // its lowest bit set when the slot points at a list of several groups.
    class ObjectGroups
    {
    public:
        ObjectGroups() = default;
        ObjectGroups(ObjectGroups&& other) noexcept;
        ObjectGroups& operator=(ObjectGroups&& other) noexcept;
        ObjectGroups(const ObjectGroups&) = delete;
        ObjectGroups& operator=(const ObjectGroups&) = delete;
        ~ObjectGroups();

        size_t size() const { return count; }
        bool empty() const { return count == 0; }
        Groups find(const C2DMesh* object) const;
        // Ties group to object; false when it was tied already.
        bool tie(const C2DMesh* object, C2DMesh* group);
        // Unties group from object, dropping an object left without groups.
        void untie(const C2DMesh* object, C2DMesh* group);
        void erase(const C2DMesh* object);
        // True when group is among the groups of object.
        bool ties(const C2DMesh* object, const C2DMesh* group) const;
        // Room for `more` objects beyond those held.
        void reserve(size_t more);

    private:
        struct Slot
        {
            uintptr_t key = 0; // 0: empty
            union {
                C2DMesh* one;
                std::vector<C2DMesh*>* many;
            };
        };
        static constexpr uintptr_t Many = 1;
        size_t home(const C2DMesh* object) const;
        Slot* slotOf(const C2DMesh* object) const;
        static Groups groupsIn(const Slot& slot);
        void grow();
        // Moves the slots into a table of `slots` (a power of two); false,
        // with the table as it was, when there is no memory for it.
        bool rehash(size_t slots);
        void eraseSlot(Slot* slot);
        void release();

        Slot* table = nullptr;
        size_t capacity = 0; // a power of two, or 0
        size_t count = 0;
    };

    // The objects tied to a group, for taking the group out: an object that
    // is forgotten stays listed until the list is compacted, which happens
    // once it holds more than twice the objects still tied.
    struct GroupObjects
    {
        std::vector<const C2DMesh*> objects;
        size_t tied = 0;
    };

    void link(C2DMesh* group, const C2DMesh* object);
    // One object of group was forgotten.
    void untied(C2DMesh* group);
    // Hands the object entries to the reaper and starts them empty.
    void dropMembers();

    QHash<QString, std::vector<C2DMesh*>> byName;
    ObjectGroups groupsOfObject;
    std::unordered_map<const C2DMesh*, GroupObjects> objectsOfGroup;
};
