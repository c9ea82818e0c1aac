#pragma once

// A value split between one writer and any number of readers: the writer keeps a
// `ResultRefenceGeneric<T>::ValueSource` and changes its content while some work goes on over
// several frames; each reader holds a `ResultRefenceGeneric<T>` on the same source and sees the
// current content whenever it asks. There is no change notification: readers poll `result()`.
// The source lives as long as its writer or any reader holds it. Main thread only.

#include <memory>
#include <stdexcept>
#include <utility>

template <typename T>
class ResultRefenceGeneric {
public:
    class ValueSource {
    public:
        explicit ValueSource(T defaulted) : m_content(std::move(defaulted)) {}

        const T& content() const { return m_content; }
        // Every reference on this source sees the new value from now on.
        void setContent(T value) { m_content = std::move(value); }

    private:
        T m_content;
    };

    // Reads `source` from now on; a null source is refused with std::invalid_argument.
    explicit ResultRefenceGeneric(std::shared_ptr<const ValueSource> source) : m_source(std::move(source)) {
        if (!m_source)
            throw std::invalid_argument("ResultRefenceGeneric needs a source");
    }

    // The source's content at the moment of the call.
    const T& result() const { return m_source->content(); }

private:
    std::shared_ptr<const ValueSource> m_source;
};
