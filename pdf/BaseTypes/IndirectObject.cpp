/*
 * Ties an object and generation number to one value, which may be absent. SetObject links holder
 * and value in both directions, TakeObject empties the holder, and both Copy forms pass through to
 * the value, so the numbers are not carried into a copy.
 */
#include "pdf/BaseTypes/IndirectObject.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/ObjectAllocator.h"

namespace PDF {

IndirectObject::IndirectObject(int32_t number, int32_t generation)
    : Object(ObjectType::IndirectObject), m_number(number), m_generation(generation) {}

std::shared_ptr<IndirectObject> IndirectObject::Create(int32_t number, int32_t generation) {
    VYT_TRY {
        return MakeObject<IndirectObject>(number, generation);
    }
    VYT_CATCH
}

bool IndirectObject::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

// shared_from_this needs this holder to be owned by a shared_ptr already, as one from Create is. A
// null object empties the holder.
void IndirectObject::SetObject(const std::shared_ptr<Object>& object) {
    VYT_TRY {
        m_object = object;
        if (object)
            object->SetParent(shared_from_this());
    }
    VYT_CATCH
}

std::shared_ptr<Object> IndirectObject::TakeObject() {
    // The swap with an empty pointer hands over the reference and leaves m_object null in one
    // step.
    VYT_TRY {
        std::shared_ptr<Object> object;
        object.swap(m_object);
        return object;
    }
    VYT_CATCH
}

std::string IndirectObject::ToString() const {
    return "IndirectObject";
}

void IndirectObject::View() const {
    VYT_TRY {
        LOG_MESSAGE("Indirect [num=%i, gen=%i]->%s", m_number, m_generation, m_object ? "" : "Null");
        if (m_object)
            m_object->View();
    }
    VYT_CATCH
}

std::shared_ptr<Object> IndirectObject::Copy() const {
    // An empty holder copies to a null pointer, so callers must be ready for one.
    VYT_TRY {
        return m_object ? m_object->Copy() : nullptr;
    }
    VYT_CATCH
}

std::shared_ptr<Object> IndirectObject::Copy(const std::shared_ptr<Document>& document) const {
    VYT_TRY {
        return m_object ? m_object->Copy(document) : nullptr;
    }
    VYT_CATCH
}

} // namespace PDF
