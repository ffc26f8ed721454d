// pizzeria-services: runs the server until SIGINT or SIGTERM, or runs one admin command.
#include <csignal>
#include <iostream>
#include <mutex>

#include "admin_cli.h"
#include "pizzeria_services/services_server.h"

namespace {

int Serve(pizzeria_services::ServicesConfig config) {
    // Block the stop signals before any thread starts, so that only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    static std::mutex logMutex;
    config.log = [](std::string_view line) {
        std::lock_guard<std::mutex> lock(logMutex);
        std::clog << line << std::endl;
    };
    pizzeria_services::ServicesServer server;
    if (!server.Start(config)) {
        std::cerr << "pizzeria-services: " << server.LastError() << "\n";
        return 1;
    }
    std::cout << server.BaseUrl() << std::endl;  // scripts read the address from the first line
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Alone, --version prints the program's; after set-message it is the message's version number.
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "pizzeria-services " PIZZERIA_VERSION "\n";
        return 0;
    }
    pizzeria_services::AdminCli cli(std::cin, std::cout, std::cerr, Serve);
    return cli.Run(args);
}
