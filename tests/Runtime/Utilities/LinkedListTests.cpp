/*
 * Checks an intrusive list, in which the node is a member of the item and linking moves nodes
 * without allocating or copying items. The tests change lists, read the order back with Values()
 * and verify the backward links with LinksAreConsistent(), since a forward walk alone would miss a
 * wrong previous pointer. A node is in one list at most, so adding it elsewhere takes it out of
 * the list it was in.
 */
#include "Runtime/Utilities/LinkedList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Item
{
    // The node keeps the address of its item, which GetData() returns, so an item has to stay
    // where it is while it is linked.
    explicit Item(int v) : value(v), node(this) {}
    int value;
    ListNode<Item> node;
};

std::vector<int> Values(const List<Item>& list)
{
    std::vector<int> values;
    for (const ListNode<Item>* n = list.begin(); n != list.end(); n = n->GetNext())
        values.push_back(n->GetData()->value);
    return values;
}

// Every node's neighbours point back at it, and the ends point at the head.
bool LinksAreConsistent(const List<Item>& list)
{
    // The list is closed through its head, so end() is the neighbour before the first node and
    // after the last. An empty list passes only if the head's previous link is the head itself.
    const ListNode<Item>* previous = list.end();
    for (const ListNode<Item>* n = list.begin(); n != list.end(); n = n->GetNext())
    {
        if (n->GetPrev() != previous)
            return false;
        previous = n;
    }
    return list.end()->GetPrev() == previous;
}
} // namespace

TEST(LinkedList, PushInsertRemoveKeepOrderAndLinks)
{
    Item a(1), b(2), c(3), d(4);
    List<Item> list;
    EXPECT_TRUE(list.empty());
    list.PushBack(&a.node);
    list.PushBack(&b.node);
    list.PushBack(&c.node);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));

    // The first argument marks the place, the second is the node that moves; it is unlinked from
    // its old place first.
    ListNode<Item>::InsertBefore(&a.node, &c.node); // moves c to the front
    EXPECT_EQ(Values(list), (std::vector<int>{3, 1, 2}));
    ListNode<Item>::InsertBefore(&b.node, &b.node); // no-op
    ListNode<Item>::InsertBefore(&b.node, &d.node);
    EXPECT_EQ(Values(list), (std::vector<int>{3, 1, 4, 2}));
    EXPECT_TRUE(LinksAreConsistent(list));

    a.node.RemoveFromList();
    EXPECT_FALSE(a.node.IsInList());
    EXPECT_EQ(a.node.GetPrev(), nullptr);
    a.node.RemoveFromList(); // unlinked: nothing happens
    EXPECT_EQ(list.Size(), 3u);

    List<Item> other;
    other.PushBack(&b.node); // moves it out of the first list
    EXPECT_EQ(Values(list), (std::vector<int>{3, 4}));
    EXPECT_EQ(Values(other), (std::vector<int>{2}));
    EXPECT_TRUE(LinksAreConsistent(list));
    EXPECT_TRUE(LinksAreConsistent(other));
}

TEST(LinkedList, AppendSwapAndClear)
{
    Item a(1), b(2), c(3);
    // The variable named empty is so only at the start; the swaps below give it nodes.
    List<Item> first, second, empty;
    first.PushBack(&a.node);
    second.PushBack(&b.node);
    second.PushBack(&c.node);

    first.Append(second);
    EXPECT_EQ(Values(first), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(second.empty());

    // After a swap the outer nodes must point at their new head, and the side left empty at its
    // own head, not at the other one.
    first.Swap(empty);
    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(LinksAreConsistent(first));
    EXPECT_EQ(Values(empty), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(LinksAreConsistent(empty));

    // Takes a out of the list named empty, leaving 2 and 3 there for the swap.
    second.PushBack(&a.node); // take one back so both sides hold nodes
    second.Swap(empty);
    EXPECT_EQ(Values(second), (std::vector<int>{2, 3}));
    EXPECT_EQ(Values(empty), (std::vector<int>{1}));
    EXPECT_TRUE(LinksAreConsistent(second));
    EXPECT_TRUE(LinksAreConsistent(empty));

    second.Clear();
    EXPECT_TRUE(second.empty());
    // Clearing also unlinks the nodes themselves; the items are local variables and live on.
    EXPECT_FALSE(b.node.IsInList());
    EXPECT_FALSE(c.node.IsInList());
}
