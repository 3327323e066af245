/*
 * Gives a command the whole bytes of an input, a named file or standard input, or the reason why
 * they cannot be had. Both readInputBytes and loadStandardInput take "-" from standardInputBytes,
 * whose static variables keep the result of the one read, failed or not, for the rest of the run.
 */
#include "cli/standardinput.h"

#include "cli/report.h"
#include "model/loadtexts.h"

#include <QFile>

#include <new>

namespace {

// Standard input can be read once; every later use of "-" gets the same bytes.
const QByteArray *standardInputBytes(QString *error)
{
    static bool read = false;
    static QString failure;
    static QByteArray bytes;
    if (!read) {
        // Set before the attempt, so a failed read is not tried again: later calls get the stored
        // failure.
        read = true;
        QFile in;
        bool failed = !in.open(stdin, QIODevice::ReadOnly);
        try {
            if (!failed)
                bytes = in.readAll();
        } catch (const std::bad_alloc &) {
            failure = load_too_large_text(); // more than the memory holds: read no further
        }
        failed = failed || in.error() != QFileDevice::NoError;
        if (failed && failure.isEmpty())
            failure = QStringLiteral("standard input cannot be read");
    }
    if (!failure.isEmpty()) {
        *error = failure;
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
    // readAll returns what it got before an error, so only this check tells a cut-off file from a
    // whole one; *bytes may then hold a part.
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
    // Null means a failed read only: empty standard input gives a pointer to an empty array and is
    // loaded like other content.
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
