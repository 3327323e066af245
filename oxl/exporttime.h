#pragma once
// The moment an export writes into its DeviceMoreInfo records, for both front ends: the local date and time, or,
// for reproducible builds, SOURCE_DATE_EPOCH seconds after 1970-01-01 00:00 UTC (taken as UTC), so that two
// exports of the same devices give identical bytes from the window and from oxltool alike.

#include <QDateTime>

// False, with *time now, when SOURCE_DATE_EPOCH is set but no number of seconds.
bool OXL_export_time(QDateTime *time);
