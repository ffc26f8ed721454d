#pragma once
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "pizzeria_services/services_config.h"

namespace pizzeria_services {

// The pizzeria-services command line: with no command (or "serve") it runs the server through `serve`; the
// other commands work on the database directly and may run while a server uses the same file.
class AdminCli {
  public:
    using Serve = std::function<int(const ServicesConfig&)>;

    AdminCli(std::istream& in, std::ostream& out, std::ostream& err, Serve serve)
        : in_(in), out_(out), err_(err), serve_(std::move(serve)) {}

    int Run(const std::vector<std::string>& args);  // the process exit status
    static std::string Usage();

  private:
    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
    Serve serve_;
};

}  // namespace pizzeria_services
