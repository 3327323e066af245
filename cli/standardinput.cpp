#include "cli/standardinput.h"

#include "cli/report.h"
#include "oxl/oxlfile.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Standard input can be read once; every later use of "-" gets the same bytes.
const QByteArray *standardInputBytes(QString *error)
{
    static bool read = false;
    static bool failed = false;
    static QByteArray bytes;
    if (!read) {
        read = true;
        QFile in;
        failed = !in.open(stdin, QIODevice::ReadOnly);
        if (!failed)
            bytes = in.readAll();
        failed = failed || in.error() != QFileDevice::NoError;
    }
    if (failed) {
        *error = QStringLiteral("standard input cannot be read");
        return nullptr;
    }
    return &bytes;
}

} // namespace

bool isStandardInput(const QString &path)
{
    return path == QLatin1String("-");
}

bool readInputBytes(const QString &path, QByteArray *bytes, QString *error)
{
    if (isStandardInput(path)) {
        const QByteArray *in = standardInputBytes(error);
        if (in)
            *bytes = *in;
        return in != nullptr;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot be read: %1").arg(file.errorString());
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("cannot be read: %1").arg(file.errorString());
        return false;
    }
    return true;
}

InputKind inputKindOfContent(const QByteArray &bytes)
{
    int start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < bytes.size() && QByteArray(" \t\r\n").contains(bytes.at(start)))
        ++start;
    return start < bytes.size() && bytes.at(start) == '<' ? InputKind::Esi : InputKind::Oxl;
}

QString loadStandardInput(QVector<struct_FilenameDevice> &files)
{
    QString error;
    const QByteArray *bytes = standardInputBytes(&error);
    if (!bytes)
        return error;
    // The loaders read named files; a copy under the extension the content calls for goes through them unchanged.
    QTemporaryDir dir;
    const QString copy = dir.filePath(inputKindOfContent(*bytes) == InputKind::Esi ? QStringLiteral("in.xml")
                                                                                   : QStringLiteral("in.oxl"));
    QFile file(copy);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.flush())
        return QStringLiteral("standard input cannot be buffered: %1").arg(file.errorString());
    file.close();
    const int first = files.size();
    const QString failure = loadInputFile(copy, files);
    for (int i = first; i < files.size(); ++i)
        files[i].xmlfilepath = "-";
    return failure;
}

FILE *openOxlInput(const QString &path)
{
    if (!isStandardInput(path))
        return OXL_open_file(path, "rb");
    QString error;
    const QByteArray *bytes = standardInputBytes(&error);
    FILE *copy = bytes ? std::tmpfile() : nullptr;
    if (copy && std::fwrite(bytes->constData(), 1, std::size_t(bytes->size()), copy) != std::size_t(bytes->size())) {
        std::fclose(copy);
        return nullptr;
    }
    return copy;
}
