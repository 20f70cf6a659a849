#pragma once

#include "handheld/app/CShopApp.h"

// The parts of the handheld program that the application object makes: the main window and
// the start-up logo.
CShopApp::Parts basketeerParts();
