/*
 * Turns atlas JSON into page and region records, and builds one material with its own texture for
 * each page. AtlasAsset keeps the text it was created with and hands it to Atlas::parse on the
 * first request. Parsing either returns a complete Atlas or throws DataError. load lets that error
 * through to its caller, while atlas and materials log it and return what the members hold. Both
 * results are cached, and a region's page number indexes the page list and the material list
 * alike.
 */
#include "platform/skeletal/atlas.h"

#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/engine/texture.h"
#include "platform/skeletal/detail/json_read.h"
#include "platform/skeletal/skeleton_shader.h"

#include <climits>

namespace skeletal {

ENGINE_DEFINE_TYPE(AtlasAsset, {.fullName = "skeletal.AtlasAsset", .base = &engine::Object::staticType})

using detail::Json;
using detail::inQuotes;

Atlas Atlas::parse(std::string_view json) {
    const Json root = detail::parseJson(json);
    // Without this check a top-level array would be reported as a missing "pages" member.
    detail::requireObject(root, "the atlas");
    Atlas atlas;
    // With required set, arrayMember throws instead of returning null, so there is an array to
    // dereference. An empty one gives an atlas without pages.
    const Json& pages = *detail::arrayMember(root, "pages", "", true);
    for (size_t p = 0; p < pages.size(); ++p) {
        const std::string where = "pages[" + std::to_string(p) + "]";
        const Json& page = pages[p];
        detail::requireObject(page, where);
        AtlasPage out;
        out.name = detail::textMember(page, "name", where);
        out.width = detail::intMember(page, "width", where, 1, kMaxPageSize);
        out.height = detail::intMember(page, "height", where, 1, kMaxPageSize);
        out.mipCount = detail::intMember(page, "mipCount", where, 1, INT_MAX, 1);
        // The page is appended only after its regions are read, so the current size is already its
        // index.
        const int pageIndex = static_cast<int>(atlas.m_pages.size());
        if (const Json* regions = detail::arrayMember(page, "regions", where, false)) {
            for (size_t r = 0; r < regions->size(); ++r) {
                const std::string rwhere = where + ".regions[" + std::to_string(r) + "]";
                const Json& region = (*regions)[r];
                detail::requireObject(region, rwhere);
                AtlasRegion reg;
                reg.name = detail::textMember(region, "name", rwhere);
                reg.page = pageIndex;
                // The full int range is accepted here so that a negative value reaches the inside
                // test, whose message names both region and page.
                reg.x = detail::intMember(region, "x", rwhere, INT_MIN, INT_MAX);
                reg.y = detail::intMember(region, "y", rwhere, INT_MIN, INT_MAX);
                reg.width = detail::intMember(region, "width", rwhere, INT_MIN, INT_MAX);
                reg.height = detail::intMember(region, "height", rwhere, INT_MIN, INT_MAX);
                // In 64 bits, so that a corner past INT_MAX is still seen as outside.
                const bool inside = reg.x >= 0 && reg.y >= 0 && reg.width >= 0 && reg.height >= 0 &&
                                    int64_t(reg.x) + reg.width <= out.width &&
                                    int64_t(reg.y) + reg.height <= out.height;
                // Touching the edge is allowed: x 192 with width 64 fits a page 256 wide. So is a
                // width or height of 0.
                if (!inside)
                    throw DataError("region " + inQuotes(reg.name) + " lies outside its page " + inQuotes(out.name));
                // m_regions holds the regions of earlier pages too, so names are unique across the
                // whole atlas and findRegion has one possible answer.
                if (atlas.findRegion(reg.name) != nullptr)
                    throw DataError("two regions are named " + inQuotes(reg.name));
                // Both sizes are at least 1, so the divisions are defined. On a 256 x 128 page, a
                // region at (0, 64) of 64 x 64 gets the uvRect (0, 0.5, 0.25, 0.5).
                const float w = static_cast<float>(out.width), h = static_cast<float>(out.height);
                reg.uvRect = engine::Rect(reg.x / w, reg.y / h, reg.width / w, reg.height / h);
                atlas.m_regions.push_back(std::move(reg));
            }
        }
        atlas.m_pages.push_back(std::move(out));
    }
    return atlas;
}

// The result points into m_regions, so it lasts no longer than this atlas.
const AtlasRegion* Atlas::findRegion(std::string_view name) const {
    for (const AtlasRegion& region : m_regions)
        if (region.name == name)
            return &region;
    return nullptr;
}

// The text is not looked at here; malformed JSON shows up only at the first load.
std::shared_ptr<AtlasAsset> AtlasAsset::create(std::string name, std::string atlasJson) {
    return std::make_shared<AtlasAsset>(Key{}, std::move(name), std::move(atlasJson));
}

AtlasAsset::AtlasAsset(Key, std::string name, std::string atlasJson) : m_json(std::move(atlasJson)) {
    setName(std::move(name));
}

// Works on locals and stores them at the end, so a throw midway leaves m_atlas null and the next
// call starts afresh from m_json.
const Atlas& AtlasAsset::load() {
    if (m_atlas)
        return *m_atlas;
    auto atlas = std::make_unique<Atlas>(Atlas::parse(m_json));
    std::vector<std::shared_ptr<engine::Material>> materials;
    // A page without regions gets a material as well, otherwise AtlasRegion::page would no longer
    // match the material's index.
    for (const AtlasPage& page : atlas->pages()) {
        auto material = engine::Material::create(standardShader());
        material->setName(page.name);
        material->setMainTexture(
            engine::Texture2D::create(page.width, page.height, engine::TextureFormat::RGBA32, page.mipCount > 1));
        materials.push_back(std::move(material));
    }
    // Neither move throws, so the materials and the atlas are set together.
    m_materials = std::move(materials);
    m_atlas = std::move(atlas);
    return *m_atlas;
}

// Catches DataError alone; other exceptions, such as a failed allocation, reach the caller.
void AtlasAsset::loadLogged() {
    try {
        load();
    } catch (const DataError& e) {
        engine::Log::error("Atlas asset " + inQuotes(name()) + " could not be read: " + e.what(), this);
    }
}

const Atlas* AtlasAsset::atlas() {
    loadLogged();
    return m_atlas.get();
}

const std::vector<std::shared_ptr<engine::Material>>& AtlasAsset::materials() {
    loadLogged();
    return m_materials;
}

} // namespace skeletal
