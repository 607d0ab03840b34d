#pragma once
// Registers the rewards folder's classes and its steps of the world scene's initialisation.
void RegisterRewardsTypes();
