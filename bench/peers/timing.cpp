// Rounds of batches: each contender of a row runs a batch of about the same wall time,
// the contenders back to back, and each keeps the median of its rounds. Interleaving
// the contenders spreads the machine's slow moments over all of them alike.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "bench/peers/peers.h"

namespace orvantis::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Seconds for n operations; a failed operation stops the bench, since a row that
// times failures would compare nothing.
double seconds_for(const Contender& contender, std::uint64_t n) {
    std::uint64_t failures = 0;
    const Clock::time_point t0 = Clock::now();
    for (std::uint64_t i = 0; i < n; ++i) failures += contender.run() ? 0 : 1;
    const Clock::time_point t1 = Clock::now();
    if (failures != 0) throw std::runtime_error(contender.name + " failed while timed");
    return std::chrono::duration<double>(t1 - t0).count();
}

// Operations that fill one batch, from doubling counts until a quarter of the batch
// is reached; this also warms the contender's caches and allocator.
std::uint64_t operations_per_batch(const Contender& contender, double batch_seconds) {
    for (std::uint64_t n = 1;; n *= 2) {
        const double seconds = seconds_for(contender, n);
        if (seconds >= batch_seconds / 4)
            return std::max<std::uint64_t>(
                1, static_cast<std::uint64_t>(static_cast<double>(n) * batch_seconds / seconds));
    }
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace

std::vector<double> time_row(const std::vector<Contender>& contenders, const TimingPlan& plan) {
    const std::size_t count = contenders.size();
    std::vector<std::uint64_t> batch(count);
    for (std::size_t i = 0; i < count; ++i) batch[i] = operations_per_batch(contenders[i], plan.batch_ms / 1000);

    std::vector<std::vector<double>> us_per_op(count);
    for (int round = 0; round < plan.rounds; ++round) {
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t i = (k + static_cast<std::size_t>(round)) % count;
            const double seconds = seconds_for(contenders[i], batch[i]);
            us_per_op[i].push_back(seconds * 1e6 / static_cast<double>(batch[i]));
        }
    }
    std::vector<double> medians;
    for (const std::vector<double>& samples : us_per_op) medians.push_back(median(samples));
    return medians;
}

}  // namespace orvantis::bench
