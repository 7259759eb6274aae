// The online glue as the log shows it: the main menu's sign-in with the local and the offline
// provider, each way the credential sign-in can end, the dependency check, and secrets kept out of
// every line.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "MenuTestSupport.h"
#include "core/AppSettings.h"
#include "core/PlayerSettings.h"
#include "online/LocalGameService.h"
#include "online/OnlineServices.h"
#include "online/Social.h"

namespace twinfalltest {
namespace {

using twinfall::AuthenticationService;
using twinfall::LocalGameService;
namespace StoredKey = twinfall::StoredKey;

/// An authentication service that ends every credential sign-in the way the test says, on a thread of
/// its own as a remote one would.
class ScriptedAuthentication : public AuthenticationService {
public:
    // Set this before the sign-in starts: the call copies it for its thread, so a later change
    // does not reach a sign-in already under way.
    SignInResult result;
    DependencyStatus status = DependencyStatus::Available;
    // Filled on the calling thread, before the worker starts, so a test can tell from it whether a
    // credential sign-in was tried at all.
    std::vector<Credential> credentials;

    // The status is copied into the work, so the thread never reads a field that the test might be
    // changing.
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override {
        Run([done, s = status] { done(s); });
    }
    void SignInWithCredentialAsync(const Credential& credential, std::function<void(const SignInResult&)> done) override {
        credentials.push_back(credential);
        Run([done, r = result] { done(r); });
    }
    // Returns once the started callbacks have run, so tests call it before they read the log.
    // Clearing the list lets it be called again, as the destructor does; joining the same thread
    // twice would throw.
    void Join() {
        for (auto& t : threads_) t.join();
        threads_.clear();
    }
    // A std::thread destroyed while still joinable ends the program, so a test that returns early
    // through a failed assertion also needs this join.
    ~ScriptedAuthentication() override { Join(); }

private:
    void Run(std::function<void()> work) { threads_.emplace_back(std::move(work)); }
    std::vector<std::thread> threads_;
};

// Returns copies of the lines, so the result stays valid when the capture is cleared or goes away.
std::vector<engine::LogLine> Errors(const engine::LogCapture& log) {
    std::vector<engine::LogLine> out;
    for (const auto& l : log.lines()) {
        if (l.error) out.push_back(l);
    }
    return out;
}

// The services are reached through global pointers, and the providers in these tests are local
// variables. Each test that calls Use therefore calls Restore before its provider goes out of
// scope.
class OnlineTest : public MenuTest {
protected:
    /// Routes the game service to `provider` for the rest of the test.
    void Use(LocalGameService& provider) {
        twinfall::GameServiceClient::SetInstance(&provider);
        twinfall::Social::SetActive(&provider);
        AuthenticationService::SetDefaultInstance(&provider.Authentication());
    }
    /// Puts the fixture's services back before a local provider of the test goes away.
    void Restore(LocalGameService& provider) {
        // The wait comes first, so that callbacks still running finish against the services they
        // started with.
        provider.Authentication().WaitUntilIdle();
        FreshMenuProcess(&service, &authentication, [](std::string_view) { return true; });
    }
};

TEST_F(OnlineTest, TheMainMenuSignsTheLocalPlayerInToBothServices) {
    LocalGameService provider({.playerName = "Ann", .playerId = "42"});
    Use(provider);
    engine::LogCapture log;
    Open(SceneName::StartGameUI);
    // The credential sign-in ends on another thread; without this wait the success line might not
    // be in the log yet.
    provider.Authentication().WaitUntilIdle();

    EXPECT_EQ(log.Count("User signed in successfully: Ann (42)"), 1);
    EXPECT_EQ(log.Count("Score added"), 1);
    EXPECT_TRUE(Errors(log).empty());
    // The code was good once: a second credential sign-in with it would fail.
    EXPECT_EQ(provider.GetServerAuthCode(), "");
    Restore(provider);
}

TEST_F(OnlineTest, OfflineNoCredentialSignInIsTriedAndEveryReportFails) {
    ScriptedAuthentication scripted;
    // Only the authentication is replaced; the fixture's own game service stays, and its login
    // fails. The scripted service is there to show that no credential reaches it.
    AuthenticationService::SetDefaultInstance(&scripted);
    engine::LogCapture log;
    Open(SceneName::StartGameUI);
    Tap("StartButton");
    ASSERT_EQ(SceneName(), SceneName::GameScene);
    runner.Seconds(3.0);
    // Read before the menu opens again, while the game scene and its label still exist.
    const std::string scoreLabel = runner.LabelText("ScoreText");
    Open(SceneName::StartGameUI);
    scripted.Join();

    EXPECT_TRUE(scripted.credentials.empty());
    EXPECT_EQ(log.Count("Login failed"), 1);
    EXPECT_EQ(log.Count("Score failed"), 3);  // menu, game, menu
    EXPECT_EQ(log.Count("Score added"), 0);
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(Errors(log).empty()) << Errors(log).front().text;
    // Play is the same without the service: points came in during the three seconds.
    EXPECT_NE(scoreLabel, "points 0");
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test.
    EXPECT_EQ(scoreLabel.rfind("points ", 0), 0u) << scoreLabel;
    // The scripted service is local to this test, so the global pointer is moved off it before it
    // is destroyed.
    AuthenticationService::SetDefaultInstance(&authentication);
}

TEST_F(OnlineTest, EachEndOfTheCredentialSignInWritesItsOwnLine) {
    struct Case {
        const char* name;
        AuthenticationService::SignInResult result;
        const char* line;
        bool error;
    };
    AuthenticationService::SignInResult cancelled;
    cancelled.cancelled = true;
    AuthenticationService::SignInResult faulted;
    faulted.faulted = true;
    faulted.error = "The service is not reachable (code 17)";
    // Copied from the cancelled result and then marked as failed too, so it has both flags set and
    // no error text.
    AuthenticationService::SignInResult bothFlags = cancelled;
    bothFlags.faulted = true;  // cancelled is tested first
    AuthenticationService::SignInResult succeeded;
    succeeded.user = {"Ann", "42"};
    const Case cases[] = {
        {"cancelled", cancelled, "The credential sign-in was cancelled.", true},
        {"cancelled and failed", bothFlags, "The credential sign-in was cancelled.", true},
        {"failed", faulted, "The credential sign-in encountered an error: The service is not reachable (code 17)", true},
        {"succeeded", succeeded, "User signed in successfully: Ann (42)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedAuthentication scripted;
        scripted.result = c.result;
        LocalGameService provider({.playerName = "Ann", .playerId = "42"});
        Use(provider);
        // Must follow Use, which installs the provider's own authentication. The provider still
        // signs the player in and issues the code; the credential step goes to the script.
        AuthenticationService::SetDefaultInstance(&scripted);
        engine::LogCapture log;
        Open(SceneName::StartGameUI);
        scripted.Join();

        ASSERT_EQ(scripted.credentials.size(), 1u);
        EXPECT_EQ(scripted.credentials[0].provider, "game-service");
        EXPECT_FALSE(scripted.credentials[0].serverAuthCode.empty());
        ASSERT_EQ(log.Count(c.line), 1);
        // The count above checks the wording; this loop checks that the line was written at the
        // right level.
        for (const auto& l : log.lines()) {
            if (l.text == c.line) {
                EXPECT_EQ(l.error, c.error);
            }
        }
        EXPECT_EQ(Errors(log).size(), c.error ? 1u : 0u);
        // The menu is left before the services it worked with are swapped and the local ones
        // destroyed.
        runner.Load(SceneName::Info);
        Restore(provider);
    }
}

TEST_F(OnlineTest, AnUnresolvedDependencyIsOneErrorLineAndTheSignInGoesOn) {
    LocalGameService provider({.playerName = "Ann", .playerId = "42"});
    Use(provider);
    // Set before the menu opens, so that the dependency check already finds it.
    provider.Authentication().SetDependencyStatus(AuthenticationService::DependencyStatus::UnavailableMissing);
    engine::LogCapture log;
    Open(SceneName::StartGameUI);
    provider.Authentication().WaitUntilIdle();

    EXPECT_EQ(log.Count("Could not resolve all authentication service dependencies: UnavailableMissing"), 1);
    EXPECT_EQ(Errors(log).size(), 1u);
    EXPECT_EQ(log.Count("User signed in successfully: Ann (42)"), 1);
    Restore(provider);
}

TEST_F(OnlineTest, NoLineEverShowsTheServerAuthorisationCode) {
    /// Keeps the codes the glue reads, to look for them in the log afterwards.
    struct Recording : LocalGameService {
        using LocalGameService::LocalGameService;
        std::vector<std::string> codes;
        // Passes the call on and keeps what came back, so the test knows the very codes the glue
        // received without asking for one itself.
        std::string GetServerAuthCode() override {
            codes.push_back(LocalGameService::GetServerAuthCode());
            return codes.back();
        }
    };
    Recording provider({.playerName = "Ann", .playerId = "42"});
    Use(provider);
    engine::Log::SetVerbose(true);  // the client's own debug lines too
    engine::LogCapture log;
    Open(SceneName::StartGameUI);
    // The first sign-in finishes before the second begins, so each code belongs to one complete
    // sign-in.
    provider.Authentication().WaitUntilIdle();
    Open(SceneName::StartGameUI);  // a second sign-in issues a second code
    provider.Authentication().WaitUntilIdle();
    engine::Log::SetVerbose(false);

    ASSERT_EQ(provider.codes.size(), 2u);
    // Counting the client's debug lines proves that they were part of the search; with the verbose
    // log off, the test could pass without having looked at them.
    int debugLines = 0;
    for (const auto& line : log.lines()) {
        if (line.text.rfind("Local game service:", 0) == 0) ++debugLines;
        for (const std::string& code : provider.codes) {
            ASSERT_FALSE(code.empty());
            EXPECT_EQ(line.text.find(code), std::string::npos) << line.text;
        }
    }
    EXPECT_GE(debugLines, 4) << "the client's debug log was on";
    EXPECT_EQ(log.Count("User signed in successfully: Ann (42)"), 2);
    Restore(provider);
}

TEST_F(OnlineTest, TheLocalPlayerIsTheSystemUserWithAnIdTheProviderKeeps) {
    // The process id keeps parallel runs apart. The test removes the folder but never creates it,
    // so the provider has to.
    const auto folder = std::filesystem::temp_directory_path() / ("twinfall-online-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::string file = (folder / twinfall::OnlineServices::kLocalDatabaseFile).string();
    std::string firstId;
    {
        // This provider is gone before the next one opens the same file, so an equal id can only
        // have come from the file.
        LocalGameService first({.databasePath = file});
        firstId = first.LocalPlayer().userId;
        EXPECT_EQ(first.LocalPlayer().displayName, LocalGameService::OperatingSystemUserName());
    }
    LocalGameService again({.databasePath = file});
    EXPECT_FALSE(firstId.empty());
    EXPECT_EQ(again.LocalPlayer().userId, firstId);
    // Without the shared database the id differs, which shows that it belongs to the table and not
    // to the user's name.
    LocalGameService elsewhere;
    EXPECT_NE(elsewhere.LocalPlayer().userId, firstId);
    std::filesystem::remove_all(folder);
}

TEST_F(OnlineTest, StartUpChoosesTheOfflineServiceOrTheLocalOneWithItsTableInTheDataFolder) {
    const auto waitForAuthentication = [] {
        // The cast gives null for an authentication service of another type, and then there is
        // nothing to wait for.
        if (auto* local = dynamic_cast<twinfall::LocalAuthenticationService*>(&AuthenticationService::DefaultInstance())) {
            local->WaitUntilIdle();
        }
    };
    engine::LogCapture log;
    twinfall::OnlineServices::SetUp(true, "");
    Open(SceneName::StartGameUI);
    Open(SceneName::GameScene);
    waitForAuthentication();
    EXPECT_EQ(log.Count("Login failed"), 1);
    EXPECT_EQ(log.Count("Score failed"), 2);
    for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("User signed in"), std::string::npos);

    const auto folder = std::filesystem::temp_directory_path() / ("twinfall-setup-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    // Cleared so that the counts below cover the local service alone.
    log.Clear();
    twinfall::OnlineServices::SetUp(false, folder.string());
    runner.store().SetInt(StoredKey::IsCloseRatingMenu, 1);
    Open(SceneName::StartGameUI);
    waitForAuthentication();
    Open(SceneName::GameScene);
    EXPECT_EQ(log.Count("Login OK"), 1);
    EXPECT_EQ(log.Count("Score added"), 2);
    // The id is made by the provider, so it is read back from the installed service. The cast
    // relies on SetUp(false, ...) having installed a LocalGameService.
    EXPECT_EQ(log.Count("User signed in successfully: " + LocalGameService::OperatingSystemUserName() + " (" +
                        static_cast<LocalGameService&>(twinfall::GameServiceClient::Instance()).LocalPlayer().userId + ")"),
              1);
    EXPECT_TRUE(std::filesystem::exists(folder / twinfall::OnlineServices::kLocalDatabaseFile));
    EXPECT_TRUE(Errors(log).empty());
    // The services are switched away from the local provider before its folder is deleted.
    FreshMenuProcess(&service, &authentication, [](std::string_view) { return true; });
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace twinfalltest
