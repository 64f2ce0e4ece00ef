// The parallel batch encoder: many payloads of one symbology with one set of options,
// one result per payload in payload order. Built into orvantis-cli only; the shared
// library neither contains nor exports it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/symbol.h"

namespace orvantis {

// Fewer payloads than this are always encoded on the calling thread.
inline constexpr std::size_t PARALLEL_MIN_PAYLOADS = 32;
// Processors assumed when the platform cannot tell how many this process may use.
inline constexpr std::size_t FALLBACK_THREAD_COUNT = 4;

// How a batch is cut. `runs` is 0 when the calling thread encodes everything itself;
// otherwise there are `runs` consecutive runs of `run_length` payloads, the last one
// holding the rest (1 to run_length payloads), one worker thread per run.
struct BatchPlan {
    std::size_t run_length = 0;
    std::size_t runs = 0;

    bool operator==(const BatchPlan&) const = default;
};

// The plan for `payload_count` payloads and `processors` available processors.
BatchPlan plan_batch(std::size_t payload_count, std::size_t processors);

// The processors this process may run on (its affinity mask), else the online
// count, else FALLBACK_THREAD_COUNT. Always positive.
std::size_t available_processor_count();

// The whole work of one worker: each payload of the run in order, its list allocated once.
std::vector<Result<Symbol>> encode_chunk(Symbology symbology, std::span<const std::string> run,
                                         const EncodeOptions& options);

// Entry i of the result belongs to payload i: its Symbol or its EncodeError. Encoding
// errors never fail the batch. An internal failure inside a worker throws InternalError
// "worker thread panicked" once every started worker has ended.
std::vector<Result<Symbol>> encode_batch(Symbology symbology, std::span<const std::string> payloads,
                                         const EncodeOptions& options);
// The same with the processor count given instead of read from the platform.
std::vector<Result<Symbol>> encode_batch(Symbology symbology, std::span<const std::string> payloads,
                                         const EncodeOptions& options, std::size_t processors);

// The parallel step on its own. `work(first, count)` returns the results of items
// [first, first + count). One std::jthread per run of `plan`, all started before any
// is joined, joined in run order, lists concatenated in run order. The calling thread
// only starts and waits. A failed start of a thread propagates after the started
// workers are joined.
template <typename T, typename Work>
std::vector<T> run_batch_workers(std::size_t item_count, BatchPlan plan, const Work& work) {
    struct Slot {
        std::vector<T> results;
        bool failed = false;
    };
    // Each worker writes only its own slot; the slot is read only after its join.
    std::vector<Slot> slots(plan.runs);
    {
        std::vector<std::jthread> workers;
        workers.reserve(plan.runs);
        for (std::size_t r = 0; r < plan.runs; ++r) {
            const std::size_t first = r * plan.run_length;
            const std::size_t count = std::min(plan.run_length, item_count - first);
            Slot& slot = slots[r];
            // Each worker gets its own copy of `work`. An exception must not leave a
            // worker (std::terminate); it is carried out as a flag.
            workers.emplace_back([work, &slot, first, count] {
                try {
                    slot.results = work(first, count);
                } catch (...) {
                    slot.failed = true;
                }
            });
        }
        for (std::jthread& worker : workers) worker.join();
    }
    std::vector<T> out;
    out.reserve(item_count);
    for (const Slot& slot : slots)
        if (slot.failed) internal_failure("worker thread panicked");
    for (Slot& slot : slots)
        for (T& result : slot.results) out.push_back(std::move(result));
    return out;
}

}  // namespace orvantis
