#pragma once

#include "imaging/Objects/BaseObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZRN {

class ColorManager;
class DesignPage;
class DesignSoftMaskGroup;
class FontManager;
class OutputIntent;

// The in-memory document every job works on: pages, output intents, soft-mask
// groups by identifier, and the colour and font managers that own the
// document's colour spaces and fonts.
class Design : public BaseObject {
public:
    static std::shared_ptr<Design> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // The next page id is not copied: a copied design counts its own pages.
    void copyContentFrom(const BaseObject* source, bool share) override;

    // Empty pointers are ignored.
    void AddOutputIntent(const std::shared_ptr<OutputIntent>& intent);
    void AddPage(const std::shared_ptr<DesignPage>& page);

    const std::shared_ptr<ColorManager>& GetColorManager() const { return m_colorManager; }
    void SetColorManager(const std::shared_ptr<ColorManager>& manager) { m_colorManager = manager; }
    const std::shared_ptr<FontManager>& GetFontManager() const { return m_fontManager; }
    void SetFontManager(const std::shared_ptr<FontManager>& manager) { m_fontManager = manager; }

    // Returns the next page id and counts it as used.
    int NextPageId() { return m_nextPageId++; }

private:
    int m_nextPageId = 0;
    std::vector<std::shared_ptr<OutputIntent>> m_outputIntents;
    std::vector<std::shared_ptr<DesignPage>> m_pages;
    std::map<std::string, std::shared_ptr<DesignSoftMaskGroup>> m_softMasks;
    std::shared_ptr<ColorManager> m_colorManager;
    std::shared_ptr<FontManager> m_fontManager;
};

} // namespace ZRN
