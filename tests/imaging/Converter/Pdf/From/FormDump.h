#pragma once

// The design dump of the import tests extended to form groups: their kind,
// transparency flags, bounding box and matrix, and where a group lands on
// the page.

#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignTransparencyGroup.h"

#include "ImportTestSupport.h"

#include <functional>
#include <memory>
#include <string>

namespace ImportTest {

// "form", or "transparency" with "isolated" and "knockout" as set; the
// bounding box and the matrix.
inline std::string FormText(ZRN::DesignGroup& group) {
    std::string text;
    if (auto transparency = dynamic_cast<const ZRN::DesignTransparencyGroup*>(&group)) {
        text = "transparency";
        if (transparency->IsIsolated())
            text += " isolated";
        if (transparency->IsKnockout())
            text += " knockout";
    } else {
        text = "form " + std::to_string(group.GetKind());
    }
    return text + " bbox " + RectText(group.GetBoundingBox()) + " matrix " +
           MatrixText(group.GetMatrix());
}

inline bool IsForm(const ZRN::DesignGroup& group) {
    return group.GetKind() == 3 || dynamic_cast<const ZRN::DesignTransparencyGroup*>(&group);
}

// Like DumpItems, with form groups told by FormText.
inline void DumpWithForms(const ZRN::DesignGroup& group, int depth, std::string& text) {
    for (const auto& child : group.GetChildren()) {
        auto inner = std::dynamic_pointer_cast<ZRN::DesignGroup>(child);
        if (!inner || !IsForm(*inner)) {
            auto single = ZRN::DesignGroup::Create(0);
            single->AddObject(child);
            std::string line;
            DumpItems(*single, depth, line);
            // Only the child's own line; its nested items follow here.
            text += line.substr(0, line.find('\n') + 1);
            if (inner)
                DumpWithForms(*inner, depth + 1, text);
            continue;
        }
        text += std::string(static_cast<size_t>(2 * depth), ' ') + FormText(*inner) + "\n";
        DumpWithForms(*inner, depth + 1, text);
    }
}

inline std::string DumpWithForms(const ZRN::DesignGroup& group) {
    std::string text;
    DumpWithForms(group, 0, text);
    return text;
}

// Calls back for every group below the given one with the matrix that maps
// the group's space to the given group's space, and the group's depth among
// form groups (0 for a form not inside another).
inline void WalkGroups(const ZRN::DesignGroup& group, const ZRN::Matrix& toTop, int formDepth,
                       const std::function<void(ZRN::DesignGroup&, const ZRN::Matrix&, int)>& visit) {
    for (const auto& child : group.GetChildren()) {
        auto inner = std::dynamic_pointer_cast<ZRN::DesignGroup>(child);
        if (!inner)
            continue;
        ZRN::Matrix matrix = inner->GetMatrix();
        matrix.Multiply(toTop);
        visit(*inner, matrix, formDepth);
        WalkGroups(*inner, matrix, formDepth + (IsForm(*inner) ? 1 : 0), visit);
    }
}

} // namespace ImportTest
