#pragma once

// Small sequence and collection helpers that replace hand-written loops.
//
// Index:
//   RangedCounter, EmptyEnumerable, ValueStorage  the three small sequence and value types
//   ForEach, NullableForEach, NullableIndexForEach, NullableAt
//   NullableEnumerable, NullableSelect, NullableSelectMany, rangedTo, CallReset
//   Add, DoClone, GetReference
//
// A function whose name begins with `Nullable` takes its source by pointer and treats null as
// empty; the others take a reference. A walk never steps over a changed collection: the
// collections of this library check their own change count, and for standard containers
// `ForEach` and `NullableForEach` check the size (and, for contiguous ones, the storage) after
// every call of the action; a change fails the next step with `InvalidOperationError`. Node
// containers are walked over a copy of their elements, so a change at an unchanged size (one
// element erased, another inserted) never reaches a stale position. Elements
// are handed to the action as copies where they can be copied, so an action that grows the
// collection cannot leave its argument dangling.

#include "util/collection_walk.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <ranges>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace SystemUtility {

// Sequence types.

// The integers m_offset, m_offset + 1, ..., m_offset + m_count - 1; nothing when the count is 0
// or negative. Values past the end of the 32-bit range wrap around.
class RangedCounter {
public:
    // Walks a copy of the counter's count and offset taken when it was made.
    class Enumerator {
    public:
        Enumerator() = default;
        Enumerator(int32_t count, int32_t offset) : myCount(count), myOffset(offset) {}

        // The index keeps growing after the end (it stops at the largest 32-bit value).
        bool MoveNext() {
            if (index < std::numeric_limits<int32_t>::max())
                ++index;
            return index < myCount;
        }
        int32_t Current() const {
            return static_cast<int32_t>(static_cast<uint32_t>(index) + static_cast<uint32_t>(myOffset));
        }
        void Reset() { index = -1; }
        void Dispose() {}

    private:
        int32_t index = -1;
        int32_t myCount = 0;
        int32_t myOffset = 0;
    };

    RangedCounter() = default;
    RangedCounter(int32_t count, int32_t offset) : m_count(count), m_offset(offset) {}

    // Walkers made before keep their copies.
    void setCount(int32_t count, int32_t offset) {
        m_count = count;
        m_offset = offset;
    }
    int32_t count() const { return m_count; }
    int32_t offset() const { return m_offset; }

    Enumerator GetEnumerator() const { return {m_count, m_offset}; }
    WalkerIterator<Enumerator> begin() const { return WalkerIterator<Enumerator>(GetEnumerator()); }
    std::default_sentinel_t end() const { return {}; }

private:
    int32_t m_count = 0;
    int32_t m_offset = 0;
};

// A sequence of T that yields nothing; it is its own walker.
template <typename T>
struct EmptyEnumerable {
    EmptyEnumerable GetEnumerator() const { return *this; }
    bool MoveNext() { return false; }
    T Current() const { return T{}; }
    void Reset() {}
    void Dispose() {}

    auto begin() const { return WalkerIterator<EmptyEnumerable>(*this); }
    std::default_sentinel_t end() const { return {}; }
};

// A one-value box. Kept in a std::optional, it tells "settled, and the result is none"
// (an optional holding `defaulted`) from "not settled yet" (an empty optional).
template <typename T>
struct ValueStorage {
    T content{};
    static const ValueStorage defaulted;
};

template <typename T>
const ValueStorage<T> ValueStorage<T>::defaulted{};

