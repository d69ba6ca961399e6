/*
 * Clamps one input to the domain, picks the part whose bounds enclose it, rescales it linearly to
 * that part's encode pair and lets the part's sub-function write the outputs. The scale factors
 * are computed by the first evaluation and again after a setter or a content copy has cleared the
 * prepared flag. Evaluating, copying, walking, hashing and counting outputs can all recurse
 * through nested stitching functions, so each one counts its depth in a file-level counter. Copies
 * and walks also reach a map or set owned by their outermost call through a file-level pointer.
 */
#include "imaging/Objects/Functions/StitchingFunction.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Objects/CloneFunctor.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace ZRN {

namespace {

// How many stitching functions are inside each other in the operation under
// way, one count per recursive operation. The model is single-threaded.
int g_evaluating = 0;
int g_copying = 0;
int g_walking = 0;
int g_hashing = 0;
// Evaluation asks for the output count while its own guard is held; with a separate counter that
// query does not use up evaluation depth.
int g_counting = 0;

// Counts one level for as long as it lives. The destructor also runs when the guarded scope
// throws, including the throw that follows TooDeep, so a failed operation leaves its counter where
// it found it.
class NestingGuard {
public:
    explicit NestingGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~NestingGuard() { --m_depth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    // The constructor has already counted this level, so 32 nested guards pass and the 33rd is too
    // deep.
    bool TooDeep() const { return m_depth > StitchingFunction::MaxNestingDepth; }

private:
    int& m_depth;
};

// State shared by the nested calls of one outermost copy or walk: a function
// used by several parts, at any depth, is copied or visited once per
// operation, so the cost follows the distinct functions rather than the
// paths through them.
template <class State>
class SharedState {
public:
    // A null pointer marks the outermost call, which publishes its own state; nested calls find
    // the pointer set and use that state, leaving their own unused.
    explicit SharedState(State*& current) : m_current(current), m_outermost(current == nullptr) {
        if (m_outermost)
            m_current = &m_own;
    }
    // Only the outermost call clears the pointer, on exceptions too; otherwise the next operation
    // would take a destroyed object for a live one.
    ~SharedState() {
        if (m_outermost)
            m_current = nullptr;
    }
    // A copy of the outermost object would clear the pointer while the original is still in use.
    SharedState(const SharedState&) = delete;
    SharedState& operator=(const SharedState&) = delete;
    State& Get() { return *m_current; }

private:
    State*& m_current;
    bool m_outermost;
    State m_own;
};

// Source function to its copy, within one outermost copy.
using CopyMap = std::unordered_map<const Function*, std::shared_ptr<Function>>;
CopyMap* g_copies = nullptr;
// Functions already visited within one outermost walk.
using VisitedSet = std::unordered_set<const Function*>;
VisitedSet* g_visited = nullptr;

} // namespace

StitchingFunction::StitchingFunction() : Function(3) {}

std::shared_ptr<StitchingFunction> StitchingFunction::Create() {
    VYT_TRY {
        return std::make_shared<StitchingFunction>();
    }
    VYT_CATCH
}

void StitchingFunction::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        NestingGuard guard(g_walking);
        if (guard.TooDeep())
            VYT_THROW("Invalid stitching function");
        SharedState<VisitedSet> visited(g_visited);
        visited.Get().insert(this);
        processor.Process(*this);
        if (!processor.Enter(*this))
            return;
        for (const std::shared_ptr<Function>& function : m_functions) {
            // The insertion is also the test: its second result is false for a function already
            // met in this walk, which is then skipped.
            if (function && visited.Get().insert(function.get()).second)
                function->Apply(processor);
        }
        processor.Leave(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> StitchingFunction::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<StitchingFunction> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void StitchingFunction::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        NestingGuard guard(g_copying);
        if (guard.TooDeep())
            VYT_THROW("Invalid stitching function");
        Function::copyContentFrom(source, share);
        const StitchingFunction* other = dynamic_cast<const StitchingFunction*>(source);
        if (!other)
            return;
        m_encode = other->m_encode;
        m_bounds = other->m_bounds;
        SharedState<CopyMap> copies(g_copies);
        std::vector<std::shared_ptr<Function>> functions;
        functions.reserve(other->m_functions.size());
        for (const std::shared_ptr<Function>& function : other->m_functions) {
            // Empty slots are kept, because a sub-function's index also selects its bounds and
            // encode pair.
            if (!function) {
                functions.emplace_back();
                continue;
            }
            auto known = copies.Get().find(function.get());
            if (known != copies.Get().end()) {
                functions.push_back(known->second);
                continue;
            }
            std::shared_ptr<Function> copy = CloneFunctor(share)(function);
            // The entry is added only once the copy is finished. Nested copies may have grown the
            // map by then, so the earlier iterator is not used again.
            copies.Get().emplace(function.get(), copy);
            functions.push_back(std::move(copy));
        }
        m_functions.swap(functions);
        m_prepared = false;
    }
    VYT_CATCH
}

