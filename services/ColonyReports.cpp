/*
 * Routes the queen's level-ups to analytics; the level arrives as a ready-made code and is passed
 * on unchanged.
 */
#include "services/ColonyReports.h"

#include "colony/QueenServices.h"
#include "services/AnalyticsHub.h"

void ConnectColonyReports() {
  QueenServices& queen = QueenServices::Current();
  if (queen.reportLevelUp) return;
  queen.reportLevelUp = [](int levelCode) {
    AnalyticsHub::ProgressionEvent(AnalyticsHub::ProgressType::Complete, AnalyticsHub::SendType::QueenLevel, levelCode);
  };
}
