#include "handheld/data/CAdoException.h"

#include <QFileInfo>

// Keeps only the file name of the raising source, so the message shows "CAdoField.cpp" rather than
// a full build path.
CAdoException::CAdoException(long code, QString detail, std::source_location where)
    : code_(code), detail_(std::move(detail)),
      file_(QFileInfo(QString::fromUtf8(where.file_name())).fileName()),
      line_(int(where.line())) {}

QString CAdoException::userText() const {
    QString text = QStringLiteral("Database error %1 in %2, line %3.").arg(code_).arg(file_).arg(line_);
    if (!detail_.isEmpty())
        text += u'\n' + detail_;
    return text;
}
