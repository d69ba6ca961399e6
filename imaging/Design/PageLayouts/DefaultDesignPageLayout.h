#pragma once

#include "imaging/Design/DesignPageLayout.h"

#include <memory>

namespace ZRN {

// The layout of pages read from files and of reshaped pages: five stored
// boxes, and the page's content group drawn as it is.
class DefaultDesignPageLayout : public DesignPageLayout {
public:
    explicit DefaultDesignPageLayout(DesignPage* page);
    // All boxes empty.
    static std::shared_ptr<DefaultDesignPageLayout> Create(DesignPage* page);

    using DesignPageLayout::Clone;
    std::shared_ptr<DesignPageLayout> Clone(DesignPage* page, bool share) const override;
    // The five boxes.
    void copyContentFrom(const BaseObject* source, bool share) override;

    // An empty stored box falls back as the base layout's does, through
    // these getters: bleed to media, trim to bleed, art to trim. An empty
    // crop box stays empty.
    Rect GetMediaBox() override;
    Rect GetBleedBox() override;
    Rect GetTrimBox() override;
    Rect GetCropBox() override;
    Rect GetArtBox() override;

    // The boxes as stored, empty when not set.
    const Rect& GetStoredBleedBox() const { return m_bleedBox; }
    const Rect& GetStoredTrimBox() const { return m_trimBox; }
    const Rect& GetStoredArtBox() const { return m_artBox; }

    void SetMediaBox(const Rect& box) { m_mediaBox = box; }
    void SetBleedBox(const Rect& box) { m_bleedBox = box; }
    void SetTrimBox(const Rect& box) { m_trimBox = box; }
    void SetArtBox(const Rect& box) { m_artBox = box; }
    void SetCropBox(const Rect& box) { m_cropBox = box; }

    // Nothing to prepare, configure or drop.
    void PrepareLayout(Design* design) override;
    // The page's content group.
    std::shared_ptr<DesignGroup> GetOrCreateLayout() override;
    void ConfigureLayout(int outputType) override;
    void OnGroupReset() override;

private:
    Rect m_mediaBox;
    Rect m_bleedBox;
    Rect m_trimBox;
    Rect m_artBox;
    Rect m_cropBox;
};

} // namespace ZRN
