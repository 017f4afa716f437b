/*
 * Answers which groups bear a name and which groups each object is tied to. byName serves the
 * first; for the second, groupsOfObject leads from an object to its groups and objectsOfGroup
 * leads back, so a group is taken out without searching the whole table. New ties pass through
 * link, which enters both sides. Forgetting an object erases its own side at once but leaves its
 * address in the groups' lists until untied compacts them. ObjectGroups is the hash table beneath,
 * with linear probing and slots that hold one group or point to a list they own.
 */
#include "model/CGroupIndex.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CObjectReaper.h"

namespace {

// Gives groupsNamed something to refer to when a name is not indexed, since it returns a
// reference.
const std::vector<C2DMesh*> NoGroups;

template <typename T>
void eraseValue(std::vector<T>& list, const T& value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

} // namespace

// Reads every indexed group, so the groups must still be alive; a group whose memberIndex points
// to another index keeps it.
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
    // A moved-from hash has no promised content, so it is set to empty explicitly.
    byName = {};
    dropMembers();
}

void CGroupIndex::dropMembers()
{
    if (!groupsOfObject.empty())
        CObjectReaper::instance().dispose(std::move(groupsOfObject));
    if (!objectsOfGroup.empty())
        CObjectReaper::instance().dispose(std::move(objectsOfGroup));
    groupsOfObject = ObjectGroups();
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
    // Appending keeps list order only if groups are added in the order of the list.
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
    // Looks under the present name, so a rename must have gone through renamed before the group is
    // removed.
    auto named = byName.find(group->name());
    if (named != byName.end()) {
        eraseValue(named.value(), group);
        // An emptied name is dropped because describes compares the number of names.
        if (named.value().empty())
            byName.erase(named);
    }
    auto objects = objectsOfGroup.find(group);
    if (objects == objectsOfGroup.end())
        return;
    // Objects forgotten since they were listed hold no tie to untie.
    for (const C2DMesh* object : objects->second.objects)
        groupsOfObject.untie(object, group);
    // The whole entry goes, so the loop above unties directly and leaves the tied count alone.
    objectsOfGroup.erase(objects);
}

void CGroupIndex::link(C2DMesh* group, const C2DMesh* object)
{
    // An existing tie ends here, which keeps the list from growing and tied from counting an
    // object twice.
    if (!groupsOfObject.tie(object, group))
        return;
    GroupObjects& listed = objectsOfGroup[group];
    listed.objects.push_back(object);
    listed.tied++;
}

void CGroupIndex::untied(C2DMesh* group)
{
    auto found = objectsOfGroup.find(group);
    if (found == objectsOfGroup.end())
        return;
    GroupObjects& listed = found->second;
    if (listed.tied > 0)
        listed.tied--;
    if (listed.tied == 0) {
        listed.objects = {};
        return;
    }
    // Compacting waits until stale entries outweigh the live ones, so its cost is spread over many
    // calls: with 10 still tied, 28 entries are left alone and 29 are compacted.
    if (listed.objects.size() <= 2 * listed.tied + 8)
        return;
    // Keep each object still tied once.
    std::vector<const C2DMesh*>& objects = listed.objects;
    // An object forgotten and later tied again is listed twice; sorting brings the equal addresses
    // together for unique.
    std::sort(objects.begin(), objects.end());
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [this, group](const C2DMesh* object) { return !groupsOfObject.ties(object, group); }),
                  objects.end());
    objects.shrink_to_fit();
    listed.tied = objects.size();
}

