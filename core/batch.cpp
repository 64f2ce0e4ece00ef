#include "core/batch.h"

#include <sched.h>

#include "core/dispatch.h"

namespace orvantis {

BatchPlan plan_batch(std::size_t payload_count, std::size_t processors) {
    const std::size_t workers = std::min(processors, std::max<std::size_t>(payload_count, 1));
    if (payload_count < PARALLEL_MIN_PAYLOADS || workers < 2) return {};
    // Equal consecutive runs, n / W rounded up; the runs can be fewer than W
    // (33 payloads on 8 processors: runs of 5, so seven runs).
    const std::size_t run_length = (payload_count + workers - 1) / workers;
    return {run_length, (payload_count + run_length - 1) / run_length};
}

std::size_t available_processor_count() {
    // The affinity mask is what this process may really use (taskset, cpusets).
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<std::size_t>(count);
    }
    if (const unsigned online = std::thread::hardware_concurrency(); online > 0) return online;
    return FALLBACK_THREAD_COUNT;
}

std::vector<Result<Symbol>> encode_chunk(Symbology symbology, std::span<const std::string> run,
                                         const EncodeOptions& options) {
    std::vector<Result<Symbol>> results;
    results.reserve(run.size());
    for (const std::string& payload : run) results.push_back(encode_symbology(symbology, payload, options));
    return results;
}

std::vector<Result<Symbol>> encode_batch(Symbology symbology, std::span<const std::string> payloads,
                                         const EncodeOptions& options) {
    return encode_batch(symbology, payloads, options, available_processor_count());
}

std::vector<Result<Symbol>> encode_batch(Symbology symbology, std::span<const std::string> payloads,
                                         const EncodeOptions& options, std::size_t processors) {
    const BatchPlan plan = plan_batch(payloads.size(), processors);
    if (plan.runs == 0) return encode_chunk(symbology, payloads, options);
    // Workers share the payloads and options read-only; both outlive every worker,
    // since run_batch_workers joins them all before it returns or throws.
    return run_batch_workers<Result<Symbol>>(
        payloads.size(), plan, [symbology, payloads, &options](std::size_t first, std::size_t count) {
            return encode_chunk(symbology, payloads.subspan(first, count), options);
        });
}

}  // namespace orvantis
