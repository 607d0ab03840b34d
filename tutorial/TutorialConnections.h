#pragma once
// The tutorial's seams to the world travel, installed at application start: the hint's world
// index comes from the stage manager, and the gate's arrow goes to the arrow manager. A hook set
// before (by a test) is kept.
void ConnectTutorialServices();
