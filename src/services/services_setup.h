#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/http.h"
#include "platform/render/geometry.h"
#include "platform/world.h"


namespace pizzeria {

struct ServicesOptions {
    std::string dataDir;      // the embedded server keeps its database here
    std::string servicesUrl;  // another pizzeria-services; empty: start the embedded one
    std::string titleId;      // set: accounts and the leaderboard use the hosted backend of this title
    bool offline = false;     // every service off; every call fails quietly
    bool houseAds = true;     // desktop house ads; false: no advertising
    std::function<platform::render::PixelImage(const std::string& bytes)> decodeImage;  // e.g. the SDL2_image one
};

// What runs behind the online services; stopping it (destruction) uninstalls them.
class ServicesRuntime {
public:
    ~ServicesRuntime();
    const std::string& servicesBase() const { return base_; }  // configuration and forms; empty when offline
    const std::string& backendBase() const { return backend_; }
    bool embedded() const { return server_ != nullptr; }
    // Whether a request to the services or the backend is still on its way (scripts wait for the answers).
    bool Busy() const;

private:
    friend std::unique_ptr<ServicesRuntime> InstallServices(platform::World&, const ServicesOptions&);
    struct Server;
    std::unique_ptr<Server> server_;
    std::shared_ptr<platform::HttpClient> http_;
    std::string base_, backend_;
};

// Installs the HTTP client, the backend client, the ad SDK, the review service and the URL opener, sets the
// addresses of the remote configuration, the web forms and the store page, and polls them every frame.
std::unique_ptr<ServicesRuntime> InstallServices(platform::World& world, const ServicesOptions& options);

}  // namespace pizzeria
