#include "online/LeaderboardPresenter.h"

namespace twinfall {

namespace {
LeaderboardPresenter* installed = nullptr;
}

LeaderboardPresenter* LeaderboardPresenter::Installed() { return installed; }

void LeaderboardPresenter::Install(LeaderboardPresenter* presenter) { installed = presenter; }

void LeaderboardPresenter::Uninstall(LeaderboardPresenter* presenter) {
    if (installed == presenter) installed = nullptr;
}

}  // namespace twinfall
