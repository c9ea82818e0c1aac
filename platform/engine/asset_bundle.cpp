/*
 * Turns the bytes of an asset bundle into a registered AssetBundle and makes its objects only when
 * they are asked for. create() checks the bytes and enters the bundle in one process-wide list,
 * through which references from other bundles find it by name. The synchronous asset loads and the
 * finished requests both end in AssetBundle::load(), which puts a BundleLoad on the stack, makes
 * the wanted objects, links them, and then either hands the result outwards or undoes it. While
 * making or linking, an object calls back into resolve(), which may make more objects in the same
 * load or start a nested load on another bundle. The bundle's per-object arrays are shared by the
 * loads running on it, and unload() empties the contents and the records of made objects.
 */
#include "platform/engine/asset_bundle.h"

#include "platform/engine/asset_pool.h"
#include "platform/engine/bundle_class.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {

ENGINE_DEFINE_TYPE(AssetBundle, {.fullName = "engine.AssetBundle", .base = &Object::staticType})

namespace {

// A load that comes back to an object being made, or nests too deep: it ends every load of the
// chain.
class BundleCycleError : public BundleFormatError {
public:
    using BundleFormatError::BundleFormatError;
};

// The list owns its bundles: a loaded bundle stays alive without any outside holder until unload()
// erases it. create() appends, so the order is load order.
std::vector<std::shared_ptr<AssetBundle>>& loadedBundles() {
    static auto* s_loaded = new std::vector<std::shared_ptr<AssetBundle>>(); // lives for the process
    return *s_loaded;
}

// dependencies() returns a reference, so an unloaded bundle needs an empty list that outlives the
// call.
const std::vector<std::string> kNoDependencies;

} // namespace

// One load from a bundle: makes objects on demand (what they need first), then links every object
// it made, including those that linking itself made. A failure undoes everything it made.
//
// An outside reference starts a nested load of the bundle it names (the same bundle too). The
// objects being made are marked on their bundle, not on the load, so a nested load that comes back
// to an object still being made (a bundle that refers to itself, or bundles that refer to each
// other) fails with the load's defined error; that failure, and one for nested loads deeper than
// kMaxNestedLoads, ends every load of the chain. A nested load that succeeds hands what it made to
// the load that started it, so a failure further out undoes it too.
class BundleLoad final : public BundleLinker {
public:
    static constexpr int kMaxNestedLoads = 16;

    // Loads on one thread form a stack through s_current: a load built while another runs takes
    // that one as its outer load. The outermost has depth 0, the load it triggers depth 1, and so
    // on. The destructor puts the outer load back, also when an exception ends the load.
    explicit BundleLoad(AssetBundle& bundle) : m_bundle(bundle), m_outer(s_current) {
        m_depth = m_outer != nullptr ? m_outer->m_depth + 1 : 0;
        s_current = this;
    }
    ~BundleLoad() { s_current = m_outer; }
    BundleLoad(const BundleLoad&) = delete;
    BundleLoad& operator=(const BundleLoad&) = delete;

    bool nested() const { return m_outer != nullptr; }

    // Gives the object of a record, making it at most once while it lives. It does not link: the
    // index goes into m_fresh and linkFresh() does that later, so an object returned here may
    // still have unset references.
    std::shared_ptr<Object> ensure(size_t index) {
        // Both records must hold. The weak pointer can still lock after the engine has destroyed
        // the object, and then only the WeakRef reads null; such an object is made again.
        if (std::shared_ptr<Object> made = m_bundle.m_made[index].lock(); made && m_bundle.m_madeRefs[index].get())
            return made;
        const BundleObjectRecord& record = contents().objects[index];
        // Depths 0 to 15 may make objects; a load at depth 16 throws. An object that is already
        // made is returned above at any depth.
        if (m_depth >= kMaxNestedLoads)
            throw BundleCycleError(fmt::format("object {0} is reached through more than {1} nested loads", record.id,
                                               kMaxNestedLoads));
        std::vector<bool>& making = m_bundle.m_making;
        // The mark covers make() only. An object that is being linked is already recorded in
        // m_made, so a reference back to it is answered above and is no cycle.
        if (making[index])
            throw BundleCycleError(fmt::format("object {0} needs itself to be made", record.id));
        making[index] = true;
        std::shared_ptr<Object> made;
        try {
            made = findBundleClass(*record.type)->make(record, *this);
        } catch (...) {
            // A mark left standing would make every later load of this object fail as if it needed
            // itself.
            making[index] = false;
            throw;
        }
        making[index] = false;
        if (made == nullptr)
            throw BundleFormatError(fmt::format("object {0} ({1}) could not be made", record.id, record.className));
        made->setName(record.name);
        m_bundle.m_made[index] = made;
        m_bundle.m_madeRefs[index] = made.get();
        // From here on the object is both due for linking and undone by abandon().
        m_fresh.push_back(index);
        // The bundle itself holds only weak references, so the pool is what keeps the object alive
        // once the caller lets go.
        AssetPool::add(made);
        return made;
    }

