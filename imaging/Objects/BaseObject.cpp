#include "imaging/Objects/BaseObject.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/Objects/ObjectRegistry.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <typeinfo>

namespace ZRN {

namespace {

// Never freed: objects may die during static destruction.
ObjectRegistry*& registry() {
    static ObjectRegistry* instance = nullptr;
    return instance;
}

} // namespace

BaseObject::BaseObject() {
    ObjectRegistry*& map = registry();
    if (!map)
        map = new ObjectRegistry;
    ++(*map)[this];
    ObjectRegistry::ObjectMade();
}

BaseObject::~BaseObject() {
    ObjectRegistry::ObjectGone();
    ObjectRegistry* map = registry();
    int* found = map ? map->Find(this) : nullptr;
    // A destructor must not throw, and a log that is not set up would.
    bool canLog = CommonUtils::Log::IsInitialized();
    if (!found) {
        if (canLog)
            LOG_WARNING("!!!!! UNKNOWN OBJECT DELETION !!! %p", static_cast<const void*>(this));
        return;
    }
    if (--*found < 0 && canLog)
        LOG_WARNING("!!!!! OBJECT IS ALREADY DELETED !!! %p", static_cast<const void*>(this));
}

void BaseObject::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

void BaseObject::copyContentFrom(const BaseObject*, bool) {}

bool BaseObject::CheckObject(const void* object) {
    VYT_TRY {
        ObjectRegistry* map = registry();
        if (!object || !map) {
            LOG_WARNING("!!!! NULL OR UNKNOWN OBJECT !!! %p", object);
            return false;
        }
        const int* found = map->Find(object);
        if (!found) {
            LOG_WARNING("!!!!! UNKNOWN OBJECT !!! %p", object);
            return false;
        }
        int count = *found;
        if (count < 1) {
            // Destroyed: its memory is not looked at.
            LOG_WARNING("!!!!! DELETED OBJECT cnt=%i !!! %p", count, object);
            return false;
        }
        // The registry counts this address as constructed and not yet
        // destroyed, so the object may be examined.
        const BaseObject* live = static_cast<const BaseObject*>(object);
        if (live->weak_from_this().expired()) {
            LOG_WARNING("!!!!! EXPIRED THIS !!!! %p", object);
            return false;
        }
        try {
            (void)typeid(*live).name();
        } catch (const std::bad_typeid&) {
            LOG_WARNING("!!!!! INVALID (Bad RTTI data) OBJECT !!! %p", object);
            return false;
        }
        if (count > 1)
            LOG_WARNING("!!!!! CURRENT OBJECT cnt=%i !!! %p", count, object);
        return true;
    }
    VYT_CATCH
}

} // namespace ZRN
