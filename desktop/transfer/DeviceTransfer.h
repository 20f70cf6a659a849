#pragma once

#include <QString>

#include <cstdint>

class ProgressWindow;
struct TransferContext;

// The filter's status as a 16-bit signed number; a status that does not fit (every failure
// status with the high bit set) raises run-time error 6, "Overflow".
std::int16_t StatusAsInteger(std::int32_t status);

// With true shows the progress window without blocking and paints it at once; with false
// hides it.
void ShowProgress(ProgressWindow& progress, bool show);

// Sends the PC database to the handheld (File menu, "Send Data to Mobile Device"): reports
// success, a failure status or a run-time error to the user itself. When the handheld's list
// holds items that the PC list lacks, the user is asked first; No sends nothing.
void SendToDevice(TransferContext& context);

// Sends the PC database with the sync flag; on success stores the current database path under
// the setting Sync. True only when the send succeeded. A failure of the transfer is told as
// "Action Canceled." and what happened.
bool SendForSync(TransferContext& context);

// Copies the handheld database into the application folder under fileName. True only when
// the copy succeeded. After a run-time error the progress window stays shown with its status
// line; the caller hides it. The filter's status goes to filterStatus when given (it stays as
// it was when the filter could not be called).
bool GetFromDevice(TransferContext& context, const QString& fileName,
                   std::int32_t* filterStatus = nullptr);