int StitchingFunction::GetOutputsCount() const {
    VYT_TRY {
        if (m_range.size() >= 2)
            return static_cast<int>(m_range.size() / 2);
        if (m_functions.empty() || !m_functions[0])
            return 0;
        NestingGuard guard(g_counting);
        if (guard.TooDeep())
            VYT_THROW("Invalid stitching function");
        return m_functions[0]->GetOutputsCount();
    }
    VYT_CATCH
}

// Relies on Evaluate having checked the sizes of domain, bounds and encode, as it indexes them
// unchecked. With domain 0 to 1, one bound at 0.5 and encode 0, 1, 1, 0, the scales are 2 and -2.
// A part of zero width keeps scale 0, which sends its input to the start of its encode pair.
void StitchingFunction::prepare() {
    const size_t parts = m_functions.size();
    m_scale.assign(parts, 0.0f);
    for (size_t i = 0; i < parts; ++i) {
        const float low = i == 0 ? m_domain[0] : m_bounds[i - 1];
        const float high = i + 1 == parts ? m_domain[1] : m_bounds[i];
        const float width = high - low;
        if (width != 0)
            m_scale[i] = (m_encode[2 * i + 1] - m_encode[2 * i]) / width;
    }
    m_prepared = true;
}

void StitchingFunction::Evaluate(const float* inputs, float* outputs, int count) {
    VYT_TRY {
        NestingGuard guard(g_evaluating);
        if (guard.TooDeep())
            VYT_THROW("Invalid stitching function");
        const size_t parts = m_functions.size();
        if (parts == 0 || m_domain.size() < 2 || m_bounds.size() + 1 < parts || m_encode.size() < 2 * parts)
            VYT_THROW("Invalid stitching function");
        // The caller made room for GetOutputsCount outputs per evaluation, so
        // every sub-function must write exactly that many from one input.
        const int outputCount = GetOutputsCount();
        for (const std::shared_ptr<Function>& function : m_functions) {
            // Checked on every call, not just when preparing: sub-functions are shared objects
            // that can change without this function's prepared flag being cleared.
            if (!function || function->GetInputsCount() != 1 || function->GetOutputsCount() != outputCount)
                VYT_THROW("Invalid stitching function");
        }
        if (!m_prepared)
            prepare();
        const float domainMin = m_domain[0];
        const float domainMax = m_domain[1];
        for (int n = 0; n < count; ++n) {
            float x = inputs[n];
            if (x < domainMin)
                x = domainMin;
            else if (x > domainMax)
                x = domainMax;
            // A value equal to a bound belongs to the part on its right.
            size_t i = 0;
            // Stopping at the last part keeps the bounds index in range and lets that part include
            // the domain's upper end. With bounds 0.5 and 0.5, an input of 0.5 passes both and
            // lands in the third part, skipping the empty second one.
            while (i + 1 < parts && !(x < m_bounds[i]))
                ++i;
            const float low = i == 0 ? domainMin : m_bounds[i - 1];
            // Continuing the example in prepare, x = 0.75 falls in the second part: (0.75 - 0.5) *
            // -2 + 1 gives 0.5.
            const float t = (x - low) * m_scale[i] + m_encode[2 * i];
            // Inputs are passed on one at a time, since neighbouring ones may belong to different
            // parts.
            m_functions[i]->Evaluate(&t, outputs, 1);
            outputs += outputCount;
        }
    }
    VYT_CATCH
}

// The sub-functions are held by shared pointer, not copied. The scale table has one entry per
// sub-function, so it has to be rebuilt before the next evaluation.
void StitchingFunction::SetFunctions(const std::vector<std::shared_ptr<Function>>& functions) {
    VYT_TRY {
        m_functions = functions;
        ResetGlobalResourceID();
        m_prepared = false;
    }
    VYT_CATCH
}

void StitchingFunction::SetBounds(const std::vector<float>& bounds) {
    VYT_TRY {
        m_bounds = bounds;
        ResetGlobalResourceID();
        m_prepared = false;
    }
    VYT_CATCH
}

void StitchingFunction::SetEncode(const std::vector<float>& encode) {
    VYT_TRY {
        m_encode = encode;
        ResetGlobalResourceID();
        m_prepared = false;
    }
    VYT_CATCH
}

void StitchingFunction::CalcGlobalResourceID() {
    VYT_TRY {
        NestingGuard guard(g_hashing);
        if (guard.TooDeep())
            VYT_THROW("Invalid stitching function");
        CommonUtils::MD5 md5;
        ResourceHash input(md5);
        input.Text("StitchingFunction").Floats(m_domain).Floats(m_range).Floats(m_encode).Floats(m_bounds);
        for (const std::shared_ptr<Function>& function : m_functions) {
            // Sub-functions enter the hash through their own identifiers, in part order; for a
            // nested stitching function this can lead back here, which the guard bounds.
            if (function)
                input.Text(function->GetGlobalResourceID());
        }
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

} // namespace ZRN
