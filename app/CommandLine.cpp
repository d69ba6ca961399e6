/*
 * Parses the options once, in the constructor, and keeps each value beside a flag that tells a
 * missing option from an empty one. ConfigurationFile looks at the disk on every call, so its
 * answer follows the files present at that moment.
 */
#include "app/CommandLine.h"

#include "common/Exception.h"

#include <boost/filesystem.hpp>
#include <boost/program_options.hpp>

namespace {

const char DefaultConfigurationFile[] = "./config.lua";

// Anything the file system has under that name counts, a folder too.
bool exists(const std::string& name) {
    // With an error code passed in, a lookup that fails gives false instead of throwing.
    boost::system::error_code error;
    return boost::filesystem::exists(name, error);
}

} // namespace

CommandLine::CommandLine(int argc, char* argv[]) {
    VYT_TRY {
        namespace po = boost::program_options;
        po::options_description description("Allowed options");
        description.add_options()
            ("help", "produce help message")
            ("config", po::value<std::string>(), "set config file")
            ("input", po::value<std::string>(), "set input file");
        po::variables_map values;
        po::store(po::parse_command_line(argc, argv, description), values);
        po::notify(values);
        if (values.count("input")) {
            m_hasInput = true;
            m_input = values["input"].as<std::string>();
        }
        if (values.count("config")) {
            m_hasConfig = true;
            m_config = values["config"].as<std::string>();
        }
    }
    VYT_CATCH
}

// A --config file that does not exist raises no error: the default file is tried as if the option
// were absent.
std::string CommandLine::ConfigurationFile() const {
    VYT_TRY {
        if (m_hasConfig && exists(m_config))
            return m_config;
        if (exists(DefaultConfigurationFile))
            return DefaultConfigurationFile;
        return std::string();
    }
    VYT_CATCH
}
