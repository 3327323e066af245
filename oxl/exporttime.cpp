/*
 * Starts from the clock and lets a SOURCE_DATE_EPOCH that parses replace it; an empty value counts
 * as unset.
 */
#include "oxl/exporttime.h"

#include <QByteArray>

bool OXL_export_time(QDateTime *time)
{
    *time = QDateTime::currentDateTime();
    const QByteArray epoch = qgetenv("SOURCE_DATE_EPOCH");
    if (epoch.isEmpty())
        return true;
    bool ok = false;
    const qint64 seconds = epoch.toLongLong(&ok);
    if (ok)
        *time = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    return ok;
}