namespace detail {

template <typename S>
concept HasWalker = requires(const S& s) {
    { s.GetEnumerator() } -> Walker;
};

template <typename W>
struct DisposeOnExit {
    W& walker;
    ~DisposeOnExit() { walker.Dispose(); }
};

// Calls the action with a copy of the element when it can be copied.
template <typename Actor, typename E>
void visit(Actor& actor, E&& element) {
    using Value = std::remove_cvref_t<E>;
    if constexpr (std::is_copy_constructible_v<Value>) {
        Value copy(element);
        actor(copy);
    } else {
        actor(std::forward<E>(element));
    }
}

[[noreturn]] inline void throwModified() { throw InvalidOperationError(kCollectionModifiedMessage); }

// Walks a standard range, checking after each call that the range has not changed.
template <typename S, typename Actor>
void walkRange(S& source, Actor& actor) {
    if constexpr (std::ranges::contiguous_range<S> && std::ranges::sized_range<S>) {
        const auto size = std::ranges::size(source);
        const auto* data = std::ranges::data(source);
        for (std::size_t i = 0; i < size; ++i) {
            visit(actor, data[i]);
            if (std::ranges::size(source) != size || std::ranges::data(source) != data)
                throwModified();
        }
    } else if constexpr (!std::ranges::view<S> && std::is_copy_constructible_v<std::ranges::range_value_t<S>>) {
        // A node container (list, set, map) can change at an unchanged size, which leaves a held
        // position stale: walk copies taken first, and fail once the size changed.
        const std::vector<std::ranges::range_value_t<S>> elements(std::ranges::begin(source), std::ranges::end(source));
        for (const auto& element : elements) {
            visit(actor, element);
            if constexpr (std::ranges::sized_range<S>) {
                if (std::ranges::size(source) != elements.size())
                    throwModified();
            }
        }
    } else if constexpr (std::ranges::sized_range<S>) {
        const auto size = std::ranges::size(source);
        for (auto it = std::ranges::begin(source); it != std::ranges::end(source);) {
            visit(actor, *it);
            if (std::ranges::size(source) != size)
                throwModified();
            ++it;
        }
    } else {
        for (auto&& element : source)
            visit(actor, element);
    }
}

} // namespace detail

// Sequence functions.

// Calls `actor` once per element of `source`, in its order. The walker is not disposed
// afterwards (the library's own walkers need no disposal). A failure of `actor` ends the walk.
template <typename S, typename Actor>
void ForEach(S& source, Actor&& actor) {
    if constexpr (detail::HasWalker<S>) {
        auto walker = source.GetEnumerator();
        while (walker.MoveNext())
            detail::visit(actor, walker.Current());
    } else {
        detail::walkRange(source, actor);
    }
}

// As ForEach; a null `source` does nothing, and the walker is disposed at the end, also when
// `actor` fails.
template <typename S, typename Actor>
void NullableForEach(S* source, Actor&& actor) {
    if (source == nullptr)
        return;
    if constexpr (detail::HasWalker<S>) {
        auto walker = source->GetEnumerator();
        detail::DisposeOnExit<decltype(walker)> guard{walker};
        while (walker.MoveNext())
            detail::visit(actor, walker.Current());
    } else {
        detail::walkRange(*source, actor);
    }
}

// Calls `actor(index, element)` for index 0, 1, 2, ... while the index is below the list's size,
// read anew before each call: an action that appends is followed, one that removes ends the walk
// early. The element is a copy, taken before the call.
template <typename L, typename Actor>
void NullableIndexForEach(L* source, Actor&& actor) {
    if (source == nullptr)
        return;
    for (std::size_t i = 0; i < std::ranges::size(*source); ++i) {
        auto element = (*source)[i];
        actor(static_cast<int32_t>(i), element);
    }
}

// `source[index]` when the list is not null and `index` is below its size; else the element
// type's default. A negative index into a list fails with std::out_of_range.
template <typename L>
auto NullableAt(const L* source, int32_t index) -> std::remove_cvref_t<decltype((*source)[0])> {
    using Element = std::remove_cvref_t<decltype((*source)[0])>;
    if (source == nullptr)
        return Element{};
    if (index < 0)
        throw std::out_of_range("index " + std::to_string(index) + " is negative");
    if (static_cast<std::size_t>(index) >= std::ranges::size(*source))
        return Element{};
    return (*source)[static_cast<std::size_t>(index)];
}

// A view of `source`, or an empty view of the same type when it is null.
template <std::ranges::range S>
auto NullableEnumerable(S* source) {
    using View = std::ranges::subrange<std::ranges::iterator_t<S>, std::ranges::sentinel_t<S>>;
    if (source == nullptr)
        return View{};
    return View(std::ranges::begin(*source), std::ranges::end(*source));
}

// A lazy projection of `source` through `selector`; when `source` is null an empty sequence, and
// `selector` is never called.
template <std::ranges::range S, typename Selector>
auto NullableSelect(S* source, Selector selector) {
    return NullableEnumerable(source) | std::views::transform(std::move(selector));
}

namespace detail {

// The flattening behind NullableSelectMany: each element's sequence is made by the selector when
// the walk reaches it and walked in turn. Written out because a transform-then-join pipeline of
// sequences returned by value is not accepted by every compiler and standard library pairing.
template <typename Outer, typename Selector>
class SelectManyView {
    using Inner = std::remove_cvref_t<std::invoke_result_t<Selector&, std::ranges::range_reference_t<Outer>>>;

public:
    SelectManyView(Outer outer, Selector selector) : m_outer(std::move(outer)), m_selector(std::move(selector)) {}

