#pragma once

#include "pdf/BaseTypes/Object.h"

#include <string>

namespace PDF {

// A name's text without the leading "/", kept in its PDF form: "#xx" escapes
// a name needs stay as they were read (needless ones are read as their byte),
// and a "#" in the text is one of them.
class Name : public Object {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::Name;
    static std::shared_ptr<Name> Create(const std::string& text);
    // Takes the text over; the argument is left empty.
    static std::shared_ptr<Name> Create(std::string&& text);

    const std::string& GetValue() const { return m_text; }

    bool IsKindOf(ObjectType type) const override;
    // "/" and the text; a byte that can never stand in a name (white space,
    // a delimiter, anything outside 33-126) is written "#xx".
    std::string ToString() const override;
    std::shared_ptr<Object> Copy() const override;

    // The name syntax of `text`, as ToString writes it: "/" included.
    static std::string Escape(const std::string& text);
    // The bytes a name text stands for: each "#" with two hexadecimal digits
    // is the byte they give; any other "#" stays.
    static std::string Decode(const std::string& text);
    // The text with each "#xx" that stands for a byte needing no escape
    // written as that byte ("c#61" is "ca"); escapes a name needs, and a "#"
    // that is not one, stay as they are. Names read go through it, so that
    // keys and values written with needless escapes match their plain form.
    static std::string WithoutNeedlessEscapes(std::string text);
    // Whether two name texts stand for the same bytes ("F#31" and "F1").
    static bool SameDecoded(const std::string& first, const std::string& second);

protected:
    explicit Name(std::string text);

private:
    std::string m_text;
};

} // namespace PDF
