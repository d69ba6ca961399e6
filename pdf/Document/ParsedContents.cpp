#include "pdf/Document/ParsedContents.h"

#include "pdf/Document/GroupBase.h"

#include <map>
#include <vector>

namespace PDF {

namespace {

// Per document, the groups that have kept a content since its last release.
// An entry goes with the release; one of a document never released holds
// only weak links.
std::map<const Document*, std::vector<std::weak_ptr<GroupBase>>>& holding() {
    static std::map<const Document*, std::vector<std::weak_ptr<GroupBase>>> groups;
    return groups;
}

int64_t liveOperations = 0;
int64_t peakLiveOperations = 0;

} // namespace

void ParsedContents::Kept(const Document* document, const std::shared_ptr<GroupBase>& group) {
    if (document && group)
        holding()[document].push_back(group);
}

void ParsedContents::Release(const Document* document) {
    auto found = holding().find(document);
    if (found == holding().end())
        return;
    // Taken out first: releasing may end the last hold on a group.
    std::vector<std::weak_ptr<GroupBase>> groups;
    groups.swap(found->second);
    holding().erase(found);
    for (const auto& entry : groups)
        if (std::shared_ptr<GroupBase> group = entry.lock())
            group->ReleaseContent();
}

void ParsedContents::OperationMade() {
    if (++liveOperations > peakLiveOperations)
        peakLiveOperations = liveOperations;
}

void ParsedContents::OperationGone() {
    --liveOperations;
}

int64_t ParsedContents::GetLiveOperations() {
    return liveOperations;
}

int64_t ParsedContents::GetPeakLiveOperations() {
    return peakLiveOperations;
}

void ParsedContents::ResetPeakLiveOperations() {
    peakLiveOperations = liveOperations;
}

} // namespace PDF
