/*
 * Stacks image placeholders below and above a page's children and shows those that suit the output
 * type. Page size, margin and file names come first, then PrepareLayout turns them into a trim box
 * and placeholders, GetOrCreateLayout gathers these with the page's children into a cached group,
 * and ConfigureLayout sets what is hidden. Placeholders and children are shared with the group, so
 * a change of output type needs no rebuild.
 */
#include "imaging/Design/PageLayouts/OLDesignPageLayout.h"

#include "common/Exception.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/ImagePlaceholder.h"

namespace ZRN {

OLDesignPageLayout::OLDesignPageLayout(DesignPage* page) : DesignPageLayout(page) {}

std::shared_ptr<OLDesignPageLayout> OLDesignPageLayout::Create(DesignPage* page) {
    VYT_TRY {
        return std::make_shared<OLDesignPageLayout>(page);
    }
    VYT_CATCH
}

std::shared_ptr<DesignPageLayout> OLDesignPageLayout::Clone(DesignPage* page, bool share) const {
    VYT_TRY {
        std::shared_ptr<OLDesignPageLayout> copy = Create(page);
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void OLDesignPageLayout::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        DesignPageLayout::copyContentFrom(source, share);
        const OLDesignPageLayout* other = dynamic_cast<const OLDesignPageLayout*>(source);
        if (!other)
            return;
        m_mediaBox = other->m_mediaBox;
        m_trimBox = other->m_trimBox;
        m_shapeType = other->m_shapeType;
        m_shapeRadius = other->m_shapeRadius;
        m_margin = other->m_margin;
        m_outputRotation = other->m_outputRotation;
        m_files = other->m_files;
        if (other->m_prepared) {
            // Placeholders are cloned so that hiding one page's images need not affect the
            // other's. An unprepared source has none to pass on, and the copy then makes its own
            // in PrepareLayout from the copied file names.
            for (int slot = 0; slot < ImageSlotCount; ++slot) {
                if (other->m_placeholders[slot])
                    m_placeholders[slot] = CloneAs<ImagePlaceholder>(*other->m_placeholders[slot], share);
            }
            m_prepared = true;
        }
    }
    VYT_CATCH
}

Rect OLDesignPageLayout::GetMediaBox() {
    return m_mediaBox;
}

Rect OLDesignPageLayout::GetTrimBox() {
    VYT_TRY {
        return m_trimBox.IsEmpty() ? m_mediaBox : m_trimBox;
    }
    VYT_CATCH
}

// Call this before PrepareLayout, which takes the trim box and the placeholders' size from the
// media box once; later changes do not reach them.
void OLDesignPageLayout::SetPageSize(float width, float height) {
    VYT_TRY {
        m_mediaBox = Rect(0, 0, width, height);
    }
    VYT_CATCH
}

void OLDesignPageLayout::SetShape(int type, float radius) {
    VYT_TRY {
        m_shapeType = type;
        m_shapeRadius = radius;
    }
    VYT_CATCH
}

void OLDesignPageLayout::PrepareLayout(Design*) {
    VYT_TRY {
        if (m_prepared)
            return;
        if (m_margin > 0) {
            // Without a positive margin the trim box stays empty, and GetTrimBox answers with the
            // media box.
            m_trimBox = m_mediaBox;
            m_trimBox.Inflate(-2 * m_margin, -2 * m_margin);
        }
        for (int slot = 0; slot < ImageSlotCount; ++slot) {
            if (m_files[slot].empty())
                continue;
            // No file is read here: the placeholder only keeps the name, and the image is loaded
            // when its content group is built. A missing file therefore shows up then, not during
            // preparation.
            std::shared_ptr<ImagePlaceholder> placeholder =
                ImagePlaceholder::Create(m_mediaBox.Width(), m_mediaBox.Height());
            placeholder->SetImageFile(m_files[slot]);
            placeholder->SetColoringMode(slot == SeparatedClipping || slot == SeparatedBackground ? 1 : 0);
            m_placeholders[slot] = placeholder;
        }
        m_prepared = true;
    }
    VYT_CATCH
}

std::shared_ptr<DesignGroup> OLDesignPageLayout::GetOrCreateLayout() {
    VYT_TRY {
        if (m_layoutGroup || !m_prepared)
            return m_layoutGroup;
        std::shared_ptr<DesignGroup> content = getPageGroup();
        if (!content)
            VYT_THROW("Null page group");

        std::shared_ptr<DesignGroup> group = DesignGroup::Create(2);
        auto addPlaceholder = [&](ImageSlot slot) {
            // A slot without a file name has no placeholder and adds nothing to the group.
            if (m_placeholders[slot])
                group->AddObject(m_placeholders[slot]);
        };
        addPlaceholder(CompositePreviewBackground);
        addPlaceholder(CompositeBackground);
        addPlaceholder(SeparatedBackground);
        for (const std::shared_ptr<BaseDesignObject>& child : content->GetChildren())
            group->AddObject(child);
        addPlaceholder(SeparatedClipping);
        addPlaceholder(CompositeClipping);
        addPlaceholder(PreviewBorder);

        m_layoutGroup = group;
        return m_layoutGroup;
    }
    VYT_CATCH
}

// Everything is hidden first, so the outcome depends on this call's type alone: after 1 and then
// 2, the composite images are hidden again. Slots without a placeholder are skipped, so this may
// run before preparation.
void OLDesignPageLayout::ConfigureLayout(int outputType) {
    VYT_TRY {
        auto setHidden = [](const std::shared_ptr<BaseDesignObject>& item, bool hidden) {
            if (item)
                item->SetHidden(hidden);
        };
        setDisplayOnlyLayersHidden(outputType != 4);
        for (const std::shared_ptr<ImagePlaceholder>& placeholder : m_placeholders)
            setHidden(placeholder, true);
        switch (outputType) {
        case 1:
            setHidden(m_placeholders[CompositeClipping], false);
            setHidden(m_placeholders[CompositeBackground], false);
            break;
        case 2:
            setHidden(m_placeholders[SeparatedClipping], false);
            setHidden(m_placeholders[SeparatedBackground], false);
            break;
        case 4:
            setHidden(m_placeholders[PreviewBorder], false);
            setHidden(m_placeholders[CompositePreviewBackground], false);
            break;
        // Another type, such as 3, leaves all the images and the display-only layers hidden, so
        // just the rest of the page content can show.
        default:
            break;
        }
    }
    VYT_CATCH
}

// The group holds pointers to the placeholders, so both are released together; the next
// GetOrCreateLayout reads the page's children again.
void OLDesignPageLayout::OnGroupReset() {
    VYT_TRY {
        m_layoutGroup.reset();
        for (std::shared_ptr<ImagePlaceholder>& placeholder : m_placeholders)
            placeholder.reset();
    }
    VYT_CATCH
}

} // namespace ZRN
