/*
 * Checks that copies made by one DetachedCopy stand on their own once the source objects are gone.
 * Small graphs of dictionaries, streams and bound references go through CopyObject, and the copies
 * are then followed reference by reference. Unlike a plain Copy, references stay references here,
 * and objects shared in the source are shared in the copy. The copier remembers what it has
 * copied, so related objects must go through the same one.
 */
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/DetachedCopy.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace PDF;

namespace {

// A reference bound to the object, as a parsed file's references are.
std::shared_ptr<Reference> refTo(const std::shared_ptr<Object>& object, int number) {
    std::shared_ptr<Reference> reference = Reference::Create(number, 0);
    reference->SetObject(object);
    return reference;
}

std::shared_ptr<Stream> streamOf(const std::string& text) {
    auto source = MemoryDataSource::Create();
    std::vector<uint8_t> bytes(text.begin(), text.end());
    // The swap fills the source without a write and leaves its former, empty content in the local
    // vector.
    source->SwapData(bytes);
    return Stream::Create(Dictionary::Create(), source);
}

std::string bytesOf(const std::shared_ptr<Object>& object) {
    auto stream = ObjectCast<Stream>(object);
    auto source = stream ? ObjectCast<MemoryDataSource>(stream->GetDataSource()) : nullptr;
    if (!source)
        return "";
    const std::vector<uint8_t>& data = source->GetData();
    return std::string(data.begin(), data.end());
}

// The object a copied reference entry points to.
std::shared_ptr<Object> target(const std::shared_ptr<Object>& dictionary, const char* key) {
    // The dictionary must be a real one, since the cast is used unchecked. A direct value gives
    // null, so a result that is not null also proves that the entry stayed a reference.
    auto reference = ObjectCast<Reference>(ObjectCast<Dictionary>(dictionary)->Get(key, false, false));
    return reference ? reference->GetObject() : nullptr;
}

} // namespace

TEST(DetachedCopy, SharedObjectsStaySharedBehindReferencesAndOutliveTheSource) {
    std::shared_ptr<DetachedCopy> copier = DetachedCopy::Create();
    // Declared outside the block so that the copies outlive the objects they were made from.
    std::shared_ptr<Object> first, second;
    {
        std::shared_ptr<Stream> program = streamOf("program bytes");
        auto descriptor = Dictionary::Create();
        descriptor->Set("FontFile2", refTo(program, 52));
        auto widths = Array::Create();
        widths->Add(Integer::Create(500));
        auto font1 = Dictionary::Create();
        font1->Set("FontDescriptor", refTo(descriptor, 417));
        font1->Set("Widths", widths);
        auto font2 = Dictionary::Create();
        font2->Set("FontDescriptor", refTo(descriptor, 417));
        first = copier->CopyObject(font1);
        second = copier->CopyObject(font2);
        // Asking again for an object already copied returns the first copy, not a new one.
        EXPECT_EQ(first, copier->CopyObject(font1));
    }
    // The source is gone; the copies read on.
    std::shared_ptr<Object> descriptor = target(first, "FontDescriptor");
    ASSERT_TRUE(descriptor);
    // Two separate references led to one descriptor, and the copies were made by separate calls.
    // They meet in one object only because the copier kept its memory between them.
    EXPECT_EQ(descriptor, target(second, "FontDescriptor"));
    EXPECT_EQ("program bytes", bytesOf(target(descriptor, "FontFile2")));
    auto reference = ObjectCast<Reference>(ObjectCast<Dictionary>(descriptor)->Get("FontFile2", false, false));
    EXPECT_EQ(52, reference->GetNumber());
    // Direct values stay direct.
    auto widths = ObjectCast<Array>(ObjectCast<Dictionary>(first)->Get("Widths", false, false));
    ASSERT_TRUE(widths);
    EXPECT_EQ("500", widths->Get(0, false)->ToString());
}

TEST(DetachedCopy, ReferenceCyclesEndAndBrokenReferencesAreLeftOut) {
    VytTest::EnsureLog();
    std::shared_ptr<DetachedCopy> copier = DetachedCopy::Create();
    auto font = Dictionary::Create();
    auto resources = Dictionary::Create();
    font->Set("Resources", refTo(resources, 2));
    resources->Set("Font", refTo(font, 1));
    font->Set("Missing", Reference::Create(9, 0));
    std::shared_ptr<Stream> looping = streamOf("x");
    looping->Set("Next", refTo(looping, 3));
    font->Set("Looping", refTo(looping, 3));

    std::shared_ptr<Object> copy = copier->CopyObject(font);
    ASSERT_TRUE(copy);
    std::shared_ptr<Object> copiedResources = target(copy, "Resources");
    ASSERT_TRUE(copiedResources);
    // The cycle closes on the copy itself: font, Resources, Font and back to the same pointer.
    // Nothing leads back to the source.
    EXPECT_EQ(copy, target(copiedResources, "Font"));
    EXPECT_FALSE(ObjectCast<Dictionary>(copy)->Has("Missing", false));
    std::shared_ptr<Object> copiedStream = target(copy, "Looping");
    ASSERT_TRUE(copiedStream);
    EXPECT_EQ("x", bytesOf(copiedStream));
    // A stream that refers to itself is treated differently from the dictionary cycle above: its
    // bytes are copied, but the entry leading back is left out.
    EXPECT_FALSE(ObjectCast<Dictionary>(copiedStream)->Has("Next", false));
}