void CGroupIndex::addMembers(C2DMesh* group, size_t from)
{
    if (!group)
        return;
    // Runs of vertices of one object are the rule: room for an entry a
    // run of an object not tied yet is made once.
    size_t runs = 0;
    const C2DMesh* last = nullptr;
    for (size_t i = from; i < group->vertices.size(); ++i) {
        const C2DVertex* v = group->vertices[i];
        if (v && v->owner && v->owner != last) {
            last = v->owner;
            if (!groupsOfObject.ties(last, group))
                runs++;
        }
    }
    if (runs == 0)
        return;
    std::vector<const C2DMesh*>& listed = objectsOfGroup[group].objects;
    const size_t needed = listed.size() + runs;
    // Reserving at least double keeps many small additions from reallocating each time: at
    // capacity 100 and a need of 101, room for 200 is made.
    if (listed.capacity() < needed)
        listed.reserve(std::max(needed, 2 * listed.capacity()));
    last = nullptr;
    for (size_t i = from; i < group->vertices.size(); ++i) {
        const C2DVertex* v = group->vertices[i];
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

// Expects group to carry its new name already and to stand in groups, from which the entry of that
// name is refilled.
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

// The ties of from are kept, which the index allows since it may name too many groups;
// forgetObject is what drops them.
void CGroupIndex::objectMerged(const C2DMesh* from, const C2DMesh* to)
{
    if (!from || !to || from == to)
        return;
    // Tying may move the table: take the list out first.
    const std::vector<C2DMesh*> groups = groupsOfObject.find(from);
    for (C2DMesh* group : groups)
        link(group, to);
}

void CGroupIndex::forgetObject(const C2DMesh* object)
{
    forgetObjects({object});
}

void CGroupIndex::forgetObjects(const std::vector<const C2DMesh*>& objects)
{
    std::vector<C2DMesh*> groups;
    for (const C2DMesh* object : objects) {
        const Groups holding = groupsOfObject.find(object);
        if (holding.empty())
            continue;
        // The view points into the slot or its list, both of which erase may free or overwrite, so
        // the groups are copied first.
        groups.assign(holding.begin(), holding.end());
        // Must come before untied, whose compaction asks the table which objects are still tied
        // and would otherwise keep this one.
        groupsOfObject.erase(object);
        for (C2DMesh* group : groups)
            untied(group);
    }
}

const std::vector<C2DMesh*>& CGroupIndex::groupsNamed(const QString& name) const
{
    auto named = byName.constFind(name);
    return named == byName.constEnd() ? NoGroups : named.value();
}

CGroupIndex::Groups CGroupIndex::groupsHolding(const C2DMesh* object) const
{
    return groupsOfObject.find(object);
}

// Checks members in one direction only: a missing tie fails, a tie to a group that no longer holds
// the object passes.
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
            const Groups holding = groupsHolding(v->owner);
            if (std::find(holding.begin(), holding.end(), group) == holding.end())
                return fail("group \"" + group->name() + "\" holds a vertex of an object the index does not tie to it");
        }
    }
    // Equal counts rule out names that only the index knows; the loop below then compares each
    // name's groups, order included.
    if (names.size() != byName.size())
        return fail(QString("%1 names listed, %2 indexed").arg(names.size()).arg(byName.size()));
    for (auto it = names.constBegin(); it != names.constEnd(); ++it)
        if (groupsNamed(it.key()) != it.value())
            return fail("the groups named \"" + it.key() + "\" are indexed otherwise");
    return true;
}

// ---- The groups of each object

CGroupIndex::ObjectGroups::ObjectGroups(ObjectGroups&& other) noexcept
    : table(other.table), capacity(other.capacity), count(other.count)
{
    other.table = nullptr;
    other.capacity = 0;
    other.count = 0;
}

CGroupIndex::ObjectGroups& CGroupIndex::ObjectGroups::operator=(ObjectGroups&& other) noexcept
{
    if (this != &other) {
        // Leaves this table empty, so the swaps hand other an empty state.
        release();
        std::swap(table, other.table);
        std::swap(capacity, other.capacity);
        std::swap(count, other.count);
    }
    return *this;
}

CGroupIndex::ObjectGroups::~ObjectGroups()
{
    release();
}

void CGroupIndex::ObjectGroups::release()
{
    // Slots are plain calloc memory without destructors, so the lists they own are deleted by hand
    // before the table is freed.
    for (size_t i = 0; i < capacity; ++i)
        if (table[i].key & Many)
            delete table[i].many;
    std::free(table);
    table = nullptr;
    capacity = 0;
    count = 0;
}

size_t CGroupIndex::ObjectGroups::home(const C2DMesh* object) const
{
    // Objects are allocated one after another: the multiplication spreads
    // neighbouring addresses over the whole table.
    const uint64_t mixed = uint64_t(reinterpret_cast<uintptr_t>(object) >> 3) * 0x9E3779B97F4A7C15ull;
    // The mask works as a remainder because capacity is a power of two: 64 slots give 0 to 63.
    // Capacity must not be 0 here.
    return size_t(mixed >> 32) & (capacity - 1);
}

CGroupIndex::ObjectGroups::Slot* CGroupIndex::ObjectGroups::slotOf(const C2DMesh* object) const
{
    // Also covers a table not allocated yet. With count above 0 the probe below ends, since tie
    // always leaves some slots empty.
    if (count == 0 || !object)
        return nullptr;
    const uintptr_t key = reinterpret_cast<uintptr_t>(object);
    for (size_t i = home(object);; i = (i + 1) & (capacity - 1)) {
        Slot& slot = table[i];
        if (slot.key == 0)
            return nullptr;
        if ((slot.key & ~Many) == key)
            return &slot;
    }
}

CGroupIndex::Groups CGroupIndex::ObjectGroups::groupsIn(const Slot& slot)
{
    if (slot.key & Many)
        return Groups(slot.many->data(), slot.many->size());
    // Points into the table itself, so the view is lost once the slot moves or is erased.
    return Groups(&slot.one, 1);
}

