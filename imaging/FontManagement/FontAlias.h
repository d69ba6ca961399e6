#pragma once

#include <string>

namespace ZRN {

// A family name and style that a font manager answers with the font of
// another name.
struct FontAlias {
    FontAlias(const std::string& name, bool bold, bool italic, const std::string& target);

    std::string name;
    bool bold;
    bool italic;
    // The name (PostScript name) of the font it stands for.
    std::string target;
};

} // namespace ZRN
