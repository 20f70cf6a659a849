#pragma once

#include <QString>

#include <cstdint>

struct TransferContext;

// What a failed transfer tells the user, in plain words and naming the file concerned, for a
// status of the transfer filter other than success. A status with the high bit set does not
// fit the 16-bit number the routines judge; these texts stand in for the bare "6 Overflow".
namespace TransferFailure {

// sentToDevice: the send direction (the PC list to the handheld); else the copy back.
// handheldReplaced: the handheld's file changed during the call (a synchronization that could
// not be recorded may come before or after the handheld's list is replaced).
QString describe(const TransferContext& context, std::int32_t status, bool sentToDevice,
                 bool handheldReplaced = false);

// Why the PC list cannot be read, as the database reports it; empty when it can.
QString whyPcListUnreadable(const QString& path);

} // namespace TransferFailure
