#pragma once

#include "imaging/Design/DesignInfo.h"
#include "imaging/Objects/BaseObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZRN {

class ColorManager;
class DesignLayer;
class DesignPage;
class DesignSoftMaskGroup;
class FontManager;
class OutputIntent;

// The in-memory document every job works on: pages, document information,
// output intents, soft-mask groups by identifier, layers, and the colour and
// font managers that own the document's colour spaces and fonts.
class Design : public BaseObject {
public:
    static std::shared_ptr<Design> Create();

    // Managers, output intents, soft masks in key order, then pages; layers
    // are not visited.
    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // The file name and the next page id are not copied: a copied design
    // counts its own pages. Soft masks are cloned under the source's keys.
    void copyContentFrom(const BaseObject* source, bool share) override;

    // The file the design came from (UTF-8), replaced by the output file
    // when it is saved.
    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& fileName) { m_fileName = fileName; }
    DesignInfo& GetInfo() { return m_info; }
    const DesignInfo& GetInfo() const { return m_info; }

    // Empty pointers are ignored.
    void AddOutputIntent(const std::shared_ptr<OutputIntent>& intent);
    const std::vector<std::shared_ptr<OutputIntent>>& GetOutputIntents() const { return m_outputIntents; }
    // Empty pointers are ignored.
    void AddPage(const std::shared_ptr<DesignPage>& page);
    const std::vector<std::shared_ptr<DesignPage>>& GetPages() const { return m_pages; }
    // The first page with the id, else empty.
    std::shared_ptr<DesignPage> GetPageById(int id) const;
    // All pages by ascending number in the order of that kind (0 for a page
    // without one); equal numbers keep page order.
    std::vector<std::shared_ptr<DesignPage>> GetPagesByOrder(int kind) const;

    // Registers the group under its own identifier; false, leaving the map
    // as it is, when that identifier is taken. "Null soft mask to add" for
    // an empty pointer.
    bool AddSoftMask(const std::shared_ptr<DesignSoftMaskGroup>& softMask);
    // The group registered under the identifier, else empty.
    std::shared_ptr<DesignSoftMaskGroup> GetSoftMask(const std::string& id) const;
    // The key under which this very group is registered, else "".
    std::string GetSoftMaskId(const DesignSoftMaskGroup* softMask) const;

    std::vector<std::shared_ptr<DesignLayer>>& GetLayers() { return m_layers; }
    const std::vector<std::shared_ptr<DesignLayer>>& GetLayers() const { return m_layers; }
    // The first layer with the id, else empty.
    std::shared_ptr<DesignLayer> GetLayer(int id) const;

    const std::shared_ptr<ColorManager>& GetColorManager() const { return m_colorManager; }
    void SetColorManager(const std::shared_ptr<ColorManager>& manager) { m_colorManager = manager; }
    const std::shared_ptr<FontManager>& GetFontManager() const { return m_fontManager; }
    void SetFontManager(const std::shared_ptr<FontManager>& manager) { m_fontManager = manager; }

    // Returns the next page id and counts it as used.
    int NextPageId() { return m_nextPageId++; }
    // True when no page draws anything; a design without pages is empty.
    bool IsEmpty() const;

private:
    std::string m_fileName;
    int m_nextPageId = 0;
    DesignInfo m_info;
    std::vector<std::shared_ptr<OutputIntent>> m_outputIntents;
    std::vector<std::shared_ptr<DesignPage>> m_pages;
    std::map<std::string, std::shared_ptr<DesignSoftMaskGroup>> m_softMasks;
    std::vector<std::shared_ptr<DesignLayer>> m_layers;
    std::shared_ptr<ColorManager> m_colorManager;
    std::shared_ptr<FontManager> m_fontManager;
};

} // namespace ZRN
