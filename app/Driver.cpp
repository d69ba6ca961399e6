/*
 * Runs a job from the command line to the end of its script. The order matters: the system service
 * provider is installed first, the script state is then loaded from the input and configuration
 * files, and the folders, log, colour manager and font manager are set up from its keys. The
 * managers are published through the configuration provider just before the script runs. Whatever
 * is thrown on the way ends in reportFailure and a false result.
 */
#include "app/Driver.h"

#include "app/ColorProfileSettings.h"
#include "app/CommandLine.h"
#include "app/ConfigReader.h"
#include "app/PosixSystemService.h"
#include "app/VytConfiguration.h"
#include "common/Exception.h"
#include "common/File/File.h"
#include "common/Log/Log.h"
#include "common/System/SystemService.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/FontManagement/FontManager.h"
#include "scripting/Lua/ConfigurationProvider.h"
#include "scripting/Lua/LuaVM.h"

#include <boost/filesystem.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <iostream>
#include <memory>

namespace {

const char ApplicationName[] = "VytUtils";

// Removes the per-run folder however the driver ends.
class TempFolderRemover {
public:
    TempFolderRemover() = default;
    TempFolderRemover(const TempFolderRemover&) = delete;
    TempFolderRemover& operator=(const TempFolderRemover&) = delete;
    // Runs on the early returns for bad input as well as after a failure.
    ~TempFolderRemover() { CommonUtils::SystemService::CleanMyTmpDirectory(true); }
};

// A lookup error counts as "not there", so an input path that cannot be examined is reported like
// a missing file.
bool exists(const std::string& name) {
    boost::system::error_code error;
    return boost::filesystem::exists(name, error);
}

// The whole text, frames included, goes to the log; standard error gets its
// first line, so that whoever ran the job sees why it failed. Before the log
// is set up standard error gets the whole text.
void reportFailure(int line, const std::string& text) {
    if (CommonUtils::Log::IsInitialized()) {
        // If logging itself throws, control falls through to the last line and standard error gets
        // the whole text.
        try {
            CommonUtils::Log::Error(__FILE__, line, "mainproc", "%s", text.c_str());
            // For "Exception: a\nb" this prints "Exception: a". Text without a line end gives
            // npos, and substr then takes all of it.
            std::cerr << text.substr(0, text.find('\n')) << std::endl;
            return;
        } catch (...) {
        }
    }
    std::cerr << text << std::endl;
}

} // namespace

bool mainproc(int argc, char* argv[]) {
    // Declared outside the try block, so the script state and this function's references to the
    // managers are released before the folder is removed.
    TempFolderRemover removeTempFolder;
    try {
        xercesc::XMLPlatformUtils::Initialize();
        CommonUtils::SystemService::SetApplicationName(ApplicationName);
        // Lives as long as the process: the fatal-signal handler may still
        // need the provider after the driver has returned.
        static Tovarn::Services::Posix::PosixSystemService systemService;
        CommonUtils::SystemService::SetProvider(&systemService);

        CommandLine commandLine(argc, argv);
        if (!commandLine.HasInput()) {
            std::cerr << "No input file parameter." << std::endl;
            return true;
        }
        const std::string& input = commandLine.Input();
        if (!exists(input)) {
            std::cerr << "Can't open input file: " << input << std::endl;
            return true;
        }

        Lua::LuaVM vm;
        // The configuration keys can be read from here on; the log file name is one of them, so
        // failures up to Log::Init go to standard error.
        vm.initialize(input, commandLine.ConfigurationFile());
        ConfigReader config(vm);

        std::string binDirectory = config.GetString("config.bin", ".");
        std::string tempDirectory = config.GetString("config.temp", ".");
        CommonUtils::SystemService::SetBinDirectory(binDirectory);
        CommonUtils::SystemService::SetTempDirectory(tempDirectory);

        std::string logFile = config.GetString("config.log.file", "./VytUtils.log");
        // The configured path is split because Init takes folder and file name apart.
        CommonUtils::Log::Init(CommonUtils::File::GetDirectory(logFile), CommonUtils::File::GetFileName(logFile));

        std::shared_ptr<ZRN::ColorManager> colorManager = ColorProfileSettings::Read(config).CreateColorManager();

        std::shared_ptr<ZRN::FontManager> fontManager = ZRN::FontManager::Create();
        std::string fontsDir = config.GetString("config.fonts.fontsDir", "");
        if (!fontsDir.empty())
            fontManager->LoadFontDirectory(fontsDir);
        std::string cmapDir = config.GetString("config.fonts.cmapDir", "");
        if (!cmapDir.empty())
            fontManager->InitTables(cmapDir);

        std::string luaFile = config.GetString("params.lua_file", "");
        // Must come before execFile: the script runs with the managers registered here, their
        // configured profiles, fonts and cmaps already requested.
        Lua::ConfigurationProvider::setConfiguration(std::make_shared<VytConfiguration>(colorManager, fontManager));
        vm.execFile(luaFile);
        return true;
    } catch (const std::exception& e) {
        // The line passed on is that of this handler, not of the throw; where the failure arose
        // has to come from the exception's text.
        reportFailure(__LINE__, std::string("Exception: ") + e.what());
        return false;
    } catch (...) {
        reportFailure(__LINE__, "Unknown Exception");
        return false;
    }
}
