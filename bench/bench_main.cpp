// Runs every benchmark, then prints each figure beside its peers of the same run: time per
// item (pixel or sample) and the ratio to the kit's own figure.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {
void register_blit_benchmarks();
void register_sound_benchmarks();
void register_load_benchmarks();
}  // namespace bench

namespace {

// One finished run cut down to what the closing table prints; its group is the key it is filed
// under in groups_.
struct Figure {
    std::string subject;
    double ns_per_item;  // 0 when the benchmark counts no items
    double real_ms;
    std::map<std::string, double> counters;
};

class PairingReporter : public benchmark::ConsoleReporter {
  public:
    // Prints the usual console lines first, then files the same runs by group for Finalize. The
    // library calls this as results come in, so the members gather figures across calls.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregates such as a mean or median are dropped along with failed runs, so they do
            // not appear as extra peers.
            if (run.error_occurred || run.run_type != Run::RT_Iteration) {
                continue;
            }
            const std::string name = run.benchmark_name();
            // The last slash splits the name: "copy: full screen/memcpy" gives the group "copy:
            // full screen" and the subject "memcpy". A name without a slash becomes its own group
            // with an empty subject.
            const std::size_t cut = name.rfind('/');
            const std::string group = cut == std::string::npos ? name : name.substr(0, cut);
            Figure figure;
            figure.subject = cut == std::string::npos ? "" : name.substr(cut + 1);
            const auto rate = run.counters.find("items_per_second");
            // The rate is turned into time: 2e9 items a second become 0.5 ns an item. A 0 sends
            // Finalize to the milliseconds line unless the sound counters are set.
            figure.ns_per_item =
                rate != run.counters.end() && rate->second.value > 0 ? 1e9 / rate->second.value : 0;
            // The adjusted time is in the run's own unit, and the multipliers are units per
            // second: 2,500,000 ns * 1e3 / 1e9 = 2.5 ms.
            figure.real_ms = run.GetAdjustedRealTime() *
                             benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                             benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& c : run.counters) {
                figure.counters[c.first] = c.second.value;
            }
            // The map sorts its keys, so order_ notes a group when it is first seen and the table
            // follows the running order.
            if (groups_.find(group) == groups_.end()) {
                order_.push_back(group);
            }
            groups_[group].push_back(figure);
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nEach figure beside its peers (same run; ratio = figure / kit):\n");
        for (const std::string& group : order_) {
            std::printf("%s\n", group.c_str());
            const std::vector<Figure>& figures = groups_[group];
            // Stays 0 when the group has no kit entry or that entry counts no items, and then no
            // ratio is printed. With repetitions the last kit run is the one used.
            double kit = 0;
            for (const Figure& f : figures) {
                if (f.subject == "kit") {
                    kit = f.ns_per_item;
                }
            }
            for (const Figure& f : figures) {
                // A benchmark that sets cpu_ns_per_sample must set core_share_pct as well, because
                // at() throws on a missing key.
                if (f.counters.count("cpu_ns_per_sample") != 0) {
                    std::printf("  %-24s %9.3f ns CPU a sample, %.3f%% of a core at 22050 Hz\n",
                                f.subject.c_str(), f.counters.at("cpu_ns_per_sample"),
                                f.counters.at("core_share_pct"));
                } else if (f.ns_per_item > 0) {
                    std::printf("  %-24s %9.3f ns an item", f.subject.c_str(), f.ns_per_item);
                    if (kit > 0 && f.subject != "kit") {
                        std::printf("   kit / this = %.2f", kit / f.ns_per_item);
                    }
                    std::printf("\n");
                } else {
                    std::printf("  %-24s %9.2f ms", f.subject.c_str(), f.real_ms);
                    if (f.counters.count("surfaces") != 0) {
                        std::printf(", %.0f surfaces", f.counters.at("surfaces"));
                    }
                    std::printf("\n");
                }
            }
        }
    }

  private:
    std::vector<std::string> order_;
    std::map<std::string, std::vector<Figure>> groups_;
};

}  // namespace

int main(int argc, char** argv) {
    bench::register_blit_benchmarks();
    bench::register_sound_benchmarks();
    bench::register_load_benchmarks();
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken the library's own flags out of argv, so whatever is left is
    // unknown and ends the program before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    PairingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
