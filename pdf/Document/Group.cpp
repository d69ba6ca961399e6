/*
 * Specializes the shared group for form XObjects, where one stream object serves as both
 * dictionary and content. A form to be written starts without a stream and needs
 * InitializeDictionary before entries can be set; a form to be read gets its stream at creation
 * and is then built by the base class.
 */
#include "pdf/Document/Group.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"

namespace PDF {

Group::Group(Document* document, const std::shared_ptr<Stream>& stream) : GroupBase(document, stream) {}

Group::~Group() = default;

std::shared_ptr<Group> Group::Create(Document* document) {
    VYT_TRY {
        return MakeObject<Group>(document, nullptr);
    }
    VYT_CATCH
}

std::shared_ptr<Group> Group::CreateFromStream(Document* document, const std::shared_ptr<Stream>& stream) {
    VYT_TRY {
        if (!stream)
            VYT_THROW("Null form stream");
        return MakeObject<Group>(document, stream);
    }
    VYT_CATCH
}

bool Group::IsKindOf(ObjectType type) const {
    return type == Type || GroupBase::IsKindOf(type);
}

// The stream must be in place before initializeGroup, which would make a plain dictionary for an
// empty object. A second call starts a new stream, so entries set before it, such as "BBox", are
// not carried over.
void Group::InitializeDictionary() {
    VYT_TRY {
        m_object = Stream::Create();
        initializeGroup();
        SetEntry("Type", Name::Create("XObject"));
        SetEntry("Subtype", Name::Create("Form"));
        SetEntry("FormType", Integer::Create(1));
    }
    VYT_CATCH
}

// The entry may hold a reference, as SetGroupAttributes stores one, so it is resolved before the
// cast. A value of another type gives null.
std::shared_ptr<Dictionary> Group::GetGroupAttributes() const {
    VYT_TRY {
        std::shared_ptr<Dictionary> own = dictionary();
        return own ? ObjectCast<Dictionary>(Resolve(own->Get("Group", true, false))) : nullptr;
    }
    VYT_CATCH
}

void Group::SetGroupAttributes(const std::shared_ptr<Dictionary>& attributes) {
    VYT_TRY {
        if (!attributes)
            return;
        if (!GetDocument())
            VYT_THROW("Null document");
        SetEntry("Group", GetDocument()->GetCrossReferenceTable()->AddObject(attributes));
    }
    VYT_CATCH
}

void Group::View() const {
    VYT_TRY {
        LOG_MESSAGE("Group: {");
        viewParts();
        LOG_MESSAGE("}");
    }
    VYT_CATCH
}

} // namespace PDF
