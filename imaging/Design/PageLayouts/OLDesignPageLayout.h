#pragma once

#include "imaging/Design/DesignPageLayout.h"

#include <array>
#include <memory>
#include <string>

namespace ZRN {

class BaseDesignObject;
class ImagePlaceholder;

// The layout of template pages framed by images: the page content is drawn
// between background images below and clipping and border images above,
// each an image placeholder of the page's size, and only those meant for
// the output type are shown.
class OLDesignPageLayout : public DesignPageLayout {
public:
    // The image of each slot, from the bottom of the drawn group upwards:
    // composite preview background, composite background, separated
    // background, the page content, separated clipping, composite clipping,
    // preview border.
    enum ImageSlot {
        SeparatedClipping = 0,
        CompositeClipping = 1,
        SeparatedBackground = 2,
        CompositeBackground = 3,
        PreviewBorder = 4,
        CompositePreviewBackground = 5,
    };
    static const int ImageSlotCount = 6;

    explicit OLDesignPageLayout(DesignPage* page);
    // Shape type 1, everything else zero or empty; not prepared.
    static std::shared_ptr<OLDesignPageLayout> Create(DesignPage* page);

    using DesignPageLayout::Clone;
    std::shared_ptr<DesignPageLayout> Clone(DesignPage* page, bool share) const override;
    // The boxes, shape, margin, rotation and file names; a prepared source
    // passes on clones of its placeholders and the prepared state. The
    // copy builds its group from its own page.
    void copyContentFrom(const BaseObject* source, bool share) override;

    // The other boxes are the trim box or the media box; the crop box is empty.
    Rect GetMediaBox() override;
    // The media box moved in by the margin once prepared, else the media box.
    Rect GetTrimBox() override;

    // The media box becomes (0, 0, width, height).
    void SetPageSize(float width, float height);
    void SetMargin(float margin) { m_margin = margin; }
    float GetMargin() const { return m_margin; }
    // Kept for the template's output; the layout does not use it.
    void SetOutputRotation(float rotation) { m_outputRotation = rotation; }
    float GetOutputRotation() const { return m_outputRotation; }
    // The shape of the image area, kept for the template's output.
    void SetShape(int type, float radius);
    int GetShapeType() const { return m_shapeType; }
    float GetShapeRadius() const { return m_shapeRadius; }
    // The image files (UTF-8 paths); an empty name leaves its slot empty.
    void SetSeparatedClippingFile(const std::string& file) { m_files[SeparatedClipping] = file; }
    void SetCompositeClippingFile(const std::string& file) { m_files[CompositeClipping] = file; }
    void SetSeparatedBackgroundFile(const std::string& file) { m_files[SeparatedBackground] = file; }
    void SetCompositeBackgroundFile(const std::string& file) { m_files[CompositeBackground] = file; }
    void SetPreviewBorderFile(const std::string& file) { m_files[PreviewBorder] = file; }
    void SetCompositePreviewBackgroundFile(const std::string& file) { m_files[CompositePreviewBackground] = file; }
    const std::string& GetFile(ImageSlot slot) const { return m_files[slot]; }
    // Empty until prepared, and again after OnGroupReset.
    const std::shared_ptr<ImagePlaceholder>& GetPlaceholder(ImageSlot slot) const { return m_placeholders[slot]; }
    bool IsPrepared() const { return m_prepared; }

    // Once: sets the trim box from the margin and makes a placeholder of
    // the media box's size for each named file; the separated clipping and
    // background images are coloured (mode 1).
    void PrepareLayout(Design* design) override;
    // Built on the first request after preparation and kept until
    // OnGroupReset; an empty pointer before preparation, so that the page
    // draws its content group. "Null page group" when the page has no
    // content group.
    std::shared_ptr<DesignGroup> GetOrCreateLayout() override;
    // Hides the display-only layers (at any depth, prepared or not) and
    // every placeholder, then shows what the output type uses: composite (1)
    // the composite clipping and background, separated (2) the separated
    // ones, preview (4) the layers, the preview border and the composite
    // preview background.
    void ConfigureLayout(int outputType) override;
    // Drops the built group and the placeholders;
    // the layout stays prepared.
    void OnGroupReset() override;

private:
    int m_shapeType = 1;
    float m_shapeRadius = 0;
    float m_margin = 0;
    float m_outputRotation = 0;
    std::array<std::string, ImageSlotCount> m_files;
    Rect m_mediaBox;
    Rect m_trimBox;
    std::array<std::shared_ptr<ImagePlaceholder>, ImageSlotCount> m_placeholders;
    std::shared_ptr<DesignGroup> m_layoutGroup;
    bool m_prepared = false;
};

} // namespace ZRN
