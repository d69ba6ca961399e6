/*
 * Groups paths with one matrix each and treats them as a single object for visiting, copying,
 * measuring and hashing. Two parallel vectors hold the pairs; AddPath and copyContentFrom change
 * both together, and unionOfPaths relies on their equal length.
 */
#include "imaging/Objects/CompositePath.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/Objects/CloneFunctor.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>

namespace ZRN {

std::shared_ptr<CompositePath> CompositePath::Create() {
    VYT_TRY {
        return std::make_shared<CompositePath>();
    }
    VYT_CATCH
}

// When Enter refuses, the paths are skipped and Leave is not called, so Leave only ever matches an
// accepted Enter.
void CompositePath::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
        if (!processor.Enter(*this))
            return;
        for (const std::shared_ptr<Path>& path : m_paths)
            path->Apply(processor);
        processor.Leave(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> CompositePath::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<CompositePath> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// A source of another class contributes only what the base class copies; the paths and matrices
// here then stay as they were. The paths are resized first because std::transform assigns to
// existing elements.
void CompositePath::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        Object::copyContentFrom(source, share);
        const CompositePath* other = dynamic_cast<const CompositePath*>(source);
        if (!other)
            return;
        m_matrices = other->m_matrices;
        m_paths.resize(other->m_paths.size());
        std::transform(other->m_paths.begin(), other->m_paths.end(), m_paths.begin(), CloneFunctor(share));
    }
    VYT_CATCH
}

// The pointer is stored without cloning, so later changes to the path show here. It must not be
// null, since visiting and measuring dereference it.
void CompositePath::AddPath(const std::shared_ptr<Path>& path, const Matrix& matrix) {
    VYT_TRY {
        m_paths.push_back(path);
        m_matrices.push_back(matrix);
    }
    VYT_CATCH
}

Rect CompositePath::GetBoundingBox() {
    VYT_TRY {
        return unionOfPaths(false);
    }
    VYT_CATCH
}

Rect CompositePath::CalcBoundingBox() {
    VYT_TRY {
        return unionOfPaths(true);
    }
    VYT_CATCH
}

Rect CompositePath::unionOfPaths(bool calculate) {
    VYT_TRY {
        Rect result;
        for (size_t i = 0; i < m_paths.size(); ++i) {
            // The box is a local copy, so mapping it leaves the path's own box alone. It is mapped
            // before the union because each path has its own matrix.
            Rect box = calculate ? m_paths[i]->CalcBoundingBox() : m_paths[i]->GetBoundingBox();
            m_matrices[i].TransformRect(box);
            result.Union(box);
        }
        return result;
    }
    VYT_CATCH
}

// Paths and matrices are hashed in drawing order, so the same paths added in another order give
// different input to the digest.
void CompositePath::CalcGlobalResourceID() {
    VYT_TRY {
        CommonUtils::MD5 md5;
        md5.reset();
        ResourceHash input(md5);
        input.Text("CompositePath");
        for (const std::shared_ptr<Path>& path : m_paths)
            input.Text(path->GetGlobalResourceID());
        for (const Matrix& matrix : m_matrices)
            input.Transform(matrix);
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

} // namespace ZRN
