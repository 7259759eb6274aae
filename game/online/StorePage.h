#pragma once
// The game's page in the platform store: the store app's own address and the store's web page, both
// built from build settings, and how an address is opened.

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Application;
}

namespace twinfall {

class StorePage {
public:
    StorePage() = delete;

    /// The id the store knows the game by (build setting TWINFALL_APPLICATION_ID).
    static std::string ApplicationId();
    /// The store's web host (build setting TWINFALL_STORE_WEB_HOST).
    static std::string WebHost();
    /// "market://details?id=" and the application id: the page in the store app.
    static std::string StoreAddress();
    /// "http://", the web host, "/store/apps/details?id=" and the application id: the page on the web.
    static std::string WebAddress();

    /// Whether the system has a handler for an address scheme such as "market".
    using SchemeCheck = std::function<bool(std::string_view scheme)>;
    /// Replaces the check (DesktopHasSchemeHandler unless replaced); an empty check leaves every
    /// address to the application alone.
    static void SetSchemeCheck(SchemeCheck check);
    /// Opens `url` through `app`. False when the application cannot open it and, for a scheme other
    /// than http and https, when the check finds no handler for the scheme: a desktop opener reports
    /// success even when nothing will handle the address. Never throws: an error raised on the way
    /// is logged with the address and reported as a failure, so that the next address is still tried.
    static bool Open(engine::Application& app, const std::string& url);
    /// Asks the desktop for the default handler of `scheme` (xdg-mime, started without a shell, given
    /// two seconds). False when there is none, when the question cannot be asked, and for a scheme
    /// that is not made of letters, digits, '+', '-' and '.'.
    static bool DesktopHasSchemeHandler(std::string_view scheme);
};

}  // namespace twinfall