    // Links what this load made; objects from earlier loads are not linked again. Example: A and B
    // refer to each other in link(). Linking A makes B and appends it to m_fresh, and linking B
    // then finds A already made, so the walk ends after two steps.
    void linkFresh() {
        // Linking may make more objects; they are linked in the same walk.
        for (size_t k = 0; k < m_fresh.size(); ++k) {
            // The index is copied because link() may grow m_fresh and move its storage.
            const size_t index = m_fresh[k];
            const BundleObjectRecord& record = contents().objects[index];
            if (std::shared_ptr<Object> made = m_bundle.m_made[index].lock())
                findBundleClass(*record.type)->link(*made, record, *this);
        }
    }

    // After success: a nested load's objects become the outer load's to undo.
    void handOver() {
        if (m_outer == nullptr)
            return;
        for (size_t index : m_fresh)
            m_outer->m_handed.push_back({m_bundle.weak_from_this(), index});
        // Objects that came from loads nested in this one move along too, so the outermost load
        // ends up with everything made below it.
        m_outer->m_handed.insert(m_outer->m_handed.end(), m_handed.begin(), m_handed.end());
        m_fresh.clear();
        m_handed.clear();
    }

    // Destroys what this load made and what its nested loads handed over, and clears their records
    // so that a later load makes them anew.
    void abandon() {
        for (size_t index : m_fresh)
            forget(m_bundle, index);
        for (const auto& [bundle, index] : m_handed)
            if (std::shared_ptr<AssetBundle> owner = bundle.lock(); owner != nullptr && owner->isLoaded())
                forget(*owner, index);
        m_fresh.clear();
        m_handed.clear();
    }

    std::shared_ptr<Object> resolve(const nlohmann::json& reference) override {
        if (reference.is_null())
            return nullptr;
        // An inside reference stays in this load: the object is made now if needed and linked in
        // the same walk.
        if (isInsideRef(reference)) {
            const uint64_t id = reference["ref"].get<uint64_t>();
            return ensure(contents().objectById.at(id));
        }
        if (isOutsideRef(reference)) {
            const std::string bundle = reference["bundle"].get<std::string>();
            const std::string path = reference["path"].get<std::string>();
            const std::string className = reference["class"].get<std::string>();
            std::shared_ptr<Object> target;
            const Type* type = Type::find(className);
            // loadAsset() builds a BundleLoad whose outer load is this one. An ordinary failure in
            // there is logged by that load and comes back as null, which leaves this reference
            // null with a warning; a BundleCycleError passes through and ends this load as well.
            if (std::shared_ptr<AssetBundle> other = AssetBundle::findLoaded(bundle); other != nullptr && type != nullptr)
                target = other->loadAsset(path, *type);
            if (target == nullptr)
                Log::warning(fmt::format("asset bundle '{0}': the reference to {1} '{2}' of bundle '{3}' is not "
                                         "resolved (no such entry in the loaded bundles)",
                                         m_bundle.name(), className, path, bundle));
            return target;
        }
        throw BundleFormatError(fmt::format("{0} is not a reference", reference.dump()));
    }

    std::span<const uint8_t> payload(const BundleObjectRecord& object, size_t index) const override {
        // The index counts within the object's own payload list: with two payloads, 0 and 1 are
        // valid and 2 throws, which fails the load.
        if (index >= object.payloads.size())
            throw BundleFormatError(fmt::format("object {0} has no payload {1}", object.id, index));
        return contents().payload(object.payloads[index]);
    }

    const BundleContents& contents() const override { return *m_bundle.m_contents; }

private:
    static void forget(AssetBundle& bundle, size_t index) {
        if (Object* made = bundle.m_madeRefs[index].get()) {
            Object::destroyImmediate(made); // before the pool lets go: that may free it
            AssetPool::remove(made);
        }
        bundle.m_made[index].reset();
        bundle.m_madeRefs[index].reset();
    }

