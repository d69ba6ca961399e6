#pragma once

#include <string>

// The program's options: --help (accepted, never acted on), --config FILE
// and --input FILE.
class CommandLine {
public:
    // Parse errors (an unknown option, a missing value) throw.
    CommandLine(int argc, char* argv[]);

    bool HasInput() const { return m_hasInput; }
    const std::string& Input() const { return m_input; }

    // The --config file when it exists, else "./config.lua" when that
    // exists, else "" (no configuration file).
    std::string ConfigurationFile() const;

private:
    bool m_hasInput = false;
    std::string m_input;
    bool m_hasConfig = false;
    std::string m_config;
};