    class iterator {
    public:
        using value_type = std::ranges::range_value_t<Inner>;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        explicit iterator(SelectManyView* view) : m_view(view), m_outer(std::ranges::begin(view->m_outer)) {
            settle();
        }
        decltype(auto) operator*() const { return *m_inner; }
        iterator& operator++() {
            if (++m_inner == std::ranges::end(*m_current)) {
                ++m_outer;
                settle();
            }
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const iterator& it, std::default_sentinel_t) { return it.atEnd(); }

    private:
        bool atEnd() const { return m_outer == std::ranges::end(m_view->m_outer); }
        // Moves to the first element at or after m_outer whose sequence is not empty.
        void settle() {
            for (; m_outer != std::ranges::end(m_view->m_outer); ++m_outer) {
                m_current = std::make_shared<Inner>(m_view->m_selector(*m_outer));
                m_inner = std::ranges::begin(*m_current);
                if (m_inner != std::ranges::end(*m_current))
                    return;
            }
            m_current.reset();
        }

        SelectManyView* m_view = nullptr;
        std::ranges::iterator_t<Outer> m_outer{};
        std::shared_ptr<Inner> m_current; // shared, so a copied iterator walks the same sequence
        std::ranges::iterator_t<Inner> m_inner{};
    };

    iterator begin() { return iterator(this); }
    std::default_sentinel_t end() const { return {}; }

private:
    Outer m_outer;
    Selector m_selector;
};

} // namespace detail

// A lazy flattening of the sequences that `selector` gives for the elements of `source`; when
// `source` is null an empty sequence, and `selector` is never called.
template <std::ranges::range S, typename Selector>
auto NullableSelectMany(S* source, Selector selector) {
    return detail::SelectManyView<decltype(NullableEnumerable(source)), Selector>(NullableEnumerable(source),
                                                                                 std::move(selector));
}

// 0, 1, ..., count - 1; nothing for a count of 0 or below.
inline RangedCounter rangedTo(int32_t count) { return RangedCounter(count, 0); }

template <Walker W>
void CallReset(W& walker) {
    walker.Reset();
}

// Collection and reference functions.

// Appends `value` to the list under `key`, entering an empty list under the key first when there
// is none.
template <typename Map, typename K, typename V>
void Add(Map& source, K&& key, V&& value) {
    source.try_emplace(std::forward<K>(key)).first->second.push_back(std::forward<V>(value));
}

// The object's own copy as a T. A type with a `clone()` member that returns an owning pointer
// (std::unique_ptr or std::shared_ptr) to a base gives that copy when it is a T and null
// otherwise; any other copyable type (arrays, lists) gives a plain copy.
template <typename T>
auto DoClone(const T& o) {
    if constexpr (requires { o.clone(); }) {
        auto copy = o.clone();
        using Copy = std::remove_cvref_t<decltype(copy)>;
        if constexpr (requires { copy.release(); }) {
            T* typed = dynamic_cast<T*>(copy.get());
            if (typed == nullptr)
                return std::unique_ptr<T>();
            copy.release();
            return std::unique_ptr<T>(typed);
        } else {
            return std::dynamic_pointer_cast<T>(std::shared_ptr<typename Copy::element_type>(std::move(copy)));
        }
    } else {
        return T(o);
    }
}

// The target of a weak reference as a T: null when the reference is empty, its target is gone,
// or the target is not a T.
template <typename T, typename U>
std::shared_ptr<T> GetReference(const std::weak_ptr<U>& o) {
    std::shared_ptr<U> target = o.lock();
    if constexpr (std::is_same_v<T, U>)
        return target;
    else
        return std::dynamic_pointer_cast<T>(target);
}

// The same for a weak reference type whose `get()` gives the live target or null (the engine's
// weak references to scene objects); the result does not own the target.
template <typename T, typename W>
    requires requires(const W& o) {
        { o.get() } -> std::convertible_to<const volatile void*>;
    }
T* GetReference(const W& o) {
    auto* target = o.get();
    if constexpr (std::is_convertible_v<decltype(target), T*>)
        return target;
    else
        return dynamic_cast<T*>(target);
}

} // namespace SystemUtility
