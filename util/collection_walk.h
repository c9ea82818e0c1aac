#pragma once

// The walking protocol shared by the utility collections, and the failure a walk reports when its
// collection changed under it.
//
// A walker starts before the first element; `MoveNext()` steps and returns whether an element is
// current; `Current()` reads it; `Reset()` starts again; `Dispose()` ends the walk. The collections
// of this library count their structural changes, and a walker whose collection changed since it
// was made fails at its next step with `InvalidOperationError`; it never touches a stale position.

#include <concepts>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace SystemUtility {

// A call that the object's current state does not allow, such as stepping a walker whose
// collection has changed.
class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The message of every walk that finds its collection changed.
inline constexpr const char* kCollectionModifiedMessage =
    "Collection was modified; enumeration operation may not execute.";

// A type whose values may be null and are tested with `!value`: raw pointers and smart pointers.
// (Texts are never null here.)
template <typename T>
concept PointerLike = std::is_pointer_v<T> || std::is_null_pointer_v<T> || requires(const T& value) {
    typename T::element_type;
    { !value } -> std::convertible_to<bool>;
};

// A walker in the protocol above.
template <typename W>
concept Walker = requires(W w) {
    { w.MoveNext() } -> std::same_as<bool>;
    w.Current();
    w.Reset();
    w.Dispose();
};

// Range-for over a walker: `for (auto&& x : WalkerRange(walker))`. The iterator is an input
// iterator; it steps the walker it holds, so the walker's checks hold for the loop too.
template <Walker W>
class WalkerIterator {
public:
    using value_type = std::remove_cvref_t<decltype(std::declval<W&>().Current())>;
    using difference_type = std::ptrdiff_t;

    WalkerIterator() = default;
    explicit WalkerIterator(W walker) : m_walker(std::move(walker)) { m_current = m_walker.MoveNext(); }

    decltype(auto) operator*() const { return m_walker.Current(); }
    WalkerIterator& operator++() {
        m_current = m_walker.MoveNext();
        return *this;
    }
    void operator++(int) { ++*this; }
    friend bool operator==(const WalkerIterator& it, std::default_sentinel_t) { return !it.m_current; }

private:
    mutable W m_walker{};
    bool m_current = false;
};

} // namespace SystemUtility
