/*
 * Carries a group from its dictionary to parsed operations, for both writing and reading. When
 * writing, initializeGroup sets up empty resources and content that later calls fill. When
 * reading, Build finds the resources, then the stream is decoded into memory and ContentParser
 * turns the bytes into operations, asking this group or the fallback for named resources. Parsed
 * content can be released and is parsed again on demand, so m_fromFile, m_fallback, m_readBefore
 * and m_refusedForms keep what a later reading needs.
 */
#include "pdf/Document/GroupBase.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/ParsedContents.h"
#include "pdf/Document/Resources.h"
#include "pdf/Filters/DataSourceDecoder.h"
#include "pdf/Parsing/ContentParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include <ostream>
#include <streambuf>
#include <unordered_set>

namespace PDF {

namespace {

// The group objects whose building is under way: a form that invokes itself
// would otherwise be built again inside its own building, without end.
class BuildGuard {
public:
    // insert reports false when the object is already in the set. The throw then leaves the
    // constructor, so this guard's destructor never runs and the outer guard's entry stays until
    // that one ends. A null object is not tracked.
    explicit BuildGuard(const Object* object) : m_object(object) {
        if (object && !building().insert(object).second)
            VYT_THROW("Form XObject invokes itself");
    }
    ~BuildGuard() {
        if (m_object)
            building().erase(m_object);
    }
    BuildGuard(const BuildGuard&) = delete;
    BuildGuard& operator=(const BuildGuard&) = delete;

private:
    // One set serves the whole process. It is keyed by the group object's address, so two
    // GroupBase instances over the same stream count as the same form.
    static std::unordered_set<const Object*>& building() {
        static std::unordered_set<const Object*> objects;
        return objects;
    }
    const Object* m_object;
};

// Bytes written here are counted by the decoder's limit and dropped: a
// check that a stream decodes needs no buffer growing with it.
class DiscardingBuffer : public std::streambuf {
protected:
    // Reporting the full count as written keeps the output stream from going into a failed state.
    std::streamsize xsputn(const char_type*, std::streamsize count) override { return count; }
    // With no buffer area set, single characters arrive here. not_eof turns an end-of-file
    // argument into another value, because returning end-of-file would signal failure.
    int_type overflow(int_type ch) override { return traits_type::not_eof(ch); }
};

class DiscardingDataSource : public DataSource {
    friend class PDF::ObjectAccess;

public:
    static std::shared_ptr<DiscardingDataSource> Create() { return MakeObject<DiscardingDataSource>(); }

protected:
    DiscardingDataSource() : DataSource(ModeWrite | ModeBinary, 0), m_output(&m_buffer) {}
    std::ostream* CreateOutputStream() override { return &m_output; }

private:
    // Must stay declared before m_output: members are built in this order and destroyed in
    // reverse, so the buffer outlives the stream that points to it.
    DiscardingBuffer m_buffer;
    std::ostream m_output;
};

} // namespace

GroupBase::GroupBase(Document* document, const std::shared_ptr<Object>& object)
    : DocumentObject(document), m_object(object) {}

GroupBase::~GroupBase() = default;

bool GroupBase::IsKindOf(ObjectType type) const {
    return type == Type || DocumentObject::IsKindOf(type);
}

std::shared_ptr<Dictionary> GroupBase::dictionary() const {
    return ObjectCast<Dictionary>(m_object);
}

std::shared_ptr<Object> GroupBase::lookUpResources() const {
    std::shared_ptr<Dictionary> own = dictionary();
    return own ? own->Get("Resources", true, false) : nullptr;
}

// A derived class that needs a stream must set m_object first; a plain dictionary is made just for
// an empty one. The same resource dictionary goes into the "Resources" entry and into m_resources.
void GroupBase::initializeGroup() {
    if (!m_object)
        m_object = Dictionary::Create();
    std::shared_ptr<Dictionary> own = dictionary();
    if (!own)
        VYT_THROW("Bad group object");
    auto resources = Dictionary::Create();
    own->Remove("Resources");
    own->Set("Resources", resources);
    m_resources = Resources::Create(GetDocument(), resources);
    m_resources->AddProcSet("PDF");
    m_content = Content::Create(GetDocument());
}

void GroupBase::InitializeDictionary() {
    VYT_TRY {
        initializeGroup();
    }
    VYT_CATCH
}

// Resources come first because parsing chooses its provider by whether m_resources is set.
void GroupBase::Build(IResourceProvider* fallback) {
    VYT_TRY {
        auto resources = ObjectCast<Dictionary>(Resolve(lookUpResources()));
        m_resources = resources ? Resources::Create(GetDocument(), resources) : nullptr;
        BuildContent(fallback);
    }
    VYT_CATCH
}

// readFromFile has to run before parseWhole: it clears the state of earlier readings, so this one
// counts as the first.
void GroupBase::BuildContent(IResourceProvider* fallback) {
    VYT_TRY {
        if (!ObjectCast<Stream>(m_object))
            VYT_THROW("Bad group content");
        readFromFile(fallback);
        // Parsed now: the forms it draws are built inside this one, which
        // is how a form invoking itself is found.
        m_content = parseWhole();
        keptContent();
    }
    VYT_CATCH
}

// The fallback is kept as a bare pointer and used again whenever released content is reparsed, so
// it must live as long as this group may be read.
void GroupBase::readFromFile(IResourceProvider* fallback) {
    m_fromFile = true;
    m_fallback = fallback;
    m_readBefore = false;
    m_refusedForms.clear();
    m_content.reset();
}

// A stream without a data source leaves the data empty, which is then parsed as empty content.
void GroupBase::decodeStream(const std::shared_ptr<Stream>& stream, const std::shared_ptr<MemoryDataSource>& data) {
    if (stream->GetDataSource())
        DataSourceDecoder().Decode(stream->GetDataSource(), data);
}

void GroupBase::checkDecodes(const std::shared_ptr<Stream>& stream) {
    if (stream->GetDataSource())
        DataSourceDecoder().Decode(stream->GetDataSource(), DiscardingDataSource::Create());
}

// shared_from_this requires that the group is already owned by a shared_ptr, so this cannot run
// from a constructor.
void GroupBase::keptContent() const {
    if (m_content)
        ParsedContents::Kept(GetDocument(), std::static_pointer_cast<GroupBase>(
                                                std::const_pointer_cast<Object>(Object::shared_from_this())));
}

bool GroupBase::contentPresent() const {
    return static_cast<bool>(ObjectCast<Stream>(m_object));
}

void GroupBase::decodeContent(const std::shared_ptr<MemoryDataSource>& data) const {
    if (auto stream = ObjectCast<Stream>(m_object))
        decodeStream(stream, data);
}

// Operations gather in a local content, so a reading that fails midway gives null rather than a
// partial list.
std::shared_ptr<Content> GroupBase::parseWhole() const {
    auto content = Content::Create(GetDocument());
    if (!parseContent([&content](const std::shared_ptr<Operation>& operation) { content->AddOperation(operation); }))
        return nullptr;
    // A list grown by doubling would hold up to twice the room it needs for
    // as long as the content is kept.
    content->GetOperations().shrink_to_fit();
    return content;
}

bool GroupBase::parseContent(const std::function<void(const std::shared_ptr<Operation>&)>& sink) const {
    auto data = MemoryDataSource::Create();
    decodeContent(data);
    // A form's guard lasts while its content is read: building a form it
    // draws finds the form itself under way.
    BuildGuard guard(m_object.get());
    ParsingContext context(data->GetInputStream());
    context.SetQuiet(true);
    if (GetDocument())
        context.SetDocument(GetDocument()->shared_from_this());
    // The provider interface has non-const methods, while parsing can start from the const
    // GetContent.
    auto* self = const_cast<GroupBase*>(this);
    context.SetResourceProvider(m_resources ? self : m_fallback);
    // The old value is saved before the flag is set: the first reading passes false, later ones
    // true. Setting it before Parse means that a failed first reading counts too.
    const bool rereading = m_readBefore;
    m_readBefore = true;
    const std::vector<uint8_t>& bytes = data->GetData();
    return ContentParser(rereading, &m_refusedForms).Parse(context, bytes.data(), bytes.size(), sink);
}

// After a failed parse m_content stays null, so the next call tries again. The result refers to
// the member itself: ReleaseContent empties it, and a caller that needs the content longer must
// copy the pointer.
const std::shared_ptr<Content>& GroupBase::GetContent() const {
    VYT_TRY {
        if (!m_content && m_fromFile && contentPresent()) {
            m_content = parseWhole();
            keptContent();
        }
        return m_content;
    }
    VYT_CATCH
}

// Nothing is parsed here, so true does not promise that GetContent will succeed.
bool GroupBase::HasContent() const {
    VYT_TRY {
        return m_content || (m_fromFile && contentPresent());
    }
    VYT_CATCH
}

void GroupBase::ReadContent(const std::function<void(const std::shared_ptr<Operation>&)>& sink) {
    VYT_TRY {
        if (std::shared_ptr<Content> held = m_content) {
            // The local pointer keeps the operations alive even if the sink releases the content
            // during the loop.
            for (const auto& operation : held->GetOperations())
                sink(operation);
            return;
        }
        if (m_fromFile && contentPresent())
            parseContent(sink);
    }
    VYT_CATCH
}

// Content of a new group has no file stream to be parsed from again, so it must be kept.
void GroupBase::ReleaseContent() {
    if (m_fromFile)
        m_content.reset();
}

std::shared_ptr<Object> GroupBase::GetResource(const std::string& name, const std::string& category) {
    VYT_TRY {
        return m_resources ? m_resources->GetResource(name, category) : nullptr;
    }
    VYT_CATCH
}

std::string GroupBase::GetResourceName(const std::shared_ptr<Object>& object, const std::string& category) {
    VYT_TRY {
        return m_resources ? m_resources->GetResourceName(object, category) : std::string();
    }
    VYT_CATCH
}

const Dictionary::Entries& GroupBase::GetResources(const std::string& category) {
    VYT_TRY {
        return m_resources ? m_resources->GetResources(category) : EmptyEntries();
    }
    VYT_CATCH
}

void GroupBase::AddResource(const std::string& name, const std::string& category,
                            const std::shared_ptr<Object>& object) {
    VYT_TRY {
        if (!m_resources)
            VYT_THROW("Null resources");
        m_resources->AddResource(name, category, object);
    }
    VYT_CATCH
}

void GroupBase::AddProcSet(const std::string& name) {
    VYT_TRY {
        if (!m_resources)
            VYT_THROW("Null resources");
        m_resources->AddProcSet(name);
    }
    VYT_CATCH
}

void GroupBase::SetEntry(const std::string& key, const std::shared_ptr<Object>& value) {
    VYT_TRY {
        std::shared_ptr<Dictionary> own = dictionary();
        if (!own)
            VYT_THROW("Null group dictionary");
        own->Remove(key);
        own->Set(key, value);
    }
    VYT_CATCH
}

// A null reference resolves to null and returns before it is used. The search goes by the resolved
// target, but the reference itself is what gets registered.
std::shared_ptr<Name> GroupBase::GetXObjectName(const std::shared_ptr<Reference>& reference) {
    VYT_TRY {
        // What the reference stands for: a reference made by AddObject is
        // bound to the indirect object holding the XObject.
        std::shared_ptr<Object> target = Resolve(reference);
        if (!target)
            return nullptr;
        std::string name = GetResourceName(target, "XObject");
        if (name.empty()) {
            // Number 12 with generation 0 gives "FM0_12".
            name = "FM" + std::to_string(reference->GetGeneration()) + "_" + std::to_string(reference->GetNumber());
            AddResource(name, "XObject", reference);
        }
        return Name::Create(name);
    }
    VYT_CATCH
}

// Reads m_content directly, so viewing does not trigger parsing.
void GroupBase::viewParts() const {
    if (m_resources)
        m_resources->View();
    if (m_content)
        m_content->View();
}

} // namespace PDF