CGroupIndex::Groups CGroupIndex::ObjectGroups::find(const C2DMesh* object) const
{
    const Slot* slot = slotOf(object);
    return slot ? groupsIn(*slot) : Groups();
}

bool CGroupIndex::ObjectGroups::ties(const C2DMesh* object, const C2DMesh* group) const
{
    const Groups groups = find(object);
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

bool CGroupIndex::ObjectGroups::tie(const C2DMesh* object, C2DMesh* group)
{
    if (!object)
        return false;
    if (Slot* slot = slotOf(object)) {
        if (!(slot->key & Many)) {
            if (slot->one == group)
                return false;
            // The second group turns the slot into a list. The old group is read before many
            // overwrites it in the union.
            auto* many = new std::vector<C2DMesh*>{slot->one, group};
            slot->many = many;
            slot->key |= Many;
            return true;
        }
        std::vector<C2DMesh*>& many = *slot->many;
        // The last group is tried first, since a group being filled is often the one tied last.
        if (many.back() == group || std::find(many.begin(), many.end(), group) != many.end())
            return false;
        many.push_back(group);
        return true;
    }
    // At most three quarters full keeps the probe runs short.
    if (4 * (count + 1) > 3 * capacity)
        grow();
    // Computed after grow, because the home slot depends on capacity.
    size_t i = home(object);
    while (table[i].key != 0)
        i = (i + 1) & (capacity - 1);
    table[i].key = reinterpret_cast<uintptr_t>(object);
    table[i].one = group;
    count++;
    return true;
}

void CGroupIndex::ObjectGroups::untie(const C2DMesh* object, C2DMesh* group)
{
    Slot* slot = slotOf(object);
    if (!slot)
        return;
    if (!(slot->key & Many)) {
        if (slot->one == group)
            eraseSlot(slot);
        return;
    }
    std::vector<C2DMesh*>& many = *slot->many;
    eraseValue(many, group);
    // A list that shrinks to one group stays a list; only an empty one gives up its slot.
    if (many.empty())
        eraseSlot(slot);
}

void CGroupIndex::ObjectGroups::erase(const C2DMesh* object)
{
    if (Slot* slot = slotOf(object))
        eraseSlot(slot);
}

void CGroupIndex::ObjectGroups::eraseSlot(Slot* slot)
{
    if (slot->key & Many)
        delete slot->many;
    // Linear probing without markers: later table of the run move back
    // into the gap when their home allows.
    size_t gap = size_t(slot - table);
    // A lookup stops at the first empty slot, so a gap left inside a run would hide the objects
    // after it. With 64 slots and three objects of home 62 in 62, 63 and 0, erasing the first
    // moves the other two to 62 and 63; an object in 0 whose home is 0 would stay.
    for (size_t i = (gap + 1) & (capacity - 1); table[i].key != 0; i = (i + 1) & (capacity - 1)) {
        const size_t want = home(reinterpret_cast<const C2DMesh*>(table[i].key & ~Many));
        // Move when the gap lies cyclically between its home and i.
        if (((i - want) & (capacity - 1)) >= ((i - gap) & (capacity - 1))) {
            table[gap] = table[i];
            gap = i;
        }
    }
    table[gap].key = 0;
    table[gap].one = nullptr;
    count--;
}

void CGroupIndex::ObjectGroups::grow()
{
    if (!rehash(capacity ? 2 * capacity : 64))
        throw std::bad_alloc();
}

void CGroupIndex::ObjectGroups::reserve(size_t more)
{
    size_t slots = capacity ? capacity : 64;
    // As tie() keeps it: at most three quarters full.
    while (4 * (count + more) > 3 * slots)
        slots *= 2;
    // Only room asked ahead: without the memory for it, the table grows
    // as objects come.
    if (slots > capacity)
        rehash(slots);
}

bool CGroupIndex::ObjectGroups::rehash(size_t slots)
{
    // Zeroed memory makes every slot empty, as key 0 means. Nothing has changed yet if the
    // allocation fails.
    auto* fresh = static_cast<Slot*>(std::calloc(slots, sizeof(Slot)));
    if (!fresh)
        return false;
    const size_t oldCapacity = capacity;
    Slot* old = table;
    // Set before the loop, because home must place the objects by the new size.
    capacity = slots;
    table = fresh;
    for (size_t j = 0; j < oldCapacity; ++j) {
        if (old[j].key == 0)
            continue;
        size_t i = home(reinterpret_cast<const C2DMesh*>(old[j].key & ~Many));
        while (table[i].key != 0)
            i = (i + 1) & (capacity - 1);
        // Copies the list pointer with the slot, so the old table is freed without deleting lists.
        table[i] = old[j];
    }
    std::free(old);
    return true;
}
