#pragma once

// Reference-counted sharing of an expensive content between many users.
//
// A holder (`Referable<T>` or one of its subclasses) is owned by std::shared_ptr. Every user takes
// a handle (`Referable<T>::Retained`) with `retained` or `clone`; the handle holds one counted
// reference and keeps the holder alive. Releasing the last reference runs the holder's release
// hook exactly once, on one of two paths:
//   - the dispose path, when the last handle is disposed with `dispose()`;
//   - the plain path, when the last handle is destroyed (or overwritten) without having been
//     disposed.
// Holders may free their content differently on the two paths (`RetainableObject` takes one
// function for each). The plain path runs in the handle's destructor, where its owner drops it:
// drop handles on the main thread, like every other use of them; nothing releases from another
// thread.
//
// Traps:
//   - The count changes only through handles, so a holder can never be destroyed with references
//     out: the last handle to go has already run the release hook.
//   - A release function that throws from a dispose reaches the caller of `dispose()` (the count
//     stays lowered and the handle empty); one that throws from a destructor is reported through
//     the finaliser failure handler instead, since a destructor cannot throw.
//   - A holder whose content refers to the holder itself must use a weak or raw pointer for it,
//     or the holder never goes.

#include "util/collection_walk.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace SystemUtility {

// Failures raised inside a destructor (a forgotten handle or holder) go here. The default handler
// writes the failure to the standard error stream. Set it once at start-up; a null handler
// restores the default.
using FinaliserFailureHandler = std::function<void(std::exception_ptr)>;
void setFinaliserFailureHandler(FinaliserFailureHandler handler);
void reportFinaliserFailure(std::exception_ptr failure) noexcept;

template <typename T>
class Referable;

namespace detail {

template <typename T>
bool isNullContent(const T& content) {
    if constexpr (PointerLike<T>)
        return !content;
    else
        return false;
}

} // namespace detail

// The abstract counted holder. Subclasses override the hooks; `content` may be set after
// construction.
template <typename T>
class Referable {
public:
    using Content = T;

    // A handle holding one reference on a holder, or none. Move-only; moving leaves the source
    // handle empty.
    class Retained final {
    public:
        Retained() = default;
        // A failing `onRetained` reaches the caller; the reference it counted is given back on the
        // plain path first, as a forgotten handle would, so the count does not stay raised.
        explicit Retained(std::shared_ptr<Referable> source) : m_source(std::move(source)) {
            if (!m_source)
                return;
            try {
                m_source->retain();
            } catch (...) {
                releaseFromFinaliser();
                throw;
            }
        }
        Retained(Retained&& other) noexcept : m_source(std::move(other.m_source)) {}
        Retained& operator=(Retained&& other) noexcept {
            if (this != &other) {
                releaseFromFinaliser();
                m_source = std::move(other.m_source);
            }
            return *this;
        }
        Retained(const Retained&) = delete;
        Retained& operator=(const Retained&) = delete;
        ~Retained() { releaseFromFinaliser(); }

        // The held holder; null after release, or when the handle was made without one.
        const std::shared_ptr<Referable>& source() const { return m_source; }
        // The holder's content, or the content type's default when no holder is held. Valid while
        // the handle holds its holder.
        const T& content() const {
            static const T s_none{};
            return m_source ? m_source->content() : s_none;
        }

        // Gives the reference back once; afterwards the handle holds nothing. A failure of the
        // holder's hook reaches the caller, with the handle already empty.
        void release(bool fromDispose) {
            std::shared_ptr<Referable> source = std::move(m_source);
            if (source)
                source->discard(fromDispose);
        }
        // The dispose path; a second call does nothing.
        void dispose() { release(true); }

    private:
        void releaseFromFinaliser() noexcept {
            try {
                release(false);
            } catch (...) {
                reportFinaliserFailure(std::current_exception());
            }
        }

        std::shared_ptr<Referable> m_source;
    };

    explicit Referable(T content) : m_content(std::move(content)) {}
    Referable(const Referable&) = delete;
    Referable& operator=(const Referable&) = delete;
    virtual ~Referable() = default;

    // The content.
    const T& content() const { return m_content; }
    T& content() { return m_content; }
    void setContent(T content) { m_content = std::move(content); }

    // References.
    bool hasReference() const { return m_reference > 0; }
    int32_t referenceCount() const { return m_reference; }

protected:
    // A reference the holder counts on itself, for a holder that keeps itself alive in some other
    // way (it must not hold a handle on itself: that would never go). The same hooks run as for a
    // handle; give it back exactly once.
    void retainOwnReference() { retain(); }
    void discardOwnReference(bool fromDispose) { discard(fromDispose); }

