/*
 * Passes each operation in turn to one generator on the same stream. Null content throws before
 * any output, unlike content without operations.
 */
#include "pdf/Generating/ContentGenerator.h"

#include "common/Exception.h"
#include "pdf/Document/Content.h"
#include "pdf/Generating/OperationGenerator.h"

namespace PDF {

void ContentGenerator::Generate(const std::shared_ptr<Content>& content) {
    VYT_TRY {
        if (!content)
            VYT_THROW("Null content");
        OperationGenerator generator(m_output);
        for (const auto& operation : content->GetOperations())
            generator.Generate(operation);
    }
    VYT_CATCH
}

} // namespace PDF
