#pragma once

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace VytBench {

// The command line of a bench program that reads one PDF: its file names in
// order, and the options it takes among "--password P", "--config FILE",
// "--page N" (1-based) and switches without a value.
struct ProgramArguments {
    std::vector<std::string> files;
    std::string password;
    bool hasPassword = false;
    std::string config;
    int page = 0;
    std::set<std::string> switches;
    // The values of the other value options, by option: one for Parse's,
    // several for ParseWithValues' options of several values.
    std::map<std::string, std::vector<std::string>> values;

    const std::string* passwordOrNull() const { return hasPassword ? &password : nullptr; }
    bool has(const std::string& flag) const { return switches.count(flag) != 0 || values.count(flag) != 0; }
    const std::string* valueOf(const std::string& option) const {
        auto found = values.find(option);
        return found != values.end() && !found->second.empty() ? &found->second.front() : nullptr;
    }

    // As Parse, for programs whose options take `counts` values each
    // ("--box" 2, ...); "--config FILE" among them fills `config` too.
    bool ParseWithValues(int argc, char** argv, size_t fileCount, const std::map<std::string, size_t>& counts,
                         const std::set<std::string>& flags) {
        for (int i = 1; i < argc; ++i) {
            const std::string argument = argv[i];
            auto option = counts.find(argument);
            if (option != counts.end()) {
                if (static_cast<size_t>(i) + option->second >= static_cast<size_t>(argc))
                    return false;
                std::vector<std::string>& taken = values[argument];
                taken.clear();
                for (size_t k = 0; k < option->second; ++k)
                    taken.push_back(argv[++i]);
                if (argument == "--config")
                    config = taken.front();
            } else if (flags.count(argument)) {
                switches.insert(argument);
            } else if (files.size() < fileCount) {
                files.push_back(argument);
            } else {
                return false;
            }
        }
        return files.size() == fileCount;
    }

    // False, for the usage line, unless there are exactly `fileCount` names
    // and every option is one of `options` (value options) or `flags`, with
    // a page between 1 and 1,000,000.
    bool Parse(int argc, char** argv, size_t fileCount, const std::set<std::string>& options,
               const std::set<std::string>& flags) {
        std::map<std::string, size_t> counts;
        for (const std::string& option : options)
            counts[option] = 1;
        if (!ParseWithValues(argc, argv, fileCount, counts, flags))
            return false;
        // The three common options live in their own fields, not in `values`.
        values.erase("--config");
        auto given = values.find("--password");
        if (given != values.end()) {
            password = given->second.front();
            hasPassword = true;
            values.erase(given);
        }
        given = values.find("--page");
        if (given != values.end()) {
            const std::string number = given->second.front();
            values.erase(given);
            char* end = nullptr;
            const long value = std::strtol(number.c_str(), &end, 10);
            if (number.empty() || !end || *end || value < 1 || value > 1000000)
                return false;
            page = static_cast<int>(value);
        }
        return true;
    }
};

} // namespace VytBench
