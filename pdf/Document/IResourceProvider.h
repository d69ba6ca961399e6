#pragma once

#include "pdf/BaseTypes/Dictionary.h"

#include <memory>
#include <string>

namespace PDF {

// Look-up and registration of the named resources of a page, form or
// pattern. Names and categories are given without the slash ("F1",
// "XObject"); an empty category stands for every category.
class IResourceProvider {
public:
    virtual ~IResourceProvider() = default;

    // The object registered under the name, or empty.
    virtual std::shared_ptr<Object> GetResource(const std::string& name, const std::string& category) = 0;
    // The name under which this very object is stored, or empty.
    virtual std::string GetResourceName(const std::shared_ptr<Object>& object, const std::string& category) = 0;
    // The entries of one category, read-only; empty for an empty or missing
    // category.
    virtual const Dictionary::Entries& GetResources(const std::string& category) = 0;
    // Registers the object under the name, replacing an earlier one.
    virtual void AddResource(const std::string& name, const std::string& category,
                             const std::shared_ptr<Object>& object) = 0;
    // Adds a procedure-set name to "ProcSet" unless it is there.
    virtual void AddProcSet(const std::string& name) = 0;

    // The map handed out for a category that has no entries.
    static const Dictionary::Entries& EmptyEntries();
};

} // namespace PDF
