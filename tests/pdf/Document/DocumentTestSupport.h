/*
 * Turns PDF values and failures into plain strings, so that a test can compare a whole object tree
 * or an exception in one line, and builds small trees from braced lists to feed the code under
 * test.
 */
#pragma once

// Helpers for the document-model tests: failure texts, value texts and the
// log's content.

#include "common/Exception.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"

#include "TestSupport.h"

#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

namespace DocumentTest {

// The message of the exception the call throws; empty when it throws none.
inline std::string failureOf(const std::function<void()>& call) {
    // Exceptions of other types are not caught and make the test fail. One with an empty message
    // could not be told from success.
    try {
        call();
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    }
    return std::string();
}

// "/Name", "12", "[...]" and "<<...>>" forms for comparing values; references
// as "n g R".
inline std::string show(const std::shared_ptr<PDF::Object>& value) {
    if (!value)
        return "(none)";
    // Containers are walked recursively, but a reference falls through to ToString() and is not
    // followed. This keeps the text finite where objects refer to each other, as Parent and Kids
    // do.
    if (auto array = PDF::ObjectCast<PDF::Array>(value)) {
        std::string text = "[";
        for (int i = 0; i < array->GetSize(); ++i)
            text += (i ? " " : "") + show(array->Get(i, false));
        return text + "]";
    }
    if (auto dictionary = PDF::ObjectCast<PDF::Dictionary>(value)) {
        std::string text = "<<";
        // The expected texts in the tests depend on the order in which GetEntries() gives the
        // entries.
        for (const auto& entry : dictionary->GetEntries())
            text += "/" + entry.first + " " + show(entry.second);
        return text + ">>";
    }
    return value->ToString();
}

inline std::shared_ptr<PDF::Dictionary> dictionaryOf(
    std::initializer_list<std::pair<std::string, std::shared_ptr<PDF::Object>>> entries) {
    auto dictionary = PDF::Dictionary::Create();
    for (const auto& entry : entries)
        dictionary->Set(entry.first, entry.second);
    return dictionary;
}

// arrayOf({}) gives an empty array and not null.
inline std::shared_ptr<PDF::Array> arrayOf(std::initializer_list<std::shared_ptr<PDF::Object>> items) {
    auto array = PDF::Array::Create();
    for (const auto& item : items)
        array->Add(item);
    return array;
}

inline std::shared_ptr<PDF::Name> name(const std::string& text) {
    return PDF::Name::Create(text);
}

inline std::shared_ptr<PDF::Integer> integer(int value) {
    return PDF::Integer::Create(value);
}

} // namespace DocumentTest
