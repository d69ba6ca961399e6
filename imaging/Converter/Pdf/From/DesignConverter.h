#pragma once

#include "imaging/Converter/Pdf/From/Context.h"

#include <map>
#include <memory>
#include <vector>

namespace PDF {
class Document;
class DocumentObject;
class Page;
class SoftMask;
} // namespace PDF

namespace ZRN {

class Design;
class DesignGroup;
class DesignPage;
class FontManager;

namespace ConverterFromPDF {

// The entry of PDF import: a parsed PDF document into a design. The caller
// may give it managers and options through the context before a call; one
// converter serves one call.
class DesignConverter : public Context {
public:
    // A new design with the document's properties, information, fonts and
    // the pages listed (0-based, in file order; an empty list: all pages),
    // each with its output order number. A still encrypted document gives a
    // design with only "%Version", "%SourceSize", "%ID" and "%IsEncrypted".
    // "Can't get PDF catalog", "Can't convert PDF page" and whatever a page
    // or resource throws; no design is returned then.
    std::shared_ptr<Design> Convert(const std::shared_ptr<PDF::Document>& document,
                                    const std::vector<int>& pageIndices = std::vector<int>());
    // The document's resources into the design's managers, and one page,
    // which is not added to the design: the first for an index below 1.
    // "Can't find the page with specified id" for an index at or beyond the
    // page count.
    std::shared_ptr<DesignPage> ConvertPage(const std::shared_ptr<Design>& design,
                                            const std::shared_ptr<PDF::Document>& document, int index);
    // One page's content as a group of form content bounded by the page's
    // MediaBox, taken out of the page. "Null page layout".
    std::shared_ptr<DesignGroup> ImportPage(const std::shared_ptr<Design>& design,
                                            const std::shared_ptr<PDF::Document>& document, int index);

    // Appends the pages below the kids in page-tree order, depth first.
    static void getAllPages(const std::vector<std::shared_ptr<PDF::DocumentObject>>& kids,
                            std::vector<std::shared_ptr<PDF::Page>>& pages);

    // A mask that content uses before its turn (an earlier mask's content
    // refers to a later one) is converted here, on first use.
    std::shared_ptr<DesignSoftMaskGroup> GetSoftMask(const std::shared_ptr<PDF::SoftMask>& mask) override;

private:
    void writeSourceProperties(Design& design, const PDF::Document& document) const;
    void writeInformation(Design& design, PDF::Document& document) const;
    // Every font of the document's list that a design font can be made of,
    // registered under its dictionary; "Null font reference", "Null font
    // data".
    void convertFonts(FontManager& fonts);
    void convertColorSpaces();
    void convertOutputIntents();
    void convertShadings();
    void convertPatterns();
    void convertSoftMasks();
    // Each mask once, from a fresh content state; the mask's content may
    // use other masks.
    void convertSoftMask(const std::shared_ptr<PDF::SoftMask>& mask);
    std::shared_ptr<DesignPage> convertPage(const std::shared_ptr<PDF::Page>& page, int index);
    std::vector<std::shared_ptr<PDF::Page>> allPages() const;

    enum class MaskState { Converting, Converted };
    std::map<const PDF::SoftMask*, MaskState> m_softMasks;
};

} // namespace ConverterFromPDF
} // namespace ZRN
