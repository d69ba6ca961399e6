/*
 * Joins the trailer, the cross-reference table and the catalog into one document and keeps lists
 * of its typed resources. Writing starts with Initialize; for reading, the table and trailer are
 * set from outside and ReadRoot then builds the catalog. The information methods go through
 * GetInfo and SetInfoEntry, which reach the dictionary by way of the trailer. GenerateID and
 * UpdateTrailerSize record the state at the time of the call, so they belong after the last change
 * to the information and the objects.
 */
#include "pdf/Document/Document.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "common/MD5.h"
#include "common/String/String.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Catalog.h"
#include "pdf/Document/ColorSpace.h"
#include "pdf/Document/CrossReference.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/DocumentObject.h"
#include "pdf/Document/Font.h"
#include "pdf/Document/Page.h"
#include "pdf/Document/Pattern.h"
#include "pdf/Document/Security/SecurityHandler.h"
#include "pdf/Document/Shading.h"
#include "pdf/Document/SoftMask.h"
#include "pdf/Document/TextString.h"
#include "pdf/Filters/Filter.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <cmath>
#include <cstdlib>
#include <set>

namespace PDF {

const char* const Document::ProducerText = "Tovarn Folvex 1.0.1";

namespace {

using boost::posix_time::ptime;

// Reads the elements' current values on each call, so a changed name is found at once, at the cost
// of a scan.
template <class T, class Key>
std::shared_ptr<T> findFirst(const std::vector<std::shared_ptr<T>>& list, Key key) {
    for (const auto& element : list)
        if (key(*element))
            return element;
    return nullptr;
}

// "+hh'mm'" for zones east of UTC, "-hh'mm'" otherwise: the machine's offset
// at the moment of the call, whatever the date written.
std::string zoneSuffix() {
    ptime utc = boost::posix_time::second_clock::universal_time();
    // If this clock is read one second later, a machine five hours west sees a difference of 17999
    // seconds. Rounding still gives 300 minutes, where truncation would give 299 and a zone of
    // 04'59'.
    ptime local = boost::posix_time::second_clock::local_time();
    // The two clocks are read one after the other; whole minutes are meant.
    long totalMinutes = std::lround((utc - local).total_seconds() / 60.0);
    // The difference is UTC minus local, so its sign is the opposite of the one written. Five and
    // a half hours east gives -330, which splits into -5 and -30 as division truncates towards
    // zero; without the signs the text is +05'30'.
    long hours = totalMinutes / 60;
    long minutes = totalMinutes % 60;
    return CommonUtils::String::Format("%c%02i'%02i'", hours < 0 ? '+' : '-', static_cast<int>(std::labs(hours)),
                                       static_cast<int>(std::labs(minutes)));
}

// The 14 digits "%Y%m%d%H%M%S" from offset 2 of a date text of at least 16
// bytes; what follows them (the zone) is ignored.
ptime parseDate(const std::string& text) {
    // Two skipped bytes and 14 digits make 16, so the loops below read no further than text[15]
    // and need no other bounds test.
    if (text.size() < 16)
        return ptime(boost::posix_time::not_a_date_time);
    int fields[6];
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    // Steps over the "D:" that SetInfoDate writes. The year then comes from offsets 2 to 5, the
    // month from 6 and 7, and so on.
    size_t position = 2;
    for (int i = 0; i < 6; ++i) {
        int value = 0;
        for (int digit = 0; digit < widths[i]; ++digit, ++position) {
            char c = text[position];
            if (c < '0' || c > '9')
                return ptime(boost::posix_time::not_a_date_time);
            value = value * 10 + (c - '0');
        }
        fields[i] = value;
    }
    // The digits may still spell no real day, such as month 13 or 30 February. The Boost date
    // constructor then throws a class derived from std::out_of_range, which becomes "no date"
    // here.
    try {
        return ptime(boost::gregorian::date(fields[0], fields[1], fields[2]),
                     boost::posix_time::hours(fields[3]) + boost::posix_time::minutes(fields[4]) +
                         boost::posix_time::seconds(fields[5]));
    } catch (const std::out_of_range&) {
        return ptime(boost::posix_time::not_a_date_time);
    }
}

} // namespace

Document::Document() : Object(ObjectType::Document) {}

Document::~Document() = default;

std::shared_ptr<Document> Document::Create() {
    VYT_TRY {
        return MakeObject<Document>();
    }
    VYT_CATCH
}

std::shared_ptr<Document> Document::shared_from_this() {
    VYT_TRY {
        return std::static_pointer_cast<Document>(Object::shared_from_this());
    }
    VYT_CATCH
}

bool Document::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

// The order matters. The table needs its section before AddObject, which throws without one, and
// the trailer must exist before SetInfoString. Setting up the catalog, adding its dictionary and
// adding the information dictionary, in this sequence, gives the numbers 1, 2 and 3. "Size" is a
// placeholder, but it has to be an Integer, because UpdateTrailerSize changes an existing one and
// throws when it finds none.
void Document::Initialize() {
    VYT_TRY {
        m_crossReferenceTable = CrossReferenceTable::Create();
        m_catalog = Catalog::Create(this);
        m_trailer = Dictionary::Create();
        m_crossReferenceTable->Initialize();
        m_catalog->Initialize();
        m_trailer->Set("Root", m_crossReferenceTable->AddObject(m_catalog->GetDictionary()));
        m_trailer->Set("Size", Integer::Create(0));
        SetInfoString("Producer", CommonUtils::String::UTF8ToUnicodeString(ProducerText));
    }
    VYT_CATCH
}

const std::shared_ptr<CrossReferenceTable>& Document::GetCrossReferenceTable() const {
    VYT_TRY {
        if (!m_crossReferenceTable)
            VYT_THROW("null XRefTable");
        return m_crossReferenceTable;
    }
    VYT_CATCH
}

void Document::SetCrossReferenceTable(const std::shared_ptr<CrossReferenceTable>& table) {
    m_crossReferenceTable = table;
}

// A document without a table counts as one without objects here, whereas GetCrossReferenceTable
// throws.
std::shared_ptr<Object> Document::GetObject(int32_t generation, int32_t number) const {
    VYT_TRY {
        if (!m_crossReferenceTable)
            return nullptr;
        return m_crossReferenceTable->GetObject(generation, number);
    }
    VYT_CATCH
}

// Needs Initialize or ReadRoot first, since these two create the catalog.
void Document::AddPage(const std::shared_ptr<Page>& page) {
    VYT_TRY {
        if (!m_catalog)
            VYT_THROW("Null catalog");
        m_catalog->AddPage(page);
    }
    VYT_CATCH
}

// The trailer, and the table for whatever it refers to, must be set beforehand. A missing or wrong
// "Root" throws before any member is changed. The ID is optional: unless it is an array of exactly
// two elements with a hexadecimal string first, m_id stays as it was.
void Document::ReadRoot() {
    VYT_TRY {
        auto root = m_trailer ? ObjectCast<Dictionary>(DocumentObject::Resolve(m_trailer->Get("Root", true, false)))
                              : nullptr;
        if (!root)
            VYT_THROW("Root is not a dictionary");
        auto ids = ObjectCast<Array>(DocumentObject::Resolve(m_trailer->Get("ID", true, false)));
        if (ids && ids->GetSize() == 2)
            if (auto first = ObjectCast<HexString>(DocumentObject::Resolve(ids->Get(0, true))))
                m_id = first->ToString();
        m_catalog = Catalog::CreateFromDictionary(this, root);
        m_catalog->Build();
    }
    VYT_CATCH
}

// Does nothing without an information dictionary, and so nothing for an encrypted document. The
// values enter the digest without their keys, in the order GetEntries yields them. The second
// array element is made through Copy instead of being the same pointer again. Later changes to the
// information do not renew the ID.
void Document::GenerateID() {
    VYT_TRY {
        std::shared_ptr<Dictionary> info = m_trailer ? GetInfo() : nullptr;
        if (!info)
            return;
        CommonUtils::MD5 digest;
        for (const auto& entry : info->GetEntries()) {
            std::string text;
            // The raw bytes, not the escaped syntax: the identifier depends on
            // the values alone.
            if (auto literal = ObjectCast<CharString>(entry.second))
                text = "(" + std::string(literal->GetValue()) + ")";
            else
                text = entry.second->ToString();
            digest.updateAll(text.data(), text.size());
        }
        uint8_t bytes[16];
        digest.getDigest(bytes);
        std::shared_ptr<HexString> id = HexString::Create(bytes, 16);
        auto ids = Array::Create();
        ids->Add(id);
        ids->Add(id->Copy());
        m_trailer->Remove("ID");
        m_trailer->Set("ID", ids);
        m_id = id->ToString();
    }
    VYT_CATCH
}

// Writes into the Integer that is already there, so a "Size" held indirectly is changed in its own
// object. Right after Initialize the result is 4: the free entry 0 and objects 1 to 3.
void Document::UpdateTrailerSize() {
    VYT_TRY {
        if (!m_trailer)
            VYT_THROW("Null trailer");
        auto size = ObjectCast<Integer>(DocumentObject::Resolve(m_trailer->Get("Size", true, false)));
        if (!size)
            VYT_THROW("Trailer size not an Integer");
        size->SetValue(GetCrossReferenceTable()->GetSize());
    }
    VYT_CATCH
}

// Goes through the entry list, so streams in free entries, or in later duplicates of a number and
// generation, do not count. The set drops repeats and sorts: filters named B, A and B give "A;B".
std::string Document::GetUsedFilters() {
    VYT_TRY {
        std::set<std::string> names;
        for (const auto& entry : GetCrossReferenceTable()->GetEntries()) {
            const std::shared_ptr<IndirectObject>& indirect = entry->GetIndirectObject();
            auto stream = indirect ? ObjectCast<Stream>(indirect->GetObject()) : nullptr;
            if (!stream || !stream->GetDataSource())
                continue;
            for (const auto& filter : stream->GetDataSource()->GetFilters()) {
                std::string name = Filter::NameFromType(filter->GetType());
                if (!name.empty())
                    names.insert(name);
            }
        }
        std::string text;
        for (const std::string& name : names)
            text += (text.empty() ? "" : ";") + name;
        return text;
    }
    VYT_CATCH
}

void Document::AddFont(const std::shared_ptr<Font>& font) {
    VYT_TRY {
        if (!font)
            VYT_THROW("Can't add null font to PDF");
        m_fonts.push_back(font);
    }
    VYT_CATCH
}

void Document::AddColorSpace(const std::shared_ptr<ColorSpace>& colorSpace) {
    VYT_TRY {
        if (!colorSpace)
            VYT_THROW("Null color space");
        m_colorSpaces.push_back(colorSpace);
    }
    VYT_CATCH
}

void Document::AddShading(const std::shared_ptr<Shading>& shading) {
    VYT_TRY {
        if (!shading)
            VYT_THROW("Null shading");
        m_shadings.push_back(shading);
    }
    VYT_CATCH
}

void Document::AddPattern(const std::shared_ptr<Pattern>& pattern) {
    VYT_TRY {
        if (!pattern)
            VYT_THROW("Null pattern");
        m_patterns.push_back(pattern);
    }
    VYT_CATCH
}

void Document::AddSoftMask(const std::shared_ptr<SoftMask>& softMask) {
    VYT_TRY {
        if (!softMask)
            VYT_THROW("Null soft mask");
        m_softMasks.push_back(softMask);
    }
    VYT_CATCH
}

std::shared_ptr<Font> Document::FindFontByName(const std::string& name) const {
    VYT_TRY {
        return findFirst(m_fonts, [&](const Font& font) { return font.GetName() == name; });
    }
    VYT_CATCH
}

std::shared_ptr<ColorSpace> Document::FindColorSpaceByName(const std::string& name) const {
    VYT_TRY {
        return findFirst(m_colorSpaces, [&](const ColorSpace& space) { return space.GetId() == name; });
    }
    VYT_CATCH
}

// The lambda supplies the key to compare, here the id. The index is mutable so that a const
// look-up may still let Find change it.
std::shared_ptr<Shading> Document::FindShadingByName(const std::string& name) const {
    VYT_TRY {
        return m_shadingNameIndex.Find(m_shadings, name, [](const Shading& shading) { return shading.GetId(); });
    }
    VYT_CATCH
}

std::shared_ptr<Pattern> Document::FindPatternByName(const std::string& name) const {
    VYT_TRY {
        return m_patternNameIndex.Find(m_patterns, name, [](const Pattern& pattern) { return pattern.GetId(); });
    }
    VYT_CATCH
}

std::shared_ptr<SoftMask> Document::FindSoftMaskByName(const std::string& name) const {
    VYT_TRY {
        return m_softMaskNameIndex.Find(m_softMasks, name, [](const SoftMask& mask) { return mask.GetId(); });
    }
    VYT_CATCH
}

// The key is the address of the object, so a different array with equal contents is not found.
std::shared_ptr<ColorSpace> Document::FindColorSpaceByObject(const std::shared_ptr<Object>& object) const {
    VYT_TRY {
        return m_colorSpaceIndex.Find(m_colorSpaces, object.get(),
                                      [](const ColorSpace& space) { return space.GetArray(); });
    }
    VYT_CATCH
}

std::shared_ptr<Shading> Document::FindShadingByObject(const std::shared_ptr<Object>& object) const {
    VYT_TRY {
        return m_shadingIndex.Find(m_shadings, object.get(),
                                   [](const Shading& shading) { return shading.GetDictionary(); });
    }
    VYT_CATCH
}

std::shared_ptr<Pattern> Document::FindPatternByObject(const std::shared_ptr<Object>& object) const {
    VYT_TRY {
        return m_patternIndex.Find(m_patterns, object.get(), [](Pattern& pattern) { return pattern.GetDictionary(); });
    }
    VYT_CATCH
}

// A null object is turned away first, because it would compare equal to the dictionary of a mask
// that has none.
std::shared_ptr<SoftMask> Document::FindSoftMaskByObject(const std::shared_ptr<Object>& object) const {
    VYT_TRY {
        if (!object)
            return nullptr;
        for (const auto& mask : m_softMasks)
            if (mask->GetDictionary() == object)
                return mask;
        return nullptr;
    }
    VYT_CATCH
}

// Null can mean no trailer, an encrypted document, or an "Info" that is missing or no dictionary.
// The reading methods treat these alike, as no information; SetInfoEntry tells a missing entry
// apart by asking the trailer.
std::shared_ptr<Dictionary> Document::GetInfo() const {
    VYT_TRY {
        if (!m_trailer || m_encrypted)
            return nullptr;
        return ObjectCast<Dictionary>(DocumentObject::Resolve(m_trailer->Get("Info", true, false)));
    }
    VYT_CATCH
}

icu::UnicodeString Document::GetInfoString(const std::string& key) const {
    VYT_TRY {
        std::shared_ptr<Dictionary> info = GetInfo();
        if (!info)
            return icu::UnicodeString();
        return TextString::Read(DocumentObject::Resolve(info->Get(key, true, false)));
    }
    VYT_CATCH
}

void Document::SetInfoString(const std::string& key, const icu::UnicodeString& text) {
    VYT_TRY {
        SetInfoEntry(key, TextString::Create(text));
    }
    VYT_CATCH
}

// Whether to create a dictionary depends on the trailer having "Info", not on GetInfo finding one.
// An entry that exists but cannot be used, because the document is encrypted or the value is no
// dictionary, ends in "Null Info" and is not replaced by a fresh dictionary.
void Document::SetInfoEntry(const std::string& key, const std::shared_ptr<Object>& value) {
    VYT_TRY {
        if (!value)
            VYT_THROW("Null object");
        if (!m_trailer)
            VYT_THROW("Null trailer");
        std::shared_ptr<Dictionary> info;
        if (m_trailer->Has("Info", false)) {
            info = GetInfo();
        } else {
            info = Dictionary::Create();
            m_trailer->Set("Info", GetCrossReferenceTable()->AddObject(info));
        }
        if (!info)
            VYT_THROW("Null Info");
        info->Remove(key);
        info->Set(key, value);
    }
    VYT_CATCH
}

// The zone in the text is not applied, so the result is the clock time as written there. The empty
// text that SetInfoDate stores for no date is under 16 bytes and gives not_a_date_time.
boost::posix_time::ptime Document::GetInfoDate(const std::string& key) const {
    VYT_TRY {
        if (key.empty())
            return ptime(boost::posix_time::not_a_date_time);
        return parseDate(CommonUtils::String::UTF16ToUTF8(GetInfoString(key)));
    }
    VYT_CATCH
}

// The time is written without conversion and zoneSuffix adds the machine's present offset, so the
// two agree for local times. Fractions of a second are lost. Fields are zero-filled, so 9:05:07
// becomes 090507, as the fixed widths in parseDate require.
void Document::SetInfoDate(const std::string& key, const boost::posix_time::ptime& time) {
    VYT_TRY {
        if (key.empty())
            return;
        if (time.is_special()) {
            // The key stays in the dictionary with an empty text; special values have no calendar
            // fields to format.
            SetInfoString(key, icu::UnicodeString());
            return;
        }
        boost::gregorian::date day = time.date();
        boost::posix_time::time_duration clock = time.time_of_day();
        std::string text = CommonUtils::String::Format(
            "D:%04i%02i%02i%02i%02i%02i", static_cast<int>(day.year()), static_cast<int>(day.month()),
            static_cast<int>(day.day()), static_cast<int>(clock.hours()), static_cast<int>(clock.minutes()),
            static_cast<int>(clock.seconds()));
        SetInfoString(key, CommonUtils::String::UTF8ToUnicodeString(text + zoneSuffix()));
    }
    VYT_CATCH
}

// A missing entry or a value that is not a name, a boolean for instance, reads as false. "Unknown"
// is a name other than "False" and so reads as true.
bool Document::GetTrapped() const {
    VYT_TRY {
        std::shared_ptr<Dictionary> info = GetInfo();
        if (!info)
            return false;
        auto name = ObjectCast<Name>(DocumentObject::Resolve(info->Get("Trapped", true, false)));
        return name && name->GetValue() != "False";
    }
    VYT_CATCH
}

void Document::SetTrapped(bool trapped) {
    VYT_TRY {
        SetInfoEntry("Trapped", Name::Create(trapped ? "True" : "False"));
    }
    VYT_CATCH
}

// Each part is tested, so a document that is not initialized or only partly read can be logged
// too.
void Document::View() const {
    VYT_TRY {
        LOG_MESSAGE("Document view:");
        if (m_crossReferenceTable) {
            LOG_MESSAGE("Cross Reference table:");
            m_crossReferenceTable->View();
        }
        if (m_trailer) {
            LOG_MESSAGE("Trailer:");
            m_trailer->View();
        }
        if (m_catalog)
            m_catalog->View();
    }
    VYT_CATCH
}

} // namespace PDF
