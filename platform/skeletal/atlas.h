#pragma once

// skeletal::Atlas: the pages of a skeleton's textures and the named regions on them.
// skeletal::AtlasAsset: an atlas file with the materials of its pages.
//
// The atlas file is JSON of the runtime's own:
//   {"pages": [{"name": "hero", "width": 256, "height": 128, "mipCount": 9,
//               "regions": [{"name": "head", "x": 0, "y": 64, "width": 64, "height": 64}]}]}
// Sizes and rectangles are in whole pixels; a region's x and y are its bottom-left corner, counted
// from the page's bottom-left (the engine's textures store rows bottom to top). "mipCount" (1 when
// missing) is 1 for a texture without a mip chain; any larger count gives the full chain, since the
// engine's textures have all their levels or one. Refused: a region outside its page, two regions
// of one name (in one atlas), page sizes that are not integers from 1 to kMaxPageSize.
//
// Each page has one material on the standard skeleton shader (skeleton_shader.h), named like the
// page, whose main texture is a new transparent texture of the page's size. The file is read on
// the first request; a failure is logged (the asset's name and the reason) and answered with
// null / no materials, and the next request reads it again.

#include "platform/engine/math.h"
#include "platform/engine/object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Material;
}

namespace skeletal {

struct AtlasRegion {
    std::string name;
    int page = 0;               // index into Atlas::pages and AtlasAsset::materials
    int x = 0, y = 0, width = 0, height = 0; // pixels
    // The rectangle in the page's texture coordinates (0..1).
    engine::Rect uvRect;
};

struct AtlasPage {
    std::string name;
    int width = 0, height = 0;
    int mipCount = 1;
};

class Atlas {
public:
    static constexpr int kMaxPageSize = 16384;

    // Throws DataError with the reason.
    static Atlas parse(std::string_view json);

    const std::vector<AtlasPage>& pages() const { return m_pages; }
    const std::vector<AtlasRegion>& regions() const { return m_regions; }
    // The region of that name, or null.
    const AtlasRegion* findRegion(std::string_view name) const;

private:
    std::vector<AtlasPage> m_pages;
    std::vector<AtlasRegion> m_regions;
};

class AtlasAsset final : public engine::Object {
    ENGINE_OBJECT(AtlasAsset)
public:
    static std::shared_ptr<AtlasAsset> create(std::string name, std::string atlasJson);

    const std::string& atlasJson() const { return m_json; }

    // The atlas, read on first request; null (logged) when it cannot be read.
    const Atlas* atlas();
    // One material per page, in page order (empty when the atlas cannot be read). The materials are
    // shared with the attachments made from this atlas; callers may change them.
    const std::vector<std::shared_ptr<engine::Material>>& materials();

    // The atlas, or DataError with the reason (the skeleton data asset reports it as its own).
    const Atlas& load();

    // Only through create (the key is private).
    class Key {
        friend class AtlasAsset;
        Key() = default;
    };
    AtlasAsset(Key, std::string name, std::string atlasJson);

private:
    void loadLogged();

    std::string m_json;
    std::unique_ptr<Atlas> m_atlas;
    std::vector<std::shared_ptr<engine::Material>> m_materials;
};

} // namespace skeletal
