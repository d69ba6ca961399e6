#pragma once

#include "imaging/Objects/BaseObject.h"

#include <map>
#include <memory>
#include <string>

namespace ZRN {

// A layer of a design (an optional-content group of PDF). Design items name
// it by its id; design-aware walks skip items on a layer that is not visible.
class DesignLayer : public BaseObject {
public:
    explicit DesignLayer(int id);
    static std::shared_ptr<DesignLayer> Create(int id);

    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // Name, visibility and properties; the id stays.
    void copyContentFrom(const BaseObject* source, bool share) override;

    int GetId() const { return m_id; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    // Further data of the layer, written back with it.
    std::map<std::string, std::string>& GetProperties() { return m_properties; }
    const std::map<std::string, std::string>& GetProperties() const { return m_properties; }

private:
    int m_id;
    std::string m_name;
    bool m_visible = true;
    std::map<std::string, std::string> m_properties;
};

} // namespace ZRN
