/*
 * Keeps a table from course number to running coroutine, where the course itself is that
 * coroutine's context. Starting a course fills the table and looking one up goes through its
 * coroutine. A finishing course erases its own entry by way of the live manager.
 */
#include "assets/load_maintain.h"

#include "assets/native_asset_manager.h"

#include <limits>

std::shared_ptr<LoadMaintain::LoadingCourse>
LoadMaintain::createCourse(NativeCoroutine::Routine loadingFunction) {
    if (m_lastStatusHandle == std::numeric_limits<int32_t>::max())
        return nullptr;
    ++m_lastStatusHandle;
    auto course = std::make_shared<LoadingCourse>(m_lastStatusHandle);
    NativeCoroutine::Ptr running =
        NativeCoroutine::startContextedCoroutine(std::move(loadingFunction), course);
    // Entries are removed by onFinished, so a routine that has already ended must not be listed
    // now, or its number would stay.
    if (running && !running->isFinished())
        m_loadingStatus.insert_or_assign(course->handle(), std::move(running));
    return course;
}

std::shared_ptr<LoadMaintain::LoadingCourse> LoadMaintain::findCourse(int32_t handle) const {
    auto it = m_loadingStatus.find(handle);
    if (it == m_loadingStatus.end() || !it->second)
        return nullptr;
    // The context is always a course (createCourse lists nothing else); the class test stays.
    auto* course = dynamic_cast<LoadingCourse*>(it->second->context());
    if (course == nullptr)
        return nullptr;
    // The returned pointer shares ownership of the coroutine while pointing at its context, so
    // holding the course keeps the coroutine alive.
    return std::shared_ptr<LoadingCourse>(it->second, course);
}

bool LoadMaintain::removeCourse(const LoadingCourse& course) {
    return m_loadingStatus.erase(course.handle()) > 0;
}

bool LoadMaintain::LoadingCourse::isWorking() const {
    LoadMaintain* loadings = NativeAssetManager::Loadings();
    return loadings != nullptr && loadings->findCourse(m_handle) != nullptr;
}

void LoadMaintain::LoadingCourse::onFinished() {
    if (LoadMaintain* loadings = NativeAssetManager::Loadings())
        loadings->removeCourse(*this);
}
