#pragma once
// A scene opened directly skips the start-up, which starts the outside services.

namespace app {

// Starts the two analytics providers, so what the scene reports is not dropped, and with
// `withAds` the ad service, which loads its units once it is up (a load before that fails and
// waits out a retry). Call before the scene loads.
void StartSceneServices(bool withAds);

}  // namespace app
