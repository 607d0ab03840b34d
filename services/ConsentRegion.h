#pragma once
// Whether the user lives where the consent rules apply, as the ad-mediation service's consent
// flow found it: false until the service has started.

bool IsInConsentRegion();
