// screenshot_name.h - the name a screenshot is saved under, the same for the
// live program's files and the page's downloads.
//
// Usage:
//     const std::string name = screenshotFileName(localTime, 1);
//     const std::tm given = localTimeFromFields(2026, 12, 25, 13, 45, 7);  // a time the caller
//     names
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

// The name of the `number`th screenshot (from 1) taken in the second
// `localTime`: vornitch-2026-12-25-13-45-07.png, then ...-07-2.png.
inline std::string screenshotFileName(const std::tm& localTime, int number) {
    char name[64];
    std::snprintf(name, sizeof name, "vornitch-%04d-%02d-%02d-%02d-%02d-%02d",
                  localTime.tm_year + 1900, localTime.tm_mon + 1, localTime.tm_mday,
                  localTime.tm_hour, localTime.tm_min, localTime.tm_sec);
    return std::string(name) + (number > 1 ? "-" + std::to_string(number) : "") + ".png";
}

// A local time from its calendar fields (month and day from 1), whether
// daylight saving is in force left for std::mktime to find.
inline std::tm localTimeFromFields(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return local;
}
