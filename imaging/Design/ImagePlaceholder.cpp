/*
 * Fits an image file's content into a box that the object's matrix places on the page.
 * GetContentGroup loads the file once, measures the content in points, scales and aligns it, and
 * wraps it in a content group. Apply walks that group and not the loaded content itself. Size,
 * matrix, file and alignment codes are read during the build, so they must be set first:
 * GetContentGroup returns an existing group unchanged.
 */
#include "imaging/Design/ImagePlaceholder.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/ImageLoader.h"
#include "imaging/Objects/Geom/Rect.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <cmath>

namespace ZRN {

ImagePlaceholder::ImagePlaceholder(float width, float height) : m_width(width), m_height(height) {}

std::shared_ptr<ImagePlaceholder> ImagePlaceholder::Create(float width, float height) {
    VYT_TRY {
        return std::make_shared<ImagePlaceholder>(width, height);
    }
    VYT_CATCH
}

namespace {

// The squares are taken in double because those of large floats would overflow: 1e20 squared is
// past the float range. Points (0, 0) and (3, 4) give 5.
float distance(float x0, float y0, float x1, float y1) {
    const double dx = static_cast<double>(x1) - x0;
    const double dy = static_cast<double>(y1) - y0;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

} // namespace

std::shared_ptr<ImagePlaceholder> ImagePlaceholder::Create(const Rect& rect) {
    VYT_TRY {
        return Create(rect.Width(), rect.Height());
    }
    VYT_CATCH
}

// Process runs even when Enter then refuses the walk, and Leave follows only an Enter that
// returned true. The group is tested after both calls, so one built during them is still walked.
void ImagePlaceholder::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
        if (!processor.Enter(*this))
            return;
        if (m_contentGroup)
            m_contentGroup->Apply(processor);
        processor.Leave(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> ImagePlaceholder::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<ImagePlaceholder> copy = Create(m_width, m_height);
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// A source of another type passes on only the base part. Absent loaded content or an absent group
// is skipped, not cleared, so a target that has one keeps it.
void ImagePlaceholder::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        BaseDesignObject::copyContentFrom(source, share);
        const ImagePlaceholder* other = dynamic_cast<const ImagePlaceholder*>(source);
        if (!other)
            return;
        m_variableName = other->m_variableName;
        m_visibilityVariable = other->m_visibilityVariable;
        m_script = other->m_script;
        m_coloringMode = other->m_coloringMode;
        m_verticalAlignment = other->m_verticalAlignment;
        m_horizontalAlignment = other->m_horizontalAlignment;
        m_style = other->m_style;
        m_imageFile = other->m_imageFile;
        if (other->m_loadedContent)
            m_loadedContent = CloneAs<BaseDesignObject>(*other->m_loadedContent, share);
        if (other->m_contentGroup)
            m_contentGroup = CloneAs<DesignGroup>(*other->m_contentGroup, share);
    }
    VYT_CATCH
}

// Loaded content that could not be fitted still counts, so a placeholder without a group is not
// necessarily empty.
bool ImagePlaceholder::IsEmpty() const {
    VYT_TRY {
        return (!m_loadedContent || m_loadedContent->IsEmpty()) && (!m_contentGroup || m_contentGroup->IsEmpty());
    }
    VYT_CATCH
}

std::shared_ptr<DesignGroup> ImagePlaceholder::GetContentGroup(Design* design, bool build) {
    VYT_TRY {
        if (!m_contentGroup && build)
            buildContentGroup(design);
        return m_contentGroup;
    }
    VYT_CATCH
}

// The content's size is laid along the box's edges on the page and carried back into box units, so
// the aspect holds on the page even if the matrix stretches one axis. For a 100 by 100 box with x
// doubled and content of 100 by 100 points, the edges are 200 and 100, a is 50, b is 100, sx is 2
// and sy is 1. The smaller gives 50 by 100 in the box, 100 by 100 on the page; centred, x is 25.
void ImagePlaceholder::buildContentGroup(Design* design) {
    VYT_TRY {
        if (!m_loadedContent && !m_imageFile.empty())
            m_loadedContent = ImageLoader(design).Load(m_imageFile);

        const Matrix& placement = GetMatrix();
        float p0x, p0y, pwx, pwy, phx, phy;
        placement.Transform(0.0f, 0.0f, p0x, p0y);
        placement.Transform(m_width, 0.0f, pwx, pwy);
        placement.Transform(0.0f, m_height, phx, phy);
        const float edgeWidth = distance(p0x, p0y, pwx, pwy);
        const float edgeHeight = distance(p0x, p0y, phx, phy);

        // The content's size, and what brings it into the box's corner with
        // its top at y = 0.
        float contentWidth = 0.0f;
        float contentHeight = 0.0f;
        Matrix toCorner;
        if (auto group = std::dynamic_pointer_cast<DesignGroup>(m_loadedContent)) {
            group->SetKind(0);
            Rect box = group->GetBoundingBox();
            // The box is measured after the group's own matrix because toCorner is applied on top
            // of it. A box from (10, 20) to (110, 220) measures 100 by 200, and its upper left
            // corner (10, 220) goes to (0, 0).
            group->GetMatrix().TransformRect(box);
            contentWidth = box.Width();
            contentHeight = box.Height();
            // A page's content is mirrored about its MediaBox: the page's
            // lower-left corner need not be at the origin.
            toCorner = Matrix(1.0f, 0.0f, 0.0f, -1.0f, -box.x0, box.y1);
        } else if (auto object = std::dynamic_pointer_cast<DesignObject>(m_loadedContent)) {
            if (auto raster = std::dynamic_pointer_cast<RasterImage>(object->GetObject())) {
                contentWidth = raster->GetDescriptor().GetWidthInPoints();
                contentHeight = raster->GetDescriptor().GetHeightInPoints();
            } else {
                LOG_WARNING("Content is neither group no raster");
            }
        } else if (m_loadedContent) {
            LOG_WARNING("Content is neither group no raster");
        }
        // A box without extent on the page has nothing to fit into: the fit
        // would divide by its zero edge.
        if (!m_loadedContent || !(contentWidth > 0.0f) || !(contentHeight > 0.0f) || !(edgeWidth > 0.0f) ||
            !(edgeHeight > 0.0f) || !placement.IsInvertible()) {
            LOG_TRACE("Group has zero dimension");
            // The loaded content is kept and its matrix is still unchanged here, so a later call
            // can fit it without reading the file again. Written as !(x > 0), the tests above also
            // catch NaN.
            return;
        }

        Matrix inverse = placement;
        inverse.Invert();
        const float p1x = p0x + (pwx - p0x) * contentWidth / edgeWidth;
        const float p1y = p0y + (pwy - p0y) * contentWidth / edgeWidth;
        const float p2x = p0x + (phx - p0x) * contentHeight / edgeHeight;
        const float p2y = p0y + (phy - p0y) * contentHeight / edgeHeight;
        float q0x, q0y, q1x, q1y, q2x, q2y;
        inverse.Transform(p0x, p0y, q0x, q0y);
        inverse.Transform(p1x, p1y, q1x, q1y);
        inverse.Transform(p2x, p2y, q2x, q2y);
        const float a = distance(q0x, q0y, q1x, q1y);
        const float b = distance(q0x, q0y, q2x, q2y);

        const float sx = m_width / a;
        const float sy = m_height / b;
        const float scale = sx <= sy ? sx : sy;
        const float fittedWidth = scale * a;
        const float fittedHeight = scale * b;
        const Matrix scaling(fittedWidth / contentWidth, 0.0f, 0.0f, fittedHeight / contentHeight, 0.0f, 0.0f);
        float x = 0.0f;
        if (m_horizontalAlignment == 3)
            x = m_width - fittedWidth;
        else if (m_horizontalAlignment == 2)
            x = (m_width - fittedWidth) * 0.5f;
        float y = 0.0f;
        if (m_verticalAlignment == 3)
            y = m_height - fittedHeight;
        else if (m_verticalAlignment == 2)
            y = (m_height - fittedHeight) * 0.5f;

        std::shared_ptr<DesignGroup> contentGroup = DesignGroup::Create(3);
        contentGroup->SetBBox(Rect(0.0f, 0.0f, m_width, m_height));
        m_loadedContent->GetMatrix().Multiply(toCorner).Multiply(scaling).Multiply(Matrix(1.0f, 0.0f, 0.0f, 1.0f, x, y));
        contentGroup->AddObject(m_loadedContent);
        m_contentGroup = contentGroup;
    }
    VYT_CATCH
}

} // namespace ZRN
