// The batch encoder: how a batch is cut into runs, and that the parallel path gives
// exactly what encoding the payloads one after another gives, errors in their places.
#include "core/batch.h"

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/dispatch.h"

namespace orvantis {
namespace {

TEST(BatchPlan, CutsEqualConsecutiveRunsOnePerWorker) {
    struct Case {
        std::size_t payloads;
        std::size_t processors;
        BatchPlan plan;
    };
    const Case cases[] = {
        {0, 8, {}},   // nothing to do, no thread
        {31, 8, {}},  // below the parallel minimum
        {31, 64, {}},
        {32, 1, {}},  // one processor: the calling thread
        {32, 0, {}},  // a nonsense count is no reason for threads
        {32, 2, {16, 2}},
        {33, 8, {5, 7}},  // six runs of 5 and one of 3: fewer runs than processors
        {40, FALLBACK_THREAD_COUNT, {10, 4}},
        {40, 64, {1, 40}},    // never more workers than payloads
        {1000, 3, {334, 3}},  // 334, 334, 332
        {10000, 8, {1250, 8}},
        {10000, 3, {3334, 3}},  // 3334, 3334, 3332
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.payloads) + " payloads, " + std::to_string(c.processors) + " processors");
        const BatchPlan plan = plan_batch(c.payloads, c.processors);
        EXPECT_EQ(plan.run_length, c.plan.run_length);
        EXPECT_EQ(plan.runs, c.plan.runs);
    }
}

TEST(BatchPlan, ProcessorCountIsPositive) {
    EXPECT_GE(available_processor_count(), 1u);
    EXPECT_EQ(FALLBACK_THREAD_COUNT, 4u);
}

// Code 128 payloads, with payloads the encoder rejects planted first, last and inside.
std::vector<std::string> make_payloads(std::size_t n) {
    std::vector<std::string> payloads;
    for (std::size_t i = 0; i < n; ++i) payloads.push_back("ORVANTIS-" + std::to_string(i * 7919));
    if (n > 0) payloads.front() = "";                 // empty input
    if (n > 1) payloads.back() = "caf\u00e9 \u20ac";  // the euro sign is outside Code 128
    if (n > 20) payloads[n / 2 + 1] = "";
    return payloads;
}

void expect_same_result(const Result<Symbol>& got, const Result<Symbol>& want) {
    ASSERT_EQ(got.ok(), want.ok());
    if (!want.ok()) {
        EXPECT_EQ(got.error().kind, want.error().kind);
        EXPECT_EQ(format_error_message(got.error()), format_error_message(want.error()));
        return;
    }
    EXPECT_EQ(got->symbology, want->symbology);
    EXPECT_EQ(got->kind, want->kind);
    EXPECT_TRUE(got->modules == want->modules);
    EXPECT_EQ(got->quiet_zone, want->quiet_zone);
    EXPECT_EQ(got->human_readable, want->human_readable);
    EXPECT_EQ(got->version_label, want->version_label);
    EXPECT_EQ(got->bar_states, want->bar_states);
}

TEST(EncodeBatch, EqualsSequentialEncodingInPayloadOrder) {
    const EncodeOptions options;
    for (const std::size_t n : {0, 1, 31, 32, 33, 1000}) {
        const std::vector<std::string> payloads = make_payloads(n);
        std::vector<Result<Symbol>> sequential;
        for (const std::string& p : payloads) sequential.push_back(encode_symbology(Symbology::Code128, p, options));
        // The platform's count, the smallest parallel count, and more processors than payloads.
        for (const std::size_t processors :
             {available_processor_count(), std::size_t{2}, std::size_t{8}, std::size_t{64}}) {
            SCOPED_TRACE(std::to_string(n) + " payloads, " + std::to_string(processors) + " processors");
            const std::vector<Result<Symbol>> batch = encode_batch(Symbology::Code128, payloads, options, processors);
            ASSERT_EQ(batch.size(), n);
            for (std::size_t i = 0; i < n; ++i) {
                SCOPED_TRACE("payload " + std::to_string(i));
                expect_same_result(batch[i], sequential[i]);
            }
        }
        if (n > 1) {
            EXPECT_FALSE(sequential.front().ok());
            EXPECT_EQ(sequential.back().error().kind, EncodeError::Kind::InvalidCharacter);
        }
    }
    EXPECT_TRUE(encode_batch(Symbology::Code128, std::vector<std::string>{}, options).empty());
}

// One entry per item, recording which thread produced it.
struct Produced {
    std::size_t index;
    std::thread::id thread;
};

TEST(BatchWorkers, OneWorkerPerRunResultsInRunOrder) {
    const BatchPlan plan = plan_batch(33, 8);  // six runs of 5, one of 3
    // Later runs finish first, so joining in run order is what keeps the order.
    const auto work = [plan](std::size_t first, std::size_t count) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * (plan.runs - first / plan.run_length)));
        std::vector<Produced> out;
        for (std::size_t i = 0; i < count; ++i) out.push_back({first + i, std::this_thread::get_id()});
        return out;
    };
    const std::vector<Produced> out = run_batch_workers<Produced>(33, plan, work);
    ASSERT_EQ(out.size(), 33u);
    std::set<std::thread::id> threads;
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].index, i);
        EXPECT_NE(out[i].thread, std::this_thread::get_id()) << "the calling thread only starts and waits";
        threads.insert(out[i].thread);
        // Items of one run come from one thread.
        if (i % plan.run_length != 0) {
            EXPECT_EQ(out[i].thread, out[i - 1].thread);
        }
    }
    EXPECT_EQ(threads.size(), 7u);
}

TEST(BatchWorkers, AWorkerFailureEndsTheCallerAfterEveryWorkerHasEnded) {
    const BatchPlan plan = plan_batch(40, 4);  // four runs of 10
    std::atomic<int> finished{0};
    const auto work = [&finished](std::size_t first, std::size_t count) {
        if (first == 10) throw InternalError("broken invariant");
        // A slow worker: the caller must still wait for it before it fails.
        if (first == 30) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished.fetch_add(1);
        return std::vector<int>(count, 1);
    };
    try {
        (void)run_batch_workers<int>(40, plan, work);
        FAIL() << "a worker's internal failure must end the caller";
    } catch (const InternalError& e) {
        EXPECT_STREQ(e.what(), "worker thread panicked");
        EXPECT_EQ(finished.load(), 3);
    }
}

}  // namespace
}  // namespace orvantis
