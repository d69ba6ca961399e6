#pragma once

namespace PDF {

class Object;

// Marks an object as being copied for as long as the guard lives. A copy that
// reaches an object already on the current copy path would never end: the
// guard reports it (with a warning) so that the caller leaves that value out.
// Objects shared without a cycle are copied wherever they occur.
class CopyGuard {
public:
    explicit CopyGuard(const Object* object);
    ~CopyGuard();
    CopyGuard(const CopyGuard&) = delete;
    CopyGuard& operator=(const CopyGuard&) = delete;

    // False when the object was already on the path.
    bool IsEntered() const { return m_entered; }

private:
    const Object* m_object;
    bool m_entered;
};

} // namespace PDF
