#include "PlatformDependent/zEroziVidode/Services/Location.h"

#include "PlatformDependent/zEroziVidode/Services/ServiceHost.h"

#include <cmath>

namespace
{
LocationRecord s_Record;
}

LocationRecord& GetLocationRecord()
{
    return s_Record;
}

void ResetLocationRecord()
{
    s_Record = LocationRecord();
}

float CorrectHeadingForOrientation(float heading, int orientation)
{
    float offset = 0.0f;
    if (orientation == 2)
        offset = -180.0f;
    else if (orientation == 3)
        offset = -270.0f;
    else if (orientation == 4)
        offset = -90.0f;
    return std::fmod(heading + 360.0f + offset, 360.0f);
}

void LocationServiceDelegate::didUpdateToLocation(const LocationFix& newLocation, const LocationFix&)
{
    s_Record.locationStatus = 2;
    s_Record.latitude = float(newLocation.latitude);
    s_Record.longitude = float(newLocation.longitude);
    s_Record.altitude = float(newLocation.altitude);
    s_Record.horizontalAccuracy = float(newLocation.horizontalAccuracy);
    s_Record.verticalAccuracy = float(newLocation.verticalAccuracy);
    s_Record.locationTimestamp = newLocation.timestamp;
}

void LocationServiceDelegate::didUpdateHeading(const HeadingReading& heading)
{
    const int orientation = ServiceScreenOrientation();
    s_Record.headingStatus = 2;
    s_Record.magneticHeading = CorrectHeadingForOrientation(float(heading.magneticHeading), orientation);
    s_Record.trueHeading = CorrectHeadingForOrientation(float(heading.trueHeading), orientation);
    s_Record.rawHeadingX = float(heading.x);
    s_Record.rawHeadingY = float(heading.y);
    s_Record.rawHeadingZ = float(heading.z);
    s_Record.headingTimestamp = heading.timestamp;
}

void LocationServiceDelegate::didFailWithError()
{
    s_Record.locationStatus = 3;
    s_Record.headingStatus = 3;
}
