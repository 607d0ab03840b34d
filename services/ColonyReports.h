#pragma once
// What the colony reports to analytics: the queen's level-ups. Installed per engine before its
// first scene; a hook a test set already is kept.
void ConnectColonyReports();
