#include "app/Driver.h"
#include "app/FatalSignalHandler.h"
#include "app/StopSignalHandler.h"
#include "common/Log/Log.h"

int main(int argc, char* argv[]) {
    FatalSignalHandler::Install();
    StopSignalHandler::Install();
    bool succeeded = mainproc(argc, argv);
    CommonUtils::Log::Shutdown();
    return succeeded ? 0 : 1;
}