    // Called when the count goes from 0 to 1.
    virtual void onRetained() {}
    // Called when the count goes from 1 to 0 on the plain path.
    virtual void onDiscarded() {}
    // Called when the count goes from 1 to 0 on the dispose path; by default `onDiscarded`.
    virtual void onDiscardFromDispose() { onDiscarded(); }

private:
    void retain() {
        if (m_reference++ == 0)
            onRetained();
    }
    void discard(bool fromDispose) {
        if (m_reference-- != 1)
            return;
        if (fromDispose)
            onDiscardFromDispose();
        else
            onDiscarded();
    }

    T m_content;
    int32_t m_reference = 0;
};

// A holder that frees its content through release functions: the disposer on the dispose path,
// the distructer on the plain path (also when the holder itself is destroyed with its content
// still present). After a release the content is the content type's default, and the holder
// calls no release function again. T is a pointer or smart pointer.
template <PointerLike T>
class RetainableObject final : public Referable<T> {
public:
    using ReleaseFunction = std::function<void(T&)>;

    RetainableObject(T content, ReleaseFunction disposer, ReleaseFunction distructer)
        : Referable<T>(std::move(content)), m_disposer(std::move(disposer)), m_distructer(std::move(distructer)) {
        if (!m_disposer || !m_distructer)
            throw std::invalid_argument("RetainableObject needs both release functions");
    }
    // One releaser for both paths.
    RetainableObject(T content, const ReleaseFunction& releaser) : RetainableObject(std::move(content), releaser, releaser) {}
    ~RetainableObject() override {
        try {
            forceRelease(false);
        } catch (...) {
            reportFinaliserFailure(std::current_exception());
        }
    }

    // Frees the content at once through the release function of the path, unless it is already
    // gone. The count is not touched: handles still out release their references later and find
    // nothing to free.
    void forceRelease(bool fromDispose) {
        if (detail::isNullContent(this->content()))
            return;
        T content = std::move(this->content());
        this->setContent(T{});
        if (fromDispose)
            m_disposer(content);
        else
            m_distructer(content);
    }
    void dispose() { forceRelease(true); }

protected:
    void onDiscarded() override { forceRelease(false); }
    void onDiscardFromDispose() override { forceRelease(true); }

private:
    ReleaseFunction m_disposer;
    ReleaseFunction m_distructer;
};

// A holder that reports its first reference (attached) and its last release on either path
// (detached). Either function may be null.
template <typename T>
class AttachableObject final : public Referable<T> {
public:
    using EventFunction = std::function<void(T&)>;

    AttachableObject(T content, EventFunction onDetached, EventFunction onAttached)
        : Referable<T>(std::move(content)), m_detached(std::move(onDetached)), m_attached(std::move(onAttached)) {}

protected:
    void onRetained() override {
        if (m_attached)
            m_attached(this->content());
    }
    void onDiscarded() override {
        if (m_detached)
            m_detached(this->content());
    }

private:
    EventFunction m_detached;
    EventFunction m_attached;
};

// Factories.

// A handle with one new reference on `source`; an empty handle when `source` is null.
template <typename H>
typename Referable<typename H::Content>::Retained retained(const std::shared_ptr<H>& source) {
    static_assert(std::is_base_of_v<Referable<typename H::Content>, H>, "retained needs a Referable holder");
    return typename Referable<typename H::Content>::Retained(source);
}

// One more reference on the holder of `handle`; an empty handle when `handle` is empty.
template <typename R>
    requires requires(const R& handle) { R(handle.source()); }
R clone(const R& handle) {
    return R(handle.source());
}

// A holder with one releaser for both paths; count 0 (take the first handle with `retained`).
template <typename T, typename F>
std::shared_ptr<RetainableObject<T>> createRetainable(T source, F&& releaser) {
    return std::make_shared<RetainableObject<T>>(std::move(source), std::function<void(T&)>(std::forward<F>(releaser)));
}

template <typename T>
std::shared_ptr<AttachableObject<T>> createAttachable(T source, typename AttachableObject<T>::EventFunction onDetached,
    typename AttachableObject<T>::EventFunction onAttached) {
    return std::make_shared<AttachableObject<T>>(std::move(source), std::move(onDetached), std::move(onAttached));
}

// Calls the object's `dispose()`; for a pointer or handle, the pointee's. Fails with
// std::invalid_argument on a null pointer. A function object, so that it can be passed as a
// ready-made release function: `createRetainable(loader, SystemUtility::CallDispose)`.
struct CallDisposeFunction {
    template <typename D>
    void operator()(D& disposable) const {
        if constexpr (requires { disposable->dispose(); }) {
            if (disposable == nullptr)
                throw std::invalid_argument("CallDispose of a null object");
            disposable->dispose();
        } else {
            disposable.dispose();
        }
    }
};
inline constexpr CallDisposeFunction CallDispose{};

} // namespace SystemUtility
