/*
 * Checks what PDF objects have in common: kind tests and casts, the registry of live objects,
 * parent links, logging and the default for copying. The registry keeps a count for an address,
 * and objects enter and leave it as they are built and destroyed. That state outlives a single
 * object, so the registry test first uses addresses of its own and only then a real object. The
 * logging checks need the log set up before the call they look at.
 */
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Null.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/ObjectRegistry.h"
#include "pdf/BaseTypes/Real.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/Document.h"
#include "pdf/Filters/CCITTFaxParameters.h"
#include "pdf/Filters/Filter.h"
#include "pdf/Filters/FlateParameters.h"

#include "common/Exception.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace PDF;

namespace {

} // namespace

TEST(Object, KindsAnswerTheirOwnAndTheirBasesCodes) {
    struct Case {
        std::shared_ptr<Object> object;
        std::vector<ObjectType> yes;
        std::vector<ObjectType> no;
    } cases[] = {
        {Dictionary::Create(), {ObjectType::Dictionary}, {ObjectType::Stream, ObjectType::Array}},
        {Array::Create(), {ObjectType::Array}, {ObjectType::Dictionary}},
        {Integer::Create(1), {ObjectType::Integer}, {ObjectType::Real}},
        {Real::Create(1), {ObjectType::Real}, {ObjectType::Integer}},
        {Reference::Create(1, 0), {ObjectType::Reference}, {ObjectType::IndirectObject}},
        {IndirectObject::Create(1, 0), {ObjectType::IndirectObject}, {ObjectType::Reference}},
        {Document::Create(), {ObjectType::Document}, {ObjectType::DocumentObject}},
        {Filter::Create(FilterType::FlateDecode, true), {ObjectType::Filter}, {ObjectType::FilterParameters}},
        {FlateParameters::Create(), {ObjectType::FlateParameters, ObjectType::FilterParameters},
         {ObjectType::LZWParameters}},
        {CCITTFaxParameters::Create(), {ObjectType::CCITTFaxParameters, ObjectType::FilterParameters},
         {ObjectType::Filter}},
    };
    // A kind has to answer for its base as well: a Flate record says yes to FlateParameters and
    // FilterParameters, although its stored code is only the latter. The stored code alone can't
    // give the answer.
    for (const Case& c : cases) {
        EXPECT_TRUE(c.object->IsKindOf(ObjectType::Object));
        for (ObjectType type : c.yes)
            EXPECT_TRUE(c.object->IsKindOf(type)) << static_cast<int>(type);
        for (ObjectType type : c.no)
            EXPECT_FALSE(c.object->IsKindOf(type)) << static_cast<int>(type);
    }
    // Parameter records keep the code their base passes on.
    EXPECT_EQ(FlateParameters::Create()->GetStoredType(), ObjectType::FilterParameters);
}

TEST(Object, CastsTestTheKind) {
    std::shared_ptr<Object> name = Name::Create("N");
    EXPECT_EQ(ObjectCast<Name>(name), name);
    EXPECT_FALSE(ObjectCast<Integer>(name));
    EXPECT_FALSE(ObjectCast<Name>(std::shared_ptr<Object>()));
    EXPECT_EQ(ObjectCast<Name>(name.get()), name.get());
    EXPECT_EQ(ObjectCast<Dictionary>(name.get()), nullptr);
}

