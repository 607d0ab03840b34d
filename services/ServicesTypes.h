#pragma once
// Makes the analytics, A/B, consent and store-review classes known to content files.
void RegisterServicesTypes();
