#pragma once

#include "imaging/Objects/Text/TextOnPathIterator.h"

namespace ZRN {

// Text on an elliptic guide: with path type 3 the text is anchored at a
// quarter (centred) or at half (ending) of the curve's length rather than at
// its start; any other type places text as the plain iterator does.
class OLTextOnPathIterator : public TextOnPathIterator {
public:
    static constexpr int PathTypeEllipse = 3;

    static std::shared_ptr<OLTextOnPathIterator> Create();
    ~OLTextOnPathIterator() override;

    std::shared_ptr<TextOnPathIterator> Clone() const override;
    bool Start() override;

    void SetPathType(int type) { m_pathType = type; }
    int GetPathType() const { return m_pathType; }

    OLTextOnPathIterator() = default;

private:
    int m_pathType = 0;
};

} // namespace ZRN
