/*
 * Makes the content group of a tiling pattern in one of two ways: without a stream, to be given a
 * fresh one by InitializeDictionary, or over a stream that was read.
 */
#include "pdf/Document/PatternGroup.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/BaseTypes/Stream.h"

namespace PDF {

PatternGroup::PatternGroup(Document* document, const std::shared_ptr<Stream>& stream)
    : GroupBase(document, stream) {}

PatternGroup::~PatternGroup() = default;

std::shared_ptr<PatternGroup> PatternGroup::Create(Document* document) {
    VYT_TRY {
        return MakeObject<PatternGroup>(document, nullptr);
    }
    VYT_CATCH
}

// Unlike Create, which starts with a null stream on purpose, this refuses one, so a group made
// here has a stream from the start.
std::shared_ptr<PatternGroup> PatternGroup::CreateFromStream(Document* document,
                                                             const std::shared_ptr<Stream>& stream) {
    VYT_TRY {
        if (!stream)
            VYT_THROW("Null pattern stream");
        return MakeObject<PatternGroup>(document, stream);
    }
    VYT_CATCH
}

bool PatternGroup::IsKindOf(ObjectType type) const {
    return type == Type || GroupBase::IsKindOf(type);
}

// The new stream goes into m_object first, so that the base steps and the two entries land in it.
// A second call starts over with another stream.
void PatternGroup::InitializeDictionary() {
    VYT_TRY {
        m_object = Stream::Create();
        initializeGroup();
        SetEntry("Type", Name::Create("Pattern"));
        SetEntry("PatternType", Integer::Create(1));
    }
    VYT_CATCH
}

void PatternGroup::View() const {
    VYT_TRY {
        LOG_MESSAGE("PatternGroup: {");
        viewParts();
        LOG_MESSAGE("}");
    }
    VYT_CATCH
}

} // namespace PDF
