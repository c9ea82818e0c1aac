/*
 * Reads a body stream ahead on its own thread into a bounded set of reused buffers, so the
 * consumer can take pages without waiting for the stream. A buffer goes from the free list through
 * a read into the queue of filled pages, and recycleFront brings it back; with none free the
 * thread sleeps. An end page closes the queue on success, while a failure is kept for error().
 */
#include "services/stream_asynchronous_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

StreamAsynchronousReader::StreamAsynchronousReader(std::shared_ptr<Http::BodyStream> stream, int64_t contentLimit,
                                                   int32_t pageLimit, int32_t pageSize)
    : m_stream(std::move(stream)), m_contentLimit(std::max<int64_t>(contentLimit, 0)), m_pageSize(pageSize),
      m_pageLimit(pageLimit) {
    if (m_stream == nullptr)
        throw std::invalid_argument("The reader has no stream");
    if (pageLimit <= 0 || pageSize <= 0)
        throw std::invalid_argument(fmt::format("The reader's page limit ({0}) and page size ({1}) must be positive",
                                                pageLimit, pageSize));
    m_mainThead = std::thread([this] { mainRoutine(); });
}

StreamAsynchronousReader::~StreamAsynchronousReader() {
    // The order matters: the stop flag ends a wait for a free page, closing the stream ends a
    // read, and only then can the join return.
    stop();
    try {
        m_stream->close();
    } catch (...) {
        // The thread ends either way once the stream is closed or has failed.
    }
    if (m_mainThead.joinable())
        m_mainThead.join();
}

void StreamAsynchronousReader::stop() {
    {
        // Set under the lock, so the thread cannot miss the wake-up between testing the flag and
        // falling asleep.
        std::lock_guard lock(m_locker);
        m_stopping = true;
    }
    m_pageFreed.notify_all();
}

std::vector<StreamAsynchronousReader::PageContent> StreamAsynchronousReader::front(int32_t count) const {
    std::lock_guard lock(m_locker);
    const size_t n = std::min<size_t>(static_cast<size_t>(std::max(count, 0)), m_contents.size());
    // The copies still refer to the reader's buffers, so their bytes hold only until the page is
    // recycled.
    return {m_contents.begin(), m_contents.begin() + static_cast<std::ptrdiff_t>(n)};
}

int32_t StreamAsynchronousReader::recycleFront(int32_t count) {
    int32_t removed = 0;
    bool wake = false;
    {
        std::lock_guard lock(m_locker);
        const int32_t n = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(std::max(count, 0)), m_contents.size()));
        for (int32_t i = 0; i < n; ++i) {
            // The end page has no buffer to give back and stays queued, so isFinish keeps
            // answering true.
            if (m_contents.front().isEnd())
                break;
            m_unusedPages.push_back(m_contents.front().m_array);
            m_contents.pop_front();
            ++removed;
        }
        wake = removed > 0 && m_waitingForPage;
    }
    if (wake)
        m_pageFreed.notify_all();
    return removed;
}

int32_t StreamAsynchronousReader::validPageCount() const {
    std::lock_guard lock(m_locker);
    return static_cast<int32_t>(m_contents.size());
}

bool StreamAsynchronousReader::isFinish() const {
    std::lock_guard lock(m_locker);
    if (m_error)
        return true;
    return !m_contents.empty() && m_contents.back().isEnd();
}

std::exception_ptr StreamAsynchronousReader::error() const {
    std::lock_guard lock(m_locker);
    return m_error;
}

int32_t StreamAsynchronousReader::bufferCount() const {
    std::lock_guard lock(m_locker);
    return static_cast<int32_t>(m_buffers.size());
}

// The reader thread: load a buffer, read into it, file the page; until the end page, a failure or
// a stop.
void StreamAsynchronousReader::mainRoutine() {
    try {
        while (true) {
            std::vector<uint8_t>* buffer = beginForNextLoad();
            if (buffer == nullptr)
                return;
            // With a limit of 20000 and pages of 16384, full reads ask for 16384 and then 3616
            // bytes. A limit of 0 skips the read and leads straight to the end page.
            const int64_t wanted = std::min<int64_t>(m_contentLimit - m_readSize, static_cast<int64_t>(buffer->size()));
            const size_t count = wanted > 0 ? m_stream->read(std::span<uint8_t>(buffer->data(), static_cast<size_t>(wanted))) : 0;
            if (count > static_cast<size_t>(wanted))
                throw std::length_error(fmt::format("The stream read {0} bytes into {1}", count, wanted));
            if (!fecthNextPage(buffer, count))
                return;
        }
    } catch (...) {
        // An exception leaving a thread's function would end the process, so it is kept for the
        // consumer.
        std::lock_guard lock(m_locker);
        m_error = std::current_exception();
    }
}

std::vector<uint8_t>* StreamAsynchronousReader::beginForNextLoad() {
    std::unique_lock lock(m_locker);
    while (true) {
        if (m_stopping)
            return nullptr;
        // The buffer stays first in the free list during the read; recycled ones join at the back,
        // and fecthNextPage takes it off.
        if (!m_unusedPages.empty())
            return m_unusedPages.front();
        if (static_cast<int64_t>(m_contents.size() + m_unusedPages.size()) < m_pageLimit) {
            m_buffers.push_back(std::make_unique<std::vector<uint8_t>>(static_cast<size_t>(m_pageSize)));
            m_unusedPages.push_back(m_buffers.back().get());
            return m_unusedPages.front();
        }
        m_waitingForPage = true;
        m_pageFreed.wait(lock);
        m_waitingForPage = false;
    }
}

bool StreamAsynchronousReader::fecthNextPage(std::vector<uint8_t>* buffer, size_t count) {
    std::lock_guard lock(m_locker);
    if (count > 0) {
        m_readSize += static_cast<int64_t>(count);
        m_contents.push_back(PageContent(buffer, static_cast<int32_t>(count)));
        m_unusedPages.pop_front(); // the buffer read into is the first free one
        if (m_readSize < m_contentLimit)
            return true;
    }
    // Reached on an empty read or a full limit; in the second case the last data page and the end
    // page appear under one lock.
    m_contents.push_back(PageContent());
    return false;
}
