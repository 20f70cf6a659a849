#pragma once

#include <QFont>

// The face of the companion's windows: a plain sans of 11 pixels, the size its twips layout
// was drawn for. Arial's metrics where they are installed (Liberation Sans), else a condensed
// sans, so that every label keeps its words within its given width.
QFont desktopFont();
