// A cross-reference table of 100,000 objects, built as the writer builds it
// (one AddObject per object) and as the reader builds it (one section of
// entries), then searched the ways its users search it: by number and
// generation, by held object (page parents), by indirect object (offsets).
// Every operation is meant to cost constant time, so each benchmark grows
// linearly with the table.
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/CrossReference.h"
#include "pdf/Document/CrossReferenceSection.h"
#include "pdf/Document/CrossReferenceSubsection.h"
#include "pdf/Document/CrossReferenceTable.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int Objects = 100000;

struct WrittenTable {
    std::shared_ptr<PDF::CrossReferenceTable> table = PDF::CrossReferenceTable::Create();
    std::vector<std::shared_ptr<PDF::Object>> objects;
    std::vector<std::shared_ptr<PDF::IndirectObject>> holders;

    explicit WrittenTable(int count) {
        table->Initialize();
        objects.reserve(count);
        holders.reserve(count);
        for (int i = 0; i < count; ++i) {
            std::shared_ptr<PDF::Object> object = PDF::Integer::Create(i);
            std::shared_ptr<PDF::Reference> reference = table->AddObject(object);
            objects.push_back(object);
            holders.push_back(std::static_pointer_cast<PDF::IndirectObject>(reference->GetObject()));
        }
    }
};

std::shared_ptr<PDF::CrossReferenceTable> readTable(int count) {
    auto subsection = PDF::CrossReferenceSubsection::Create(0, count + 1);
    subsection->AddEntry(PDF::CrossReference::Create(int64_t(0), 65535, false), false);
    for (int number = 1; number <= count; ++number) {
        auto entry = PDF::CrossReference::Create(int64_t(number) * 100, 0, true);
        entry->SetObjectNumber(number);
        auto holder = PDF::IndirectObject::Create(number, 0);
        holder->SetObject(PDF::Integer::Create(number));
        entry->SetIndirectObject(holder);
        subsection->AddEntry(entry, false);
    }
    auto section = PDF::CrossReferenceSection::Create();
    section->AddSubsection(subsection);
    auto table = PDF::CrossReferenceTable::Create();
    table->AddSection(section);
    return table;
}

void BM_AddObjects(benchmark::State& state) {
    for (auto _ : state) {
        WrittenTable written(Objects);
        benchmark::DoNotOptimize(written.table->GetSize());
    }
    state.SetItemsProcessed(state.iterations() * Objects);
}
BENCHMARK(BM_AddObjects)->Unit(benchmark::kMillisecond);

void BM_FindByNumber(benchmark::State& state) {
    WrittenTable written(Objects);
    for (auto _ : state) {
        for (int number = 1; number <= Objects; ++number)
            benchmark::DoNotOptimize(written.table->GetObject(0, number));
    }
    state.SetItemsProcessed(state.iterations() * Objects);
}
BENCHMARK(BM_FindByNumber)->Unit(benchmark::kMillisecond);

void BM_ReferencesAndOffsets(benchmark::State& state) {
    WrittenTable written(Objects);
    for (auto _ : state) {
        for (int i = 0; i < Objects; ++i) {
            benchmark::DoNotOptimize(written.table->GetReference(written.objects[i]));
            written.table->SetOffset(written.holders[i], int64_t(i) * 64);
        }
    }
    state.SetItemsProcessed(state.iterations() * Objects * 2);
}
BENCHMARK(BM_ReferencesAndOffsets)->Unit(benchmark::kMillisecond);

void BM_ReadTableSearched(benchmark::State& state) {
    for (auto _ : state) {
        std::shared_ptr<PDF::CrossReferenceTable> table = readTable(Objects);
        for (int number = 1; number <= Objects; ++number)
            benchmark::DoNotOptimize(table->GetObject(0, number));
        // A new object after a read table: numbered after the highest in use.
        benchmark::DoNotOptimize(table->AddObject(PDF::Integer::Create(0)));
    }
    state.SetItemsProcessed(state.iterations() * Objects);
}
BENCHMARK(BM_ReadTableSearched)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
