// The fuzz target's seed corpus, replayed as an ordinary test: every seed keeps every
// invariant of the fuzz case, and the seeds reach a successful encode for every id.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "tests/fuzz/fuzz_case.h"

namespace orvantis {
namespace {

namespace fs = std::filesystem;

TEST(FuzzCorpus, EverySeedKeepsTheInvariantsAndEveryIdEncodes) {
    const fs::path dir = fs::path(ORVANTIS_SOURCE_DIR) / "tests" / "fuzz" / "corpus";
    std::set<std::uint32_t> encoded;
    std::size_t seeds = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> input{std::istreambuf_iterator<char>(file), {}};
        ++seeds;
        EXPECT_EQ(fuzz::run_fuzz_case(input.data(), input.size()), "");
        std::uint32_t id = 0;
        if (fuzz::fuzz_case_encodes(input.data(), input.size(), id)) encoded.insert(id);
    }
    EXPECT_GE(seeds, SYMBOLOGY_COUNT);
    for (const SymbologyInfo& row : SYMBOLOGIES)
        EXPECT_TRUE(encoded.contains(symbology_id(row.id))) << "no seed encodes " << row.code;
}

}  // namespace
}  // namespace orvantis
