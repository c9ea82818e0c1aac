#pragma once

// LoadMaintain: the numbered loading courses of asynchronous asset requests. Each course is a
// resumable routine run by NativeCoroutine on the input/output manager; the native module gets its
// number and asks later whether it still works (findCourse). Numbers count from 1, grow by one for
// every createCourse (also one whose routine ends at once or cannot start), and are never reused;
// past the largest 32-bit number no course is made (createCourse gives null) rather than wrap.
// A course is listed from its start until its routine ends; one that ends in its first step, or
// finds no routine host, is never listed. Main thread only.

#include "host/native_coroutine.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class LoadMaintain {
public:
    class LoadingCourse;

    // Takes the next number and starts the routine under it (its first step runs now); the course,
    // listed only while its routine still runs.
    std::shared_ptr<LoadingCourse> createCourse(NativeCoroutine::Routine loadingFunction);
    // The course with this number while its routine is listed as running.
    std::shared_ptr<LoadingCourse> findCourse(int32_t handle) const;
    // True when the course's number was listed.
    bool removeCourse(const LoadingCourse& course);

    int32_t lastStatusHandle() const { return m_lastStatusHandle; }
    size_t workingCount() const { return m_loadingStatus.size(); }

private:
    std::unordered_map<int32_t, NativeCoroutine::Ptr> m_loadingStatus;
    int32_t m_lastStatusHandle = 0;
};

class LoadMaintain::LoadingCourse final : public NativeCoroutine::Context {
public:
    explicit LoadingCourse(int32_t handle) : m_handle(handle) {}

    int32_t handle() const { return m_handle; }
    // True while the live manager's table lists this course's number.
    bool isWorking() const;

    // A course is never stopped from outside.
    bool checkContinue(NativeCoroutine::LocalTime) override { return true; }
    // Removes the course from the live manager's table.
    void onFinished() override;

private:
    int32_t m_handle;
};
