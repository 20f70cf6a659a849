#pragma once

#include <QByteArray>

// The programs' small sounds, synthesized as wave files: a soft bell for the program's start,
// pops for one more or one less, a ding for a button, and a chord for a finished transfer.
namespace chimes {

QByteArray launch();      // the program starts: a rising four-note chime
QByteArray pop();         // one more of an item: a short rising pop
QByteArray blip();        // one less of an item: a short falling blip
QByteArray ding();        // a button or a tick: a light ding
QByteArray syncConfirm(); // a transfer finished: two bell notes and their chord

} // namespace chimes
