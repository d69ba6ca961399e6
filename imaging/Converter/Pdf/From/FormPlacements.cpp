/*
 * Keeps finished form conversions and hands out deep copies of them, so that a repeated drawing
 * costs a copy instead of a new interpretation. ConvertPlaced first asks Find, and on a hit passes
 * the group to Copy; on a miss it converts the form and gives the result to Keep. Kept groups are
 * filed under the stream and, where needed, the form, then told apart by the path and text styles
 * they started from. The kept group is the pattern for later copies, so copying must leave it as
 * it was.
 */
#include "imaging/Converter/Pdf/From/FormPlacements.h"

#include "common/Exception.h"
#include "imaging/Converter/Pdf/From/GraphicsState.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "pdf/Document/Group.h"

namespace ZRN {
namespace ConverterFromPDF {

namespace {

std::shared_ptr<BaseDesignObject> copyOf(BaseDesignObject& object);

// The group with its own fields and no children, whatever kind of group it
// is: its children are set aside while it is cloned.
std::shared_ptr<DesignGroup> emptyCopy(DesignGroup& group) {
    std::vector<std::shared_ptr<BaseDesignObject>> children;
    // The swap empties the source group itself for the length of the clone, so both ways out below
    // have to give the children back.
    children.swap(group.GetChildren());
    std::shared_ptr<DesignGroup> copy;
    try {
        copy = BaseObject::CloneAs<DesignGroup>(group, false);
    } catch (...) {
        // Without this, a failed clone would leave the kept group empty, and the children would be
        // lost with the local vector.
        children.swap(group.GetChildren());
        throw;
    }
    children.swap(group.GetChildren());
    return copy;
}

std::shared_ptr<BaseDesignObject> copyOf(BaseDesignObject& object) {
    if (auto group = dynamic_cast<DesignGroup*>(&object)) {
        std::shared_ptr<DesignGroup> copy = emptyCopy(*group);
        std::vector<std::shared_ptr<BaseDesignObject>>& children = copy->GetChildren();
        children.reserve(group->GetChildren().size());
        // The source's order is kept, nested groups included: a group of two objects and an inner
        // group of three becomes two new groups and five new objects.
        for (const std::shared_ptr<BaseDesignObject>& child : group->GetChildren())
            children.push_back(copyOf(*child));
        return copy;
    }
    if (auto placed = dynamic_cast<DesignObject*>(&object)) {
        const std::shared_ptr<Object>& content = placed->GetObject();
        std::shared_ptr<Object> contentCopy;
        // An image drawn again shares its samples, as import gives it.
        if (content)
            contentCopy = BaseObject::CloneAs<Object>(*content, dynamic_cast<RasterImage*>(content.get()) != nullptr);
        // A design object without content gets a copy without content, as contentCopy is then
        // still null.
        std::shared_ptr<DesignObject> copy = DesignObject::Create(contentCopy);
        copy->copyContentFrom(placed, false);
        return copy;
    }
    return BaseObject::CloneAs<BaseDesignObject>(object, false);
}

} // namespace

// Two form groups over one stream with its own resources both give (stream, null) and share
// conversions; without resources they give (stream, first) and (stream, second) and stay apart.
FormPlacements::Key FormPlacements::keyOf(const std::shared_ptr<PDF::Group>& form) {
    // Without resources of its own, the form's names were resolved in those
    // of the content that drew it: the parser builds one group per such
    // content.
    return Key(form->GetDictionary().get(), form->GetResourcesObject() ? nullptr : form.get());
}

// The result points into the vector stored under the key, so use it before the next Find or Keep:
// Keep may move the entries, Find may erase them.
const FormPlacements::Converted* FormPlacements::Find(const std::shared_ptr<PDF::Group>& form,
                                                      const GraphicsState& start) {
    VYT_TRY {
        if (!form)
            return nullptr;
        const Key key = keyOf(form);
        auto found = m_forms.find(key);
        if (found == m_forms.end())
            return nullptr;
        std::vector<Entry>& entries = found->second;
        const Entry& first = entries.front();
        if (first.stream.lock() != form->GetDictionary() || (key.second && first.form.lock() != form)) {
            // An object freed meanwhile: what was kept was made of another.
            m_forms.erase(found);
            return nullptr;
        }
        for (const Entry& entry : entries)
            if (entry.pathStyle.Identical(start.GetPathStyle()) && entry.textStyle.Identical(start.GetTextStyle()))
                return &entry.converted;
        return nullptr;
    }
    VYT_CATCH
}

// A form that converted to null is not kept, so it is converted anew at each drawing. One key may
// hold several entries, one for each starting state met. Find takes the front entry unasked, so a
// vector created here must not stay empty.
void FormPlacements::Keep(const std::shared_ptr<PDF::Group>& form, const GraphicsState& start,
                          const Converted& converted) {
    VYT_TRY {
        if (!form || !converted.group)
            return;
        const Key key = keyOf(form);
        Entry entry;
        entry.stream = form->GetDictionary();
        if (key.second)
            entry.form = form;
        entry.pathStyle = start.GetPathStyle();
        entry.textStyle = start.GetTextStyle();
        entry.converted = converted;
        std::vector<Entry>& entries = m_forms[key];
        if (!entries.empty() && entries.front().stream.lock() != form->GetDictionary())
            entries.clear();
        entries.push_back(std::move(entry));
    }
    VYT_CATCH
}

// The cast holds because copyOf answers a group with a group.
std::shared_ptr<DesignGroup> FormPlacements::Copy(DesignGroup& group) {
    VYT_TRY {
        return std::static_pointer_cast<DesignGroup>(copyOf(group));
    }
    VYT_CATCH
}

} // namespace ConverterFromPDF
} // namespace ZRN
