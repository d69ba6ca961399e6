#pragma once

#include <ctime>
#include <map>
#include <string>

namespace ZRN {

// The document information of a design. Importers fill it; preflight and PDF
// export read it. Property keys in use include "%Version", "%SourceSize",
// "%ID", "%IsEncrypted", "%ContainsActions", "%ContainsInteractives",
// "%ContainsSeparatedPages", "%ContainsOPI", "%ContainsLinks",
// "GTS_PDFXVersion", "GTS_PDFXConformance" and "%FiltersList"; flags are the
// texts "true" and "false".
class DesignInfo {
public:
    // Both dates are the moment of creation, in whole seconds.
    DesignInfo();

    std::u16string title;
    std::u16string creator;
    std::u16string author;
    std::time_t creationDate;
    std::time_t modificationDate;
    bool trapped = false;
    std::map<std::string, std::string> properties;
};

} // namespace ZRN