    // Per thread, so loads on different threads do not become each other's outer load.
    static inline thread_local BundleLoad* s_current = nullptr;
    AssetBundle& m_bundle;
    BundleLoad* m_outer;
    int m_depth = 0;
    std::vector<size_t> m_fresh;
    // Weak, so an entry waiting to be undone does not keep its bundle alive.
    std::vector<std::pair<std::weak_ptr<AssetBundle>, size_t>> m_handed;
};

// Requests.

void AssetBundleCreateRequest::complete(bool empty) {
    std::vector<uint8_t> bytes;
    // The swap moves the bytes into a local, so the request does not keep them after completion.
    bytes.swap(m_bytes);
    if (!empty)
        m_bundle = AssetBundle::create(bytes);
}

void AssetBundleRequest::complete(bool empty) {
    // The request holds the bundle weakly and locks it for the load. If the bundle was unloaded or
    // freed before completion, the request finishes with no assets.
    std::shared_ptr<AssetBundle> bundle = m_bundle.lock();
    if (empty || bundle == nullptr || !bundle->isLoaded())
        return;
    switch (m_scope) {
    case Scope::Entry:
        if (std::shared_ptr<Object> asset = bundle->loadAsset(m_path, *m_type))
            m_assets.push_back(std::move(asset));
        break;
    case Scope::EntryWithSubAssets:
        m_assets = bundle->loadAssetWithSubAssets(m_path, *m_type);
        break;
    case Scope::All:
        m_assets = bundle->loadAllAssets(*m_type);
        break;
    }
}

// Loading.

AssetBundle::AssetBundle(Key, std::unique_ptr<BundleContents> contents)
    : m_contents(std::move(contents)), m_made(m_contents->objects.size()), m_madeRefs(m_contents->objects.size()),
      m_making(m_contents->objects.size(), false) {
    setName(m_contents->name);
}

// Defined here because the header only declares BundleContents, and unique_ptr needs the full type
// to delete it.
AssetBundle::~AssetBundle() = default;

