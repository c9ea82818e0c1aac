#pragma once

// StreamAsynchronousReader reads a byte stream (a URL response's body) on a thread of its own into
// a bounded set of fixed-size pages, so that the main thread never blocks on the network. The main
// thread looks at the oldest filled page (front), uses its bytes and gives the page back
// (recycleFront). A page without bytes, the end page, follows the last data page and stays.
//
// At most pageLimit buffers of pageSize bytes ever exist (filled and free together, the end page
// counted); they are made only when no free one exists and reused, never freed while the reader
// lives. Reading stops after contentLimit bytes (a negative limit counts as 0): the page that
// reaches it is followed by the end page in the same step, and no read beyond it is started.
//
// The thread waits on a condition, never spinning: for a free page while every buffer is filled,
// and inside the stream's blocking read. A failure of the stream ends the thread with error() set
// and no end page. stop() ends the thread while it waits for a page; a thread inside a read ends
// when the stream is closed. The destructor stops, closes the stream (a pending read ends) and
// joins the thread.
//
// Threads: the constructor, destructor, front, recycleFront, validPageCount, isFinish, error and
// stop run on the owner's thread; the page lists are shared with the reader thread under one
// mutex that no side holds while it waits or reads.

#include "services/http_client.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class StreamAsynchronousReader {
public:
    // One filled page: bytes() is null for the end page, whose validSize is 0. The bytes stay
    // valid until the page is recycled.
    class PageContent {
    public:
        PageContent() = default;
        const uint8_t* bytes() const { return m_array != nullptr ? m_array->data() : nullptr; }
        int32_t validSize() const { return m_validSize; }
        bool isEnd() const { return m_array == nullptr; }

    private:
        friend class StreamAsynchronousReader;
        PageContent(std::vector<uint8_t>* array, int32_t validSize) : m_array(array), m_validSize(validSize) {}
        std::vector<uint8_t>* m_array = nullptr;
        int32_t m_validSize = 0;
    };

    // Starts the reader thread. pageLimit and pageSize must be positive (std::invalid_argument).
    StreamAsynchronousReader(std::shared_ptr<Http::BodyStream> stream, int64_t contentLimit, int32_t pageLimit,
                             int32_t pageSize);
    ~StreamAsynchronousReader();
    StreamAsynchronousReader(const StreamAsynchronousReader&) = delete;
    StreamAsynchronousReader& operator=(const StreamAsynchronousReader&) = delete;

    // Pages.
    // The first min(count, held) pages, oldest first; they stay held.
    std::vector<PageContent> front(int32_t count) const;
    // Gives back up to count pages from the front, never the end page; how many it took.
    int32_t recycleFront(int32_t count);
    // Held pages, the end page included.
    int32_t validPageCount() const;
    // A failure is set, or the newest held page is the end page.
    bool isFinish() const;
    // The failure that ended the reader thread, or null.
    std::exception_ptr error() const;

    // Ends the reader thread at its next wait for a page (a pending read goes on until the stream
    // ends it). Does not wait.
    void stop();
    // The number of page buffers made so far.
    int32_t bufferCount() const;

private:
    void mainRoutine();
    // Waits for a free buffer (or room to make one); null once stopped.
    std::vector<uint8_t>* beginForNextLoad();
    // Files the bytes read into the buffer; true when reading goes on.
    bool fecthNextPage(std::vector<uint8_t>* buffer, size_t count);

    std::shared_ptr<Http::BodyStream> m_stream;
    int64_t m_contentLimit;
    int32_t m_pageSize;
    int32_t m_pageLimit;

    mutable std::mutex m_locker;
    std::condition_variable m_pageFreed;
    std::vector<std::unique_ptr<std::vector<uint8_t>>> m_buffers; // every buffer made
    std::deque<PageContent> m_contents;
    std::deque<std::vector<uint8_t>*> m_unusedPages;
    std::exception_ptr m_error;
    bool m_stopping = false;
    bool m_waitingForPage = false;
    int64_t m_readSize = 0; // reader thread only

    std::thread m_mainThead; // last: started once everything above exists
};
