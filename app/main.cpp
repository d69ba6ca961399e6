#include "app/Driver.h"
#include "app/FatalSignalHandler.h"
#include "common/Log/Log.h"

int main(int argc, char* argv[]) {
    FatalSignalHandler::Install();
    bool succeeded = mainproc(argc, argv);
    CommonUtils::Log::Shutdown();
    return succeeded ? 0 : 1;
}
