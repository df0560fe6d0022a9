// The diagnosis search of the case form (searchDiagnoses, as the diagnosis workspace calls
// it on every keystroke) over a generated catalogue of 16 000 codes with Russian titles,
// beside `grep -c -i -F` counting the same query in the same titles (one per line) in the
// same run, in the Russian UTF-8 locale so that grep folds Cyrillic case as the search does.
//
// grep's time is its run on the titles less its run on an empty file (paired runs, the
// empty one first), which leaves out starting the process. Ours and grep take turns
// repetition by repetition. Ratio ours ÷ grep per repetition, one result per query; goal
// ≤ 2 and under 16 ms per query (one frame while typing).
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "routing/diagnosis_search.h"
#include "routing/icd10_catalog.h"
#include "support/bench_timing.h"
#include "support/result_lines.h"
#include "support/scratch_folder.h"
#include "support/tool_timer.h"

using namespace varnholt;

namespace {

constexpr int kCodes = 16'000;
constexpr int kRepetitions = 15;
constexpr double kGoal = 2.0;
constexpr double kFrameMs = 16.0;

/// Queries as a doctor types them: code prefixes in either case, Cyrillic words in
/// capitals, lower and mixed case, a phrase, blanks, and a query nothing matches.
const std::vector<std::string> kQueries = {"M5", "m51.1", "ГРЫЖА", "диск", "Поясничного отдела", "с РаДиКуЛоПаТиЕй",
                                           " ",  "z99.9"};

const std::vector<std::string> kConditions = {
    "Поражение", "Грыжа",      "Перелом", "Стеноз",    "Новообразование", "Кровоизлияние",  "Дегенерация",
    "Смещение",  "Воспаление", "Вывих",   "Сдавление", "Деформация",      "Нестабильность", "Киста"};
const std::vector<std::string> kOrgans = {
    "межпозвоночного диска",    "тела позвонка",  "спинного мозга", "головного мозга", "нервного корешка",
    "дугоотростчатого сустава", "оболочек мозга", "желтой связки",  "крестца",         "копчика"};
const std::vector<std::string> kSites = {"шейного отдела",     "грудного отдела",
                                         "поясничного отдела", "пояснично-крестцового отдела",
                                         "других отделов",     "неуточненной локализации"};
const std::vector<std::string> kQualifiers = {
    "с радикулопатией",  "с миелопатией",  "без неврологических нарушений", "неуточненное",
    "другое уточненное", "травматическое", "с болевым синдромом",           "врожденное"};

/// 16 000 codes in ascending order (a category of a letter and two digits, then some of
/// its subcodes .0 … .9), each with a title of three or four pieces, and one range
/// heading per letter, which the search must skip. Deterministic: a fixed seed.
ICD10Catalog makeCatalogue() {
    std::mt19937 random(20'261'220);
    const auto pick = [&](const std::vector<std::string>& words) { return words[random() % words.size()]; };
    ICD10Catalog catalog;
    int codes = 0;
    for (const char letter : std::string("ABCDEFGHIJKLMNOPQRSTVWXYZ")) {
        catalog.titles.emplace(fmt::format("{}00-{}99", letter, letter), "Рубрики раздела " + pick(kConditions));
        for (int category = 0; category < 100 && codes < kCodes; ++category) {
            const std::string code = fmt::format("{}{:02}", letter, category);
            std::string title = pick(kConditions) + " " + pick(kOrgans) + " " + pick(kSites);
            catalog.titles.emplace(code, title);
            ++codes;
            const int subcodes = 4 + int(random() % 7);
            for (int sub = 0; sub < subcodes && codes < kCodes; ++sub, ++codes)
                catalog.titles.emplace(fmt::format("{}.{}", code, sub), title + " " + pick(kQualifiers));
        }
    }
    if (codes != kCodes) throw std::runtime_error("the generator made too few codes");
    return catalog;
}

/// Wall seconds of one grep run, its count written to `output` (grep stops at the first
/// match when it writes to /dev/null); 0 (a count above zero) and 1 (none) are both
/// answers.
double grepSeconds(const std::string& query, const std::filesystem::path& titles, const std::filesystem::path& output) {
    const auto start = BenchClock::now();
    const int status = runTool({"grep", "-c", "-i", "-F", "--", query, titles.string()}, output.string());
    const double seconds = secondsSince(start);
    if (status != 0 && status != 1) throw std::runtime_error("grep failed with status " + std::to_string(status));
    return seconds;
}

std::string firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

int main() {
    try {
        // grep folds case by the locale; the search folds Cyrillic as Russian text.
        if (setenv("LC_ALL", "ru_RU.UTF-8", 1) != 0) throw std::runtime_error("could not set the locale for grep");
        const ScratchFolder scratch;
        const ICD10Catalog catalog = makeCatalogue();
        const std::filesystem::path titles = scratch.path() / "titles.txt";
        const std::filesystem::path empty = scratch.path() / "empty.txt";
        const std::filesystem::path count = scratch.path() / "count.txt";
        std::size_t bytes = 0;
        {
            std::ofstream out(titles, std::ios::binary);
            for (const auto& [code, title] : catalog.titles) {
                out << title << '\n';
                bytes += title.size() + 1;
            }
            std::ofstream{empty, std::ios::binary};
        }
        fmt::print("Diagnosis search over {} keys ({} codes and {} range headings), titles {:.2f} MB\n",
                   catalog.titles.size(), kCodes, catalog.titles.size() - kCodes, bytes / 1e6);

        std::vector<BenchResult> results;
        std::vector<double> oursMedians;
        for (const std::string& query : kQueries) {
            BenchResult result{fmt::format("diagnosis search of \"{}\" in {} codes", query, kCodes),
                               "grep -c -i -F in the titles less on an empty file",
                               {},
                               kGoal};
            std::vector<double> ours, grep, grepEmpty;
            std::size_t answers = 0;
            for (int repetition = 0; repetition < kRepetitions; ++repetition) {
                const auto start = BenchClock::now();
                answers = searchDiagnoses(catalog, query).size();
                ours.push_back(secondsSince(start));
                const double base = grepSeconds(query, empty, count);
                const double full = grepSeconds(query, titles, count);
                grepEmpty.push_back(base);
                grep.push_back(full - base);
                result.ratios.push_back(ours.back() / grep.back());
            }
            oursMedians.push_back(median(ours) * 1e3);
            fmt::print(
                "  \"{}\": ours {:.2f} ms ({} answers), grep {:.2f} ms ({} titles), on an empty file {:.2f} ms\n",
                query, median(ours) * 1e3, answers, median(grep) * 1e3, firstLine(count), median(grepEmpty) * 1e3);
            results.push_back(std::move(result));
        }
        for (const BenchResult& result : results) printResult(result);
        const double slowest = *std::max_element(oursMedians.begin(), oursMedians.end());
        fmt::print("  ours per query: median {:.2f} ms, slowest query {:.2f} ms (goal under {:.0f} ms): {}\n",
                   median(oursMedians), slowest, kFrameMs, slowest < kFrameMs ? "met" : "not met");
    } catch (const std::exception& error) {
        fmt::print(stderr, "diagnosis_search_bench: {}\n", error.what());
        return 1;
    }
    return 0;
}
