/*
 * Wraps a vector so that code can follow its changes through events. Each mutator checks its
 * index, if it takes one, then edits the vector and finally raises one event, so handlers see the
 * list in its new state. Readers get only const access to the elements, which keeps replacements
 * from going past the events. Bad indexes throw before anything is changed.
 */
#pragma once
// An observable list: every change is reported after it is made.

#include "platform/event/multicast.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

// The payload owns its value, so it stays usable after the item has left the list.
template <class T>
class ItemEventArgs {
public:
    explicit ItemEventArgs(T value) : Value(std::move(value)) {}
    T Value;
};

// Adds the position; for a removal it is the index the item had before it was taken out.
template <class K, class V>
class IndexedEventArgs : public ItemEventArgs<V> {
public:
    IndexedEventArgs(K key, V value) : ItemEventArgs<V>(std::move(value)), Key(std::move(key)) {}
    K Key;
};

template <class T>
class ExtendedList {
public:
    using Items = std::vector<T>;

    ExtendedList() = default;
    // The sender is accepted for compatibility and not kept.
    explicit ExtendedList(const void*) {}

    Multicast<const IndexedEventArgs<int, T>&> OnAddItem;
    Multicast<const IndexedEventArgs<int, T>&> OnRemoveItem;
    // Carries the new value only; the replaced one is not passed on.
    Multicast<const IndexedEventArgs<int, T>&> OnElementChange;
    // Carries the added items without a position. OnAddItem is not raised for them, so a
    // subscriber that tracks additions needs both events.
    Multicast<const ItemEventArgs<Items>&> OnAddRange;
    // Carries the items that were dropped; OnRemoveItem is not raised for them.
    Multicast<const ItemEventArgs<Items>&> OnClear;

    // The reference points into the vector and may dangle after the next change of the list.
    const T& operator[](int index) const { return list_.at(Checked(index, false)); }
    const T& Get(int index) const { return (*this)[index]; }
    // Reports even when the new value equals the old one.
    void Set(int index, T value) {
        list_.at(Checked(index, false)) = value;
        Raise(OnElementChange, index, std::move(value));
    }

    int Count() const { return static_cast<int>(list_.size()); }
    bool IsReadOnly() const { return false; }

    void Add(T item) {
        list_.push_back(item);
        Raise(OnAddItem, Count() - 1, std::move(item));
    }
    // An index equal to Count() is accepted and appends: with 3 items, 0 to 3 are valid.
    void Insert(int index, T item) {
        list_.insert(list_.begin() + Checked(index, true), item);
        Raise(OnAddItem, index, std::move(item));
    }
    // Must not be given this list's own Inner(): a vector cannot insert a range of itself. The
    // overload below copies first for that reason. An empty range is reported too.
    void AddRange(const Items& items) {
        list_.insert(list_.end(), items.begin(), items.end());
        if (OnAddRange.HasSubscribers()) OnAddRange.Invoke(ItemEventArgs<Items>(items));
    }
    void AddRange(const ExtendedList& other) {
        const Items items = other.list_;  // the other list may be this one
        AddRange(items);
    }
    // Removes only the first equal item. Its index and a copy are taken before erase, which
    // invalidates the iterator.
    bool Remove(const T& item) {
        auto it = std::find(list_.begin(), list_.end(), item);
        if (it == list_.end()) return false;
        const int index = static_cast<int>(it - list_.begin());
        T removed = *it;
        list_.erase(it);
        Raise(OnRemoveItem, index, std::move(removed));
        return true;
    }
    void RemoveAt(int index) {
        auto at = list_.begin() + Checked(index, false);
        T removed = *at;
        list_.erase(at);
        Raise(OnRemoveItem, index, std::move(removed));
    }
    void Clear() {
        Items copy;
        // The swap empties the list before the event while keeping the old items for it; an
        // already empty list is reported as well.
        copy.swap(list_);
        if (OnClear.HasSubscribers()) OnClear.Invoke(ItemEventArgs<Items>(std::move(copy)));
    }

    bool Contains(const T& item) const { return std::find(list_.begin(), list_.end(), item) != list_.end(); }
    int IndexOf(const T& item) const {
        auto it = std::find(list_.begin(), list_.end(), item);
        return it == list_.end() ? -1 : static_cast<int>(it - list_.begin());
    }
    // The item's default when nothing matches.
    T Find(const std::function<bool(const T&)>& match) const {
        auto it = std::find_if(list_.begin(), list_.end(), match);
        return it == list_.end() ? T{} : *it;
    }
    int FindIndex(const std::function<bool(const T&)>& match) const {
        auto it = std::find_if(list_.begin(), list_.end(), match);
        return it == list_.end() ? -1 : static_cast<int>(it - list_.begin());
    }
    // The target needs room for arrayIndex + Count() elements: 3 items at index 2 need 5. Nothing
    // checks this.
    void CopyTo(T* array, int arrayIndex) const { std::copy(list_.begin(), list_.end(), array + arrayIndex); }

    typename Items::const_iterator begin() const { return list_.begin(); }
    typename Items::const_iterator end() const { return list_.end(); }
    const Items& Inner() const { return list_; }

private:
    // With 3 items the highest valid index is 2, or 3 when the end is allowed. On an empty list
    // the limit is -1, so element access always throws. Negative values are refused before the
    // unsigned cast.
    std::size_t Checked(int index, bool endAllowed) const {
        const int limit = endAllowed ? Count() : Count() - 1;
        if (index < 0 || index > limit) throw std::out_of_range("index was out of range");
        return static_cast<std::size_t>(index);
    }
    // The event object is built only when someone listens.
    void Raise(Multicast<const IndexedEventArgs<int, T>&>& notice, int index, T item) {
        if (notice.HasSubscribers()) notice.Invoke(IndexedEventArgs<int, T>(index, std::move(item)));
    }

    Items list_;
};