TEST(Object, RegistryCountsConstructionsByAddress) {
    // Slots 0-3 are 8-byte aligned; the bytes at +1 and +4 are not, and
    // are counted apart from the aligned slot they lie in.
    alignas(16) static uint64_t slots[4];
    const char* base = reinterpret_cast<const char*>(slots);
    // Unknown is the answer for an address that was never registered. It differs from
    // AlreadyDeleted, which needs an earlier registration.
    EXPECT_EQ(ObjectRegistry::Unregister(&slots[0]), ObjectRegistry::Removal::Unknown);

    for (const void* at : {static_cast<const void*>(&slots[1]), static_cast<const void*>(base + 1),
                           static_cast<const void*>(base + 4)}) {
        SCOPED_TRACE(at);
        ObjectRegistry::Register(at);
        EXPECT_EQ(ObjectRegistry::Unregister(at), ObjectRegistry::Removal::Removed);
        ObjectRegistry::Register(at); // the address is reused
        EXPECT_EQ(ObjectRegistry::GetLiveCount(at), 1);
        EXPECT_EQ(ObjectRegistry::Unregister(at), ObjectRegistry::Removal::Removed);
        EXPECT_EQ(ObjectRegistry::GetLiveCount(at), 0);
        // The count was already 0, so this removal is one too many. It is reported, but still
        // counted, which takes the address to -1.
        EXPECT_EQ(ObjectRegistry::Unregister(at), ObjectRegistry::Removal::AlreadyDeleted);
        EXPECT_EQ(ObjectRegistry::GetLiveCount(at), -1);
        // Built twice without a deletion in between, then destroyed twice.
        ObjectRegistry::Register(at);
        ObjectRegistry::Register(at);
        ObjectRegistry::Register(at);
        // The count stood at -1 from the surplus removal, so three registrations bring it to 2 and
        // not 3. The two removals after that balance it at 0.
        EXPECT_EQ(ObjectRegistry::GetLiveCount(at), 2);
        EXPECT_EQ(ObjectRegistry::Unregister(at), ObjectRegistry::Removal::Removed);
        EXPECT_EQ(ObjectRegistry::Unregister(at), ObjectRegistry::Removal::Removed);
        EXPECT_EQ(ObjectRegistry::GetLiveCount(at), 0);
    }
    // Neighbours are untouched by all of it.
    EXPECT_EQ(ObjectRegistry::GetLiveCount(&slots[0]), 0);
    // This slot was never registered, so it must still be Unknown although its neighbour went
    // through many changes.
    EXPECT_EQ(ObjectRegistry::Unregister(&slots[2]), ObjectRegistry::Removal::Unknown);

    const void* address;
    {
        auto value = Null::Create();
        // Only the address is kept, not a reference to the object. It serves as a key after the
        // object is gone and must not be dereferenced then.
        address = value.get();
        EXPECT_EQ(ObjectRegistry::GetLiveCount(address), 1);
    }
    EXPECT_EQ(ObjectRegistry::GetLiveCount(address), 0);
}

TEST(Object, ParentLinkEndsWithTheContainer) {
    auto value = Integer::Create(3);
    {
        auto dictionary = Dictionary::Create();
        dictionary->Set("A", value);
        EXPECT_EQ(value->GetParent(), dictionary);
        auto array = Array::Create();
        array->Add(value);  // the last container that took it wins
        EXPECT_EQ(value->GetParent(), array);
    }
    // Both containers are gone while the value lives on. The link gives null and not a dangling
    // pointer, so holding a value does not keep its container alive.
    EXPECT_FALSE(value->GetParent());
}

TEST(Object, ViewLogsTextAsItStands) {
    VytTest::EnsureLog();
    // The percent signs would be taken as conversions if the text were used as a format string, so
    // the log must show them unchanged.
    CharString::Create("50%s done %d")->View();
    Integer::Create(42)->View();
    std::string log = VytTest::LogText();
    EXPECT_NE(log.find("type 3 (50%s done %d)"), std::string::npos);
    EXPECT_NE(log.find("type 7 42"), std::string::npos);
}

TEST(Object, CopyOfAClassWithoutCopyThrows) {
    VytTest::EnsureLog();
    auto document = Document::Create();
    try {
        document->Copy();
        // Without this a Copy that returned normally would skip the message check in the handler.
        FAIL() << "no exception";
    } catch (const CommonUtils::Exception& e) {
        EXPECT_EQ(e.getMessageUtf8(), "Copy not implemented");
    }
    // The log entry also names the class, which the exception's message leaves out.
    EXPECT_NE(VytTest::LogText().find("Copy not implemented [PDF::Document]"), std::string::npos);
}