std::shared_ptr<AssetBundle> AssetBundle::create(std::span<const uint8_t> bytes) {
    std::unique_ptr<BundleContents> contents;
    try {
        contents = readBundle(bytes);
    } catch (const BundleFormatError& e) {
        Log::error(fmt::format("asset bundle is not loaded: {0}", e.what()));
        return nullptr;
    }
    // Compares the manifest's name with the current names of loaded bundles, which setName may
    // have changed. Bundles without a name never clash, so several can be loaded at once.
    if (!contents->name.empty() && findLoaded(contents->name) != nullptr) {
        Log::error(fmt::format("asset bundle is not loaded: a bundle named '{0}' is already loaded", contents->name));
        return nullptr;
    }
    auto bundle = std::make_shared<AssetBundle>(Key{}, std::move(contents));
    loadedBundles().push_back(bundle);
    return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::loadFromMemory(std::span<const uint8_t> bytes) { return create(bytes); }

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::loadFromMemoryAsync(std::span<const uint8_t> bytes) {
    // The request gets its own copy because it may complete after the caller's buffer is gone.
    return AsyncOperation::start(
        std::make_shared<AssetBundleCreateRequest>(std::vector<uint8_t>(bytes.begin(), bytes.end())));
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::allLoadedAssetBundles() { return loadedBundles(); }

std::shared_ptr<AssetBundle> AssetBundle::findLoaded(std::string_view name) {
    if (name.empty())
        return nullptr;
    for (const auto& bundle : loadedBundles())
        if (bundle->name() == name)
            return bundle;
    return nullptr;
}

void AssetBundle::unloadAllAssetBundles(bool unloadAllObjects) {
    // Works on a copy, since unload() erases from the list and would invalidate the iteration.
    std::vector<std::shared_ptr<AssetBundle>> bundles = loadedBundles();
    for (const auto& bundle : bundles)
        bundle->unload(unloadAllObjects);
}

// Contents.

const std::vector<std::string>& AssetBundle::dependencies() const {
    return m_contents ? m_contents->dependencies : kNoDependencies;
}

std::vector<std::string> AssetBundle::getAllAssetNames() const {
    std::vector<std::string> names;
    if (m_contents)
        for (const BundleEntryRecord& entry : m_contents->entries)
            names.push_back(entry.path);
    return names;
}

bool AssetBundle::contains(std::string_view path) const {
    return m_contents && m_contents->entryByPath.count(std::string(path)) != 0;
}

std::vector<size_t> AssetBundle::objectsOf(std::string_view path) const {
    if (!m_contents)
        return {};
    auto it = m_contents->entryByPath.find(std::string(path));
    return it == m_contents->entryByPath.end() ? std::vector<size_t>{} : m_contents->entries[it->second].objects;
}

std::vector<size_t> AssetBundle::allObjects() const {
    std::vector<size_t> all;
    if (m_contents)
        for (size_t i = 0; i < m_contents->objects.size(); ++i)
            all.push_back(i);
    return all;
}

// Shared by the synchronous loads and the requests. The type filter reads the record, so an object
// of another class is made only if something refers to it. With all false it stops at the first
// match: for objects 3 and 7 where only 7 fits, 3 is skipped and 7 is made. On failure the result
// is empty, never partial.
std::vector<std::shared_ptr<Object>> AssetBundle::load(const std::vector<size_t>& objects, const Type& type, bool all) {
    std::vector<std::shared_ptr<Object>> out;
    if (!m_contents)
        return out;
    BundleLoad load(*this);
    try {
        for (size_t index : objects) {
            const BundleObjectRecord& record = m_contents->objects[index];
            if (!record.type->isAssignableTo(type))
                continue;
            out.push_back(load.ensure(index));
            if (!all)
                break;
        }
        // Linking comes after every wanted object is made, and handing over only after linking
        // succeeds, so a failure in either step still finds the objects in this load's own lists.
        load.linkFresh();
        load.handOver();
    } catch (const BundleCycleError& e) {
        load.abandon();
        // Only the outermost load of the chain logs the error, so one cycle gives one message.
        if (load.nested())
            throw; // ends the outer loads too
        Log::error(fmt::format("asset bundle '{0}': loading failed: {1}", name(), e.what()));
        out.clear();
    } catch (const std::exception& e) {
        load.abandon();
        Log::error(fmt::format("asset bundle '{0}': loading failed: {1}", name(), e.what()));
        out.clear();
    }
    return out;
}

std::shared_ptr<Object> AssetBundle::loadAsset(std::string_view path, const Type& type) {
    std::vector<std::shared_ptr<Object>> found = load(objectsOf(path), type, false);
    return found.empty() ? nullptr : found.front();
}

std::vector<std::shared_ptr<Object>> AssetBundle::loadAssetWithSubAssets(std::string_view path, const Type& type) {
    return load(objectsOf(path), type, true);
}

std::vector<std::shared_ptr<Object>> AssetBundle::loadAllAssets(const Type& type) {
    return load(allObjects(), type, true);
}

std::shared_ptr<AssetBundleRequest> AssetBundle::loadAssetAsync(std::string_view path, const Type& type) {
    return AsyncOperation::start(std::make_shared<AssetBundleRequest>(weak_from_this(), std::string(path), type,
                                                                      AssetBundleRequest::Scope::Entry));
}

std::shared_ptr<AssetBundleRequest> AssetBundle::loadAssetWithSubAssetsAsync(std::string_view path, const Type& type) {
    return AsyncOperation::start(std::make_shared<AssetBundleRequest>(
        weak_from_this(), std::string(path), type, AssetBundleRequest::Scope::EntryWithSubAssets));
}

std::shared_ptr<AssetBundleRequest> AssetBundle::loadAllAssetsAsync(const Type& type) {
    return AsyncOperation::start(
        std::make_shared<AssetBundleRequest>(weak_from_this(), std::string(), type, AssetBundleRequest::Scope::All));
}

// Unloading.

void AssetBundle::unload(bool unloadAllLoadedObjects) {
    // A second unload() does nothing, which also covers a bundle that was already unloaded when
    // unloadAllAssetBundles() reaches it in its copy.
    if (!m_contents)
        return;
    std::shared_ptr<AssetBundle> self = shared_from_this(); // the list may hold the last reference
    auto& loaded = loadedBundles();
    loaded.erase(std::remove(loaded.begin(), loaded.end(), self), loaded.end());
    // Covers objects made from this bundle's records only; those that its references made in other
    // bundles belong to those bundles.
    if (unloadAllLoadedObjects)
        for (WeakRef<Object>& ref : m_madeRefs)
            if (Object* made = ref.get()) {
                Object::destroyImmediate(made); // before the pool lets go: that may free it
                AssetPool::remove(made);
            }
    m_made.clear();
    m_madeRefs.clear();
    // From here isLoaded() is false, and the lookups and loads of anyone still holding the bundle
    // come back empty.
    m_contents.reset();
    Object::destroyImmediate(this);
}

} // namespace engine
