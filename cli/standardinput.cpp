#include "cli/standardinput.h"

#include "cli/report.h"
#include "model/loadtexts.h"

#include <QFile>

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
        *error = load_cannot_read_text(file.errorString());
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = load_cannot_read_text(file.errorString());
        return false;
    }
    return true;
}

InputKind inputKindOfContent(const QByteArray &bytes)
{
    return input_kind_of_content(bytes);
}

InputLoad loadStandardInput(const ModuleDescriptionList &available)
{
    QString error;
    const QByteArray *bytes = standardInputBytes(&error);
    if (bytes)
        return load_input_bytes(*bytes, QStringLiteral("-"), available);
    // Told as a failed OXL import: the reason is all a message needs.
    InputLoad failed;
    failed.kind = InputKind::Oxl;
    failed.oxl.status = OxlImportResult::CannotOpen;
    failed.oxl.reason = error;
    return failed;
}
