#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace PDF {
class Reference;
class Stream;
} // namespace PDF

namespace ZRN {
namespace ConverterToPDFNew {

// The form XObjects of one export, found by what they would write: their
// dictionary (resources, box, group attributes) and their content. Groups
// that come out the same share one form; a group changed anywhere differs
// and is written on its own. Only distinct forms are kept: their
// dictionary's text and the stream the document holds anyway.
class WrittenForms {
public:
    // The form written earlier whose dictionary and content equal the
    // stream's; else empty, and the stream is recorded as the form of the
    // reference `add` makes (the form is entered into the document there).
    // The stream's data must be the content's text as generated, in memory
    // and not yet compressed: a form placed many times is compared as text
    // and compressed once, when it is found new, with `flate`.
    std::shared_ptr<PDF::Reference> FindOrAdd(const std::shared_ptr<PDF::Stream>& stream,
                                              const std::function<std::shared_ptr<PDF::Reference>()>& add,
                                              bool flate);

private:
    struct Written {
        // As it was when recorded, before compression: entering the stream
        // into the document may add to its dictionary.
        std::string dictionary;
        std::shared_ptr<PDF::Stream> stream;
        std::shared_ptr<PDF::Reference> reference;
    };
    std::unordered_map<size_t, std::vector<Written>> m_forms;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
