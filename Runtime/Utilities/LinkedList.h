// Intrusive doubly linked lists.
//
// A ListNode<T> is embedded in (or inherited by) the owner and carries a
// pointer to it. A List<T> is a head node: an empty list's head points to
// itself both ways; a node in no list has both links null. Nothing allocates
// and nothing locks; a list belongs to one thread at a time.
#pragma once

#include <cstddef>

template <class T>
class List;

template <class T>
class ListNode
{
public:
    explicit ListNode(T* data = nullptr) : m_Prev(nullptr), m_Next(nullptr), m_Data(data) {}
    ~ListNode() { RemoveFromList(); }
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;

    bool IsInList() const { return m_Prev != nullptr; }
    // Unlinks the node when it is linked; both links become null.
    void RemoveFromList()
    {
        if (m_Prev == nullptr)
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = nullptr;
        m_Next = nullptr;
    }
    // Moves node in front of pos (nothing when pos is node).
    static void InsertBefore(ListNode* pos, ListNode* node)
    {
        if (pos == node)
            return;
        node->RemoveFromList();
        node->m_Prev = pos->m_Prev;
        node->m_Next = pos;
        pos->m_Prev->m_Next = node;
        pos->m_Prev = node;
    }

    T* GetData() const { return m_Data; }
    void SetData(T* data) { m_Data = data; }
    ListNode* GetPrev() const { return m_Prev; }
    ListNode* GetNext() const { return m_Next; }

private:
    friend class List<T>;
    ListNode* m_Prev;
    ListNode* m_Next;
    T* m_Data;
};

template <class T>
class List
{
public:
    typedef ListNode<T> Node;

    List() { m_Head.m_Prev = m_Head.m_Next = &m_Head; }
    ~List() { Clear(); }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    bool empty() const { return m_Head.m_Next == &m_Head; }
    Node* front() const { return empty() ? nullptr : m_Head.m_Next; }
    Node* back() const { return empty() ? nullptr : m_Head.m_Prev; }
    // The node after the last one; iterate with node != end().
    const Node* end() const { return &m_Head; }
    Node* begin() const { return m_Head.m_Next; }

    // Unlinks node from any list and appends it.
    void PushBack(Node* node) { Node::InsertBefore(&m_Head, node); }
    void PushFront(Node* node) { Node::InsertBefore(m_Head.m_Next, node); }

    // Moves every node of other, in order, to the end of this list.
    void Append(List& other)
    {
        if (&other == this)
            return;
        while (!other.empty())
            PushBack(other.m_Head.m_Next);
    }

    // Unlinks every node (their links become null).
    void Clear()
    {
        Node* node = m_Head.m_Next;
        while (node != &m_Head)
        {
            Node* next = node->m_Next;
            node->m_Prev = nullptr;
            node->m_Next = nullptr;
            node = next;
        }
        m_Head.m_Prev = m_Head.m_Next = &m_Head;
    }

    // Counts the nodes (linear time).
    size_t Size() const
    {
        size_t count = 0;
        for (const Node* node = m_Head.m_Next; node != &m_Head; node = node->m_Next)
            ++count;
        return count;
    }

    void Swap(List& other)
    {
        if (&other == this)
            return;
        Node* first = m_Head.m_Next;
        Node* last = m_Head.m_Prev;
        Node* otherFirst = other.m_Head.m_Next;
        Node* otherLast = other.m_Head.m_Prev;
        const bool wasEmpty = first == &m_Head;
        const bool otherWasEmpty = otherFirst == &other.m_Head;

        if (otherWasEmpty)
            m_Head.m_Prev = m_Head.m_Next = &m_Head;
        else
        {
            m_Head.m_Next = otherFirst;
            m_Head.m_Prev = otherLast;
            otherFirst->m_Prev = &m_Head;
            otherLast->m_Next = &m_Head;
        }
        if (wasEmpty)
            other.m_Head.m_Prev = other.m_Head.m_Next = &other.m_Head;
        else
        {
            other.m_Head.m_Next = first;
            other.m_Head.m_Prev = last;
            first->m_Prev = &other.m_Head;
            last->m_Next = &other.m_Head;
        }
    }

private:
    Node m_Head;
};
