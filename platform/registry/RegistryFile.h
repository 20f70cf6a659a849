#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// The lines of the registry text file with lookups by key and value name.
class RegistryFile {
public:
    // Reads the file; a missing file is an empty registry. Nothing when it cannot be read.
    static std::optional<RegistryFile> load(const QString& path);
    // Writes the file in one step (a new file renamed over the old one).
    bool save(const QString& path) const;

    bool hasKey(const QString& keyPath) const;
    void addKey(const QString& keyPath);
    // The raw bytes of a value as the registry would hand them out.
    std::optional<QByteArray> valueBytes(const QString& keyPath, const QString& name) const;
    void setDword(const QString& keyPath, const QString& name, quint32 value);

private:
    int keyLine(const QString& keyPath) const;
    int keyEnd(int keyLine) const;
    int valueLine(const QString& keyPath, const QString& name) const;

    QStringList lines_;
};

} // namespace platform
